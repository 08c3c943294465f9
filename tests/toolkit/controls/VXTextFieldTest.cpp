/*
 * Checks VXTextField's placeholder drawing, text rectangles and quick set-up calls on a 200 x 40
 * field that SetUp builds anew for each test. Placeholder tests render the field and read back the
 * text draws the graphics layer records, comparing each rectangle with one worked out from the
 * measured string size and the alignments. Rectangle tests set paddings and overlay views and
 * compare textRectForBounds and editingRectForBounds with frames computed by hand.
 */
#include "toolkit/controls/VXTextField.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/drawing/UIGraphics.h"
#include "platform/uikit/rendering/ViewRenderer.h"
#include "platform/uikit/text/NSStringDrawing.h"
#include "platform/uikit/text/UIFont.h"
#include "platform/uikit/views/UIView.h"
#include "tests/support/ExpectRect.h"
#include "tests/support/PlatformTest.h"
#include "toolkit/quick-setup/VXColor.h"

namespace {

std::shared_ptr<UIView> viewOfWidth(CGFloat width) {
  // Only the width matters: the field leaves room for an overlay view by its width.
  return make<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, width, 30));
}

class VXTextFieldTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    field = make<VXTextField>(&VXTextField::initWithFrame, CGRectMake(0, 0, 200, 40));
  }

  // The field drawn alone; its text draws, oldest first.
  std::vector<UIGraphicsTextDrawRecord> drawnTexts() {
    // Records are cleared first so only this render's draws come back; rendering at scale 1 keeps
    // the recorded rectangles in points.
    UIGraphicsClearTextDrawRecords();
    EXPECT_TRUE(ViewRenderer::renderToSurface(field, 1));
    return UIGraphicsTextDrawRecords();
  }

  std::shared_ptr<VXTextField> field;
};

TEST_F(VXTextFieldTest, Defaults) {
  EXPECT_EQ(field->horizontalPadding(), 0);
  EXPECT_EQ(field->verticalPadding(), 0);
  EXPECT_TRUE(UIFontEqual(field->placeholderFont(), UIFont::boldSystemFontOfSize(12)));
  EXPECT_TRUE(UIColorEqual(field->placeholderColor(), VXColor::colorWithHex("abc0c6")));
  EXPECT_EQ(field->placeholderAlignment(), NSTextAlignment::Left);
  EXPECT_EQ(field->placeholderVerticalAlignment(), VXPlaceholderVerticalAlignment::Center);
  EXPECT_EQ(field->contentVerticalAlignment(), UIControlContentVerticalAlignment::Center);
  // No last placeholder is set by default, so only the main placeholder is drawn.
  EXPECT_FALSE(field->lastPlaceholder());
}

// The paddings make the placeholder rectangle (180 x 30) smaller than the
// field, so positions taken from the bounds instead would show here.
TEST_F(VXTextFieldTest, PlaceholderFollowsItsAlignments) {
  field->setHorizontalPadding(10);
  field->setVerticalPadding(5);
  field->setPlaceholder("关键词 keyword");
  // w = 200 - 2 × 10 and h = 40 - 2 × 5; the expected positions below are measured from the
  // placeholder rectangle's origin.
  const CGFloat w = 180, h = 30;
  CGSize size = NSString::sizeWithFont(field->placeholder(), field->placeholderFont());
  ASSERT_GT(size.width, 0);
  ASSERT_LT(size.height, h);

  struct Case {
    int horizontal, vertical;
    CGFloat x, y;
  };
  // Horizontal codes 3 and 4 land at the left, as code 0 does, and code 1 centres at x = (180 -
  // width) / 2; vertical codes 1 and 2 put the text at top and bottom, and code 7 is expected at
  // the bottom.
  const Case cases[] = {
      {0, 0, 0, (h - size.height) / 2},
      {1, 0, (w - size.width) / 2, (h - size.height) / 2},
      {2, 0, w - size.width, (h - size.height) / 2},
      {3, 1, 0, 0},
      {4, 2, 0, h - size.height},
      {0, 7, 0, h - size.height},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "alignments " << c.horizontal << ", " << c.vertical);
    field->setPlaceholderAlignment(static_cast<NSTextAlignment>(c.horizontal));
    field->setPlaceholderVerticalAlignment(static_cast<VXPlaceholderVerticalAlignment>(c.vertical));
    auto drawn = drawnTexts();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text, "关键词 keyword");
    expectRect(drawn[0].rect, CGRectMake(c.x, c.y, size.width, size.height));
    EXPECT_TRUE(UIFontEqual(drawn[0].font, field->placeholderFont()));
    EXPECT_TRUE(UIColorEqual(drawn[0].fillColor, field->placeholderColor()));
  }
}

