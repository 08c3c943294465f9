/*
 * Tests the VXTextView helpers for UITextView. A background image view becomes the back subview,
 * tagged 1888. Both quick setters use Times New Roman. A range can be highlighted, and copy places
 * the new view at the source's scroll position.
 */
#include "toolkit/quick-setup/VXTextView.h"

#include "platform/foundation/NSException.h"
#include "platform/uikit/text/UIFont.h"
#include "platform/uikit/views/UIView.h"
#include "tests/support/PlatformTest.h"
#include "toolkit/quick-setup/VXColor.h"

namespace {

class VXTextViewTest : public PlatformTest {
 protected:
  std::shared_ptr<UITextView> makeTextView(CGRect frame = CGRectMake(0, 0, 200, 100)) {
    return make<UITextView>(&UITextView::initWithFrame, frame);
  }
};

TEST_F(VXTextViewTest, BackgroundImageViewGoesBehindTheTextFullSize) {
  auto textView = makeTextView();
  auto other = make<UIView>(&UIView::init);
  textView->addSubview(other);
  // An ordinary subview is not taken for the background image view.
  EXPECT_FALSE(VXTextView::backgroundImageView(textView));

  auto imageView = make<UIImageView>(&UIImageView::initWithFrame, CGRectMake(5, 5, 10, 10));
  VXTextView::setBackgroundImageView(textView, imageView);
  // The image view is resized to the text view's bounds and raised 2 points, matching a 2-point
  // top content inset. Bounds of 200 x 100 give a frame of (0, -2, 200, 100).
  EXPECT_EQ(imageView->frame(), CGRectMake(0, -2, 200, 100));
  EXPECT_EQ(imageView->tag(), 1888);
  // Inserted first, so it is drawn behind the text and every other subview.
  EXPECT_EQ(textView->subviews().front(), imageView);
  EXPECT_EQ(textView->contentInset(), UIEdgeInsetsMake(2, 0, 0, 0));
  EXPECT_TRUE(UIColorEqual(textView->backgroundColor(), UIColor::clearColor()));
  EXPECT_EQ(VXTextView::backgroundImageView(textView), imageView);
}

// Both setters give the same TimesNewRomanPSMT font at the given size; the bold one does not make
// the font bold.
TEST_F(VXTextViewTest, BoldAndPlainMembersBothUseTimesNewRoman) {
  auto bold = makeTextView(), plain = makeTextView();
  VXTextView::quicklySetBoldFontPoint(bold, 15, "313746", 2);
  VXTextView::quicklySetFontPoint(plain, 15, "313746", 2);
  for (const auto& textView : {bold, plain}) {
    EXPECT_TRUE(UIFontEqual(textView->font(), UIFont::fontWithName("TimesNewRomanPSMT", 15)));
    EXPECT_TRUE(UIColorEqual(textView->textColor(), VXColor::colorWithHex("313746")));
    EXPECT_EQ(textView->textAlignment(), NSTextAlignment::Right);
    EXPECT_TRUE(UIColorEqual(textView->backgroundColor(), UIColor::clearColor()));
  }
  // A five-character colour text raises, as colorWithHex does.
  EXPECT_THROW(VXTextView::quicklySetFontPoint(plain, 15, "31374", 2), NSException);
}

TEST_F(VXTextViewTest, HighlightMarksTheRangeOnly) {
  auto textView = makeTextView();
  textView->setText("资源分享");
  // Range (1, 2) covers the second and third characters. Index 0 gets no background, and the plain
  // text is unchanged.
  VXTextView::highlightedTextWithRange(textView, NSMakeRange(1, 2));
  auto attributes = textView->attributedText()->attributesAtIndex(1);
  EXPECT_TRUE(UIColorEqual(std::get<std::shared_ptr<UIColor>>(attributes.at(NSBackgroundColorAttributeName)),
                           UIColor::blueColor()));
  EXPECT_FALSE(textView->attributedText()->attributesAtIndex(0).contains(NSBackgroundColorAttributeName));
  EXPECT_EQ(textView->text(), "资源分享");
}

// The copy's origin is the source's content offset (0, 50), not its frame origin (10, 10). Its
// size, text, content size, editability and font are taken from the source.
TEST_F(VXTextViewTest, CopyStandsWhereTheReceiverIsScrolledTo) {
  auto textView = makeTextView(CGRectMake(10, 10, 200, 100));
  textView->setText("一段很长的文字");
  textView->setContentSize(CGSizeMake(200, 400));
  textView->setContentOffset(CGPointMake(0, 50));
  textView->setEditable(false);
  auto made = VXTextView::copy(textView);
  EXPECT_EQ(made->frame(), CGRectMake(0, 50, 200, 100));
  EXPECT_EQ(made->text(), "一段很长的文字");
  EXPECT_EQ(made->contentSize(), CGSizeMake(200, 400));
  EXPECT_FALSE(made->isEditable());
  EXPECT_TRUE(UIFontEqual(made->font(), textView->font()));
}

}  // namespace
