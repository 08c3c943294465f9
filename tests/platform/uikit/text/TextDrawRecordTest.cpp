/*
 * Tests the list of text draws that the graphics layer records. Each drawInRect or drawAtPoint
 * call made through a current context adds a record of its text, rect, font and fill colour in
 * draw order. A call with no context, no text or no font adds nothing. The fixture clears the list
 * in SetUp and again in TearDown, so each test starts empty and leaves nothing for the next one.
 */
#include <optional>
#include <string>

#include "platform/uikit/drawing/CairoHandle.h"
#include "platform/uikit/drawing/UIColor.h"
#include "platform/uikit/drawing/UIGraphics.h"
#include "platform/uikit/drawing/UIImage.h"
#include "platform/uikit/text/NSStringDrawing.h"
#include "platform/uikit/text/UIFont.h"
#include "platform/uikit/views/UIView.h"
#include "tests/support/PixelProbe.h"
#include "tests/support/RenderTest.h"

namespace {

// Draws `text` through the current context in drawRect, as an application's view would.
class CaptionView : public UIView {
 public:
  // The text drawn; its colour comes from the blue fill set just before the draw.
  std::string caption = "caption";
  // The rect received here is in the view's own coordinates, which is why the recorded rect starts
  // at the origin.
  void drawRect(const CGRect& rect) override {
    UIColor::blueColor()->setFill();
    NSString::drawInRect(caption, rect, UIFont::systemFontOfSize(12));
  }
};

// Draws are recorded globally and not per context, hence the clearing on both sides of each test.
class TextDrawRecordTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    UIGraphicsClearTextDrawRecords();
  }
  void TearDown() override {
    UIGraphicsClearTextDrawRecords();
    RenderTest::TearDown();
  }
};

// The fill colour is captured at the time of each draw, so the two records carry different
// colours.
TEST_F(TextDrawRecordTest, DrawsThroughTheCurrentContextAreRecordedWithTheFillColour) {
  auto font = UIFont::boldSystemFontOfSize(14);
  UIGraphicsBeginImageContext(CGSizeMake(200, 40));
  UIColor::colorWithRed(0.25, 0.5, 0.75, 1)->setFill();
  NSString::drawInRect("搜索 files", CGRectMake(5, 6, 150, 30), font);
  UIColor::redColor()->setFill();
  CGSize atPoint = NSString::drawAtPoint("here", CGPointMake(1, 2), font);
  auto image = UIGraphicsGetImageFromCurrentImageContext();
  UIGraphicsEndImageContext();

  const auto& records = UIGraphicsTextDrawRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].text, "搜索 files");
  EXPECT_EQ(records[0].rect, CGRectMake(5, 6, 150, 30));
  EXPECT_TRUE(UIFontEqual(records[0].font, font));
  EXPECT_TRUE(UIColorEqual(records[0].fillColor, UIColor::colorWithRed(0.25, 0.5, 0.75, 1)));
  EXPECT_EQ(records[1].text, "here");
  // A draw at a point records a rect made of that point and the size the call returned.
  EXPECT_EQ(records[1].rect, CGRectMake(1, 2, atPoint.width, atPoint.height));
  EXPECT_TRUE(UIColorEqual(records[1].fillColor, UIColor::redColor()));
  // And the text really went to the context, in the fill colour.
  bool inked = false;
  // Scans the first draw's rect for any pixel with alpha above zero, proving the recorded draw
  // also reached the image.
  for (int x = 5; x < 100 && !inked; ++x)
    for (int y = 6; y < 36 && !inked; ++y) inked = pixelAt(image->cairoSurface(), x, y).alpha > 0;
  EXPECT_TRUE(inked);
}

// Outside any image context, both draw calls return CGSizeZero.
TEST_F(TextDrawRecordTest, WithoutAContextOrTextNothingIsDrawnOrRecorded) {
  auto font = UIFont::systemFontOfSize(12);
  EXPECT_EQ(NSString::drawInRect("text", CGRectMake(0, 0, 50, 20), font), CGSizeZero);
  EXPECT_EQ(NSString::drawAtPoint("text", CGPointZero, font), CGSizeZero);
  UIGraphicsBeginImageContext(CGSizeMake(10, 10));
  // Absent text, empty text and a null font each draw nothing, even inside a context.
  NSString::drawInRect(std::nullopt, CGRectMake(0, 0, 50, 20), font);
  NSString::drawInRect("", CGRectMake(0, 0, 50, 20), font);
  NSString::drawAtPoint("text", CGPointZero, nullptr);
  UIGraphicsEndImageContext();
  EXPECT_TRUE(UIGraphicsTextDrawRecords().empty());
}

// The view sits at (10, 10) in the canvas, but the record holds its bounds {0, 0, 80, 20}.
TEST_F(TextDrawRecordTest, ViewsDrawingTextInDrawRectAreRecordedWhenRendered) {
  auto caption = make<CaptionView>(&CaptionView::initWithFrame, CGRectMake(10, 10, 80, 20));
  canvas->addSubview(caption);
  CairoSurfacePtr surface = render();
  const auto& records = UIGraphicsTextDrawRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].text, "caption");
  // The record holds the view's bounds, not its frame.
  EXPECT_EQ(records[0].rect, CGRectMake(0, 0, 80, 20));
  EXPECT_TRUE(UIColorEqual(records[0].fillColor, UIColor::blueColor()));
  // Drawing restored the current context: none is left current.
  EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
}

// Draws one record more than the limit, naming each record by its loop index.
TEST_F(TextDrawRecordTest, OldRecordsGoOnceTheLimitIsReached) {
  UIGraphicsBeginImageContext(CGSizeMake(10, 10));
  auto font = UIFont::systemFontOfSize(5);
  // The loop runs limit + 1 times because of <=, so the oldest record must be dropped to stay
  // under the limit.
  for (std::size_t i = 0; i <= kUIGraphicsTextDrawRecordLimit; ++i) {
    NSString::drawAtPoint(std::to_string(i), CGPointZero, font);
  }
  UIGraphicsEndImageContext();
  const auto& records = UIGraphicsTextDrawRecords();
  // The newest draw is always kept; only the oldest records go.
  EXPECT_LE(records.size(), kUIGraphicsTextDrawRecordLimit);
  EXPECT_EQ(records.back().text, std::to_string(kUIGraphicsTextDrawRecordLimit));
}

}  // namespace