TEST_F(VXTextFieldTest, LastPlaceholderEndsAtTheRightEdgeOnThePlaceholdersLine) {
  field->setPlaceholder("搜索");
  field->setLastPlaceholder("共 12 条结果");
  field->setPlaceholderFont(UIFont::boldSystemFontOfSize(15));
  field->setPlaceholderColor(VXColor::colorWithHex("ff0000"));
  field->setPlaceholderVerticalAlignment(VXPlaceholderVerticalAlignment::Bottom);
  CGSize first = NSString::sizeWithFont(field->placeholder(), field->placeholderFont());
  CGSize last = NSString::sizeWithFont(field->lastPlaceholder(), field->placeholderFont());
  // Bottom alignment with no paddings puts both strings on a line ending at the field's 40-point
  // bottom.
  CGFloat y = 40 - first.height;

  auto drawn = drawnTexts();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].text, "搜索");
  expectRect(drawn[0].rect, CGRectMake(0, y, first.width, first.height));
  EXPECT_EQ(drawn[1].text, "共 12 条结果");
  // The last placeholder's rectangle ends at x 200, the field's right edge, whatever its width.
  expectRect(drawn[1].rect, CGRectMake(200 - last.width, y, last.width, last.height));
  for (const auto& text : drawn) {
    EXPECT_TRUE(UIFontEqual(text.font, UIFont::boldSystemFontOfSize(15)));
    EXPECT_TRUE(UIColorEqual(text.fillColor, VXColor::colorWithHex("ff0000")));
  }
}

TEST_F(VXTextFieldTest, TypedTextHidesBothPlaceholders) {
  field->setPlaceholder("搜索");
  field->setLastPlaceholder("共 12 条结果");
  // With text set, neither placeholder string may appear among the draws.
  field->setText("abc");
  for (const auto& text : drawnTexts()) {
    EXPECT_NE(text.text, "搜索");
    EXPECT_NE(text.text, "共 12 条结果");
  }
}

// The overlay views count by their bounds' width whatever their modes show.
TEST_F(VXTextFieldTest, TextRectsLeaveThePaddingsAndTheOverlayViews) {
  struct Case {
    CGRect bounds;
    int32_t horizontal, vertical;
    CGFloat left, right;  // overlay widths, 0 for none
    CGRect expected;
  };
  // Worked third case: x = 5 + 10 + 20 = 35, y = 7 + 5 = 12, width = 200 - 2 × 10 - 20 - 30 = 130,
  // height = 40 - 2 × 5 = 30. In the last case the paddings exceed the 50 x 40 bounds, and both
  // sizes stop at 0.
  const Case cases[] = {
      {CGRectMake(0, 0, 200, 40), 10, 0, 0, 0, CGRectMake(10, 0, 180, 40)},
      {CGRectMake(0, 0, 200, 40), 10, 5, 0, 0, CGRectMake(10, 5, 180, 30)},
      {CGRectMake(5, 7, 200, 40), 10, 5, 20, 30, CGRectMake(35, 12, 130, 30)},
      {CGRectMake(0, 0, 300, 40), 0, 0, 30, 30, CGRectMake(30, 0, 240, 40)},
      {CGRectMake(0, 0, 50, 40), 40, 30, 0, 0, CGRectMake(40, 30, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "paddings " << c.horizontal << ", " << c.vertical << "; views " << c.left << ", "
                                    << c.right);
    field->setHorizontalPadding(c.horizontal);
    field->setVerticalPadding(c.vertical);
    field->setLeftView(c.left > 0 ? viewOfWidth(c.left) : nullptr);
    // The Never and WhileEditing modes would hide the views here, yet the rectangles still leave
    // room for them.
    field->setLeftViewMode(UITextFieldViewMode::Never);
    field->setRightView(c.right > 0 ? viewOfWidth(c.right) : nullptr);
    field->setRightViewMode(UITextFieldViewMode::WhileEditing);
    expectRect(field->textRectForBounds(c.bounds), c.expected);
    expectRect(field->editingRectForBounds(c.bounds), c.expected);
  }
}

TEST_F(VXTextFieldTest, QuickSetUpsDifferOnlyInTheTextsFont) {
  struct Case {
    bool bold;
    std::shared_ptr<UIFont> textFont;
  };
  const Case cases[] = {{true, UIFont::boldSystemFontOfSize(13)}, {false, UIFont::systemFontOfSize(13)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bold ? "bold" : "plain");
    // Red is set before each call, so a clear background afterwards shows the quick set-up
    // replaced it.
    field->setBackgroundColor(UIColor::redColor());
    if (c.bold) {
      // The integer 1 is the alignment code that gives Center for both the text and the
      // placeholder.
      field->quicklySetBoldFontPoint(13, "313746", "b6bec6", "请输入", 1);
    } else {
      field->quicklySetFontPoint(13, "313746", "b6bec6", "请输入", 1);
    }
    EXPECT_TRUE(UIFontEqual(field->font(), c.textFont));
    // The placeholder font is bold in both variants; only the typed text's font depends on which
    // call was made.
    EXPECT_TRUE(UIFontEqual(field->placeholderFont(), UIFont::boldSystemFontOfSize(13)));
    EXPECT_TRUE(UIColorEqual(field->textColor(), VXColor::colorWithHex("313746")));
    EXPECT_TRUE(UIColorEqual(field->placeholderColor(), VXColor::colorWithHex("b6bec6")));
    EXPECT_TRUE(UIColorEqual(field->backgroundColor(), UIColor::clearColor()));
    EXPECT_EQ(field->textAlignment(), NSTextAlignment::Center);
    EXPECT_EQ(field->placeholderAlignment(), NSTextAlignment::Center);
    EXPECT_EQ(field->placeholder(), "请输入");
  }
}

}  // namespace
