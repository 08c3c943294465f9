/*
 * Text view helpers: a tagged background image view behind the text, one font and colour set-up
 * behind both entry points, a range highlight and a copy. The two background functions meet only
 * through kBackgroundImageViewTag.
 */
#include "toolkit/quick-setup/VXTextView.h"

#include "platform/foundation/NSString.h"
#include "platform/uikit/text/UIFont.h"
#include "toolkit/quick-setup/TextHighlight.h"
#include "toolkit/quick-setup/VXColor.h"

namespace VXTextView {

void setBackgroundImageView(const std::shared_ptr<UITextView>& textView,
                            const std::shared_ptr<UIImageView>& imageView) {
  textView->setBackgroundColor(UIColor::clearColor());
  CGSize size = textView->bounds().size;
  // Raised 2 points to line up with the 2-point top content inset set last.
  imageView->setFrame(CGRectMake(0, -2, size.width, size.height));
  imageView->setTag(kBackgroundImageViewTag);
  textView->addSubview(imageView);
  // Sent to the back after adding, so it lies beneath the text view's other subviews.
  textView->sendSubviewToBack(imageView);
  textView->setContentInset(UIEdgeInsetsMake(2, 0, 0, 0));
}

std::shared_ptr<UIImageView> backgroundImageView(const std::shared_ptr<UITextView>& textView) {
  // Yields nullptr when no view carries the tag or when the tagged view is not an image view.
  return std::dynamic_pointer_cast<UIImageView>(textView->viewWithTag(kBackgroundImageViewTag));
}

void quicklySetBoldFontPoint(const std::shared_ptr<UITextView>& textView, CGFloat fontPoint,
                             const std::optional<std::string>& hex, int textAlignment) {
  textView->setBackgroundColor(UIColor::clearColor());
  textView->setFont(UIFont::fontWithName("TimesNewRomanPSMT", fontPoint));
  textView->setTextColor(VXColor::colorWithHex(hex));
  textView->setTextAlignment(static_cast<NSTextAlignment>(textAlignment));
}

void quicklySetFontPoint(const std::shared_ptr<UITextView>& textView, CGFloat fontPoint,
                         const std::optional<std::string>& hex, int textAlignment) {
  quicklySetBoldFontPoint(textView, fontPoint, hex, textAlignment);
}

void highlightedTextWithRange(const std::shared_ptr<UITextView>& textView, NSRange range) {
  textView->setAttributedText(highlightedText(textView->attributedText(), NSString::length(textView->text()), range));
}

std::shared_ptr<UITextView> copy(const std::shared_ptr<UITextView>& textView) {
  // The frame passed is the receiver's bounds, so the copy's origin is the bounds origin rather
  // than the frame origin.
  auto made = make<UITextView>(&UITextView::initWithFrame, textView->bounds());
  made->setText(textView->text());
  // Font and alignment are set after the attributed text, so they are applied last.
  made->setAttributedText(textView->attributedText());
  made->setFont(textView->font());
  made->setTextAlignment(textView->textAlignment());
  made->setContentSize(textView->contentSize());
  made->setEditable(textView->isEditable());
  return made;
}

}  // namespace VXTextView
