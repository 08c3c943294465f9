/*
 * Checks UITextView: its text is never absent, attributed text keeps in step with the text colour,
 * the content height comes from the wrapped text, and the drawn text moves with the inset and
 * offset. makeTextView gives a 200 x 100 view, colorAt reads the foreground colour at one
 * character, and expectedContentHeight works out the height the view should report for a text and
 * width.
 */
#include "platform/uikit/scrolling/UITextView.h"

#include <memory>
#include <string>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/text/NSMutableAttributedString.h"
#include "platform/uikit/text/NSStringDrawing.h"
#include "tests/support/DrawnPixels.h"
#include "tests/support/PlatformTest.h"

namespace {

std::shared_ptr<UITextView> makeTextView(const CGRect& frame = CGRectMake(0, 0, 200, 100)) {
  return make<UITextView>(&UITextView::initWithFrame, frame);
}

std::shared_ptr<UIColor> colorAt(const UITextView& view, std::size_t index) {
  return NSAttributeValueAs<UIColor>(view.attributedText()->attributesAtIndex(index), NSForegroundColorAttributeName);
}

// The height the text takes wrapped in a view `width` wide: lines 10 points
// narrower (5 of padding either side) and 16 points of container inset.
CGFloat expectedContentHeight(const std::string& text, const std::shared_ptr<UIFont>& font, CGFloat width) {
  // E.g. at width 200 the text wraps at 190 points, and 16 is added to its height.
  return NSString::sizeWithFont(text, font, {width - 10, 1e6}, NSLineBreakMode::ByWordWrapping).height + 16;
}

class TextViewTest : public PlatformTest {};

TEST_F(TextViewTest, TheTextIsNeverAbsent) {
  auto view = makeTextView();
  EXPECT_EQ(view->text(), "");
  ASSERT_TRUE(view->attributedText());
  view->setText("something");
  // Both nullopt and a null attributed text leave the text empty, not absent.
  view->setText(std::nullopt);
  EXPECT_EQ(view->text(), "");
  view->setText("something");
  view->setAttributedText(nullptr);
  EXPECT_EQ(view->text(), "");
  EXPECT_EQ(view->attributedText()->length(), 0u);
  EXPECT_TRUE(view->isEditable());
  EXPECT_TRUE(UIFontEqual(view->font(), UIFont::fontWithName("Helvetica", 12)));
  EXPECT_EQ(NSClassFromString("UITextView")->alloc()->className(), "UITextView");
}

TEST_F(TextViewTest, AttributedTextStaysInStepWithTheViewsLook) {
  auto view = makeTextView();
  view->setTextColor(UIColor::blueColor());
  auto text =
      make<NSMutableAttributedString, const std::string&>(&NSMutableAttributedString::initWithString, "marked text");
  // Only "marked" (6 characters) gets its own colour; the rest takes the view's blue.
  text->addAttribute(NSForegroundColorAttributeName, UIColor::whiteColor(), NSMakeRange(0, 6));
  view->setAttributedText(text);
  EXPECT_EQ(view->text(), "marked text");
  EXPECT_TRUE(UIColorEqual(colorAt(*view, 0), UIColor::whiteColor()));
  EXPECT_TRUE(UIColorEqual(colorAt(*view, 7), UIColor::blueColor()));

  view->setTextColor(UIColor::redColor());
  // A new text colour covers the whole text, including ranges that had their own colour.
  EXPECT_TRUE(UIColorEqual(colorAt(*view, 0), UIColor::redColor()));

  view->setAttributedText(text);
  view->setText("plain");
  // Plain text set afterwards keeps the view's red.
  EXPECT_TRUE(UIColorEqual(colorAt(*view, 0), UIColor::redColor()));
}

TEST_F(TextViewTest, TheContentSizeIsTheWrappedTextsHeightAcrossTheWidth) {
  auto view = makeTextView();
  auto font = UIFont::fontWithName("TimesNewRomanPSMT", 16);
  view->setFont(font);
  std::string shortText = "One line";
  std::string longText = "Many words that wrap over several lines of a text view two hundred points wide, and more.";

  view->setText(shortText);
  EXPECT_EQ(view->contentSize(), CGSizeMake(200, expectedContentHeight(shortText, font, 200)));
  view->setText(longText);
  EXPECT_EQ(view->contentSize(), CGSizeMake(200, expectedContentHeight(longText, font, 200)));
  // The long text needs more than one line more than the short one.
  EXPECT_GT(view->contentSize().height, expectedContentHeight(shortText, font, 200) + font->lineHeight());

  view->setFrame(CGRectMake(0, 0, 120, 100));
  // The new width takes effect at layout, and the text is wrapped again at 120 - 10 = 110.
  view->layoutIfNeeded();
  EXPECT_EQ(view->contentSize(), CGSizeMake(120, expectedContentHeight(longText, font, 120)));
}

TEST_F(TextViewTest, TheTextIsDrawnFromTheContentsTopSoInsetAndOffsetMoveIt) {
  auto view = makeTextView();
  view->setText("Hello");
  CGRect atRest = DrawnPixels(*view).inkBounds();
  ASSERT_FALSE(CGRectIsEmpty(atRest));
  // The ink is at least 5 points in (the padding) and 8 points down (half the 16-point inset).
  EXPECT_GE(atRest.origin.x, 5);
  EXPECT_GE(atRest.origin.y, 8);

  view->setContentInset(UIEdgeInsetsMake(2, 0, 0, 0));
  // A top inset of 2 moves the resting offset to -2, which draws the text 2 points lower.
  EXPECT_EQ(view->contentOffset(), CGPointMake(0, -2));
  EXPECT_EQ(DrawnPixels(*view).inkBounds(), CGRectOffset(atRest, 0, 2));

  view->setContentOffset({0, 4});
  // An offset of 4 moves the text 4 points up from where it was at offset 0.
  EXPECT_EQ(DrawnPixels(*view).inkBounds(), CGRectOffset(atRest, 0, -4));
}

}  // namespace
