/*
 * Draws the label's markup by turning it into an attributed string over the label's font and
 * colour, then laying that out within the view's bounds.
 */
#include "platform/services/RichTextLabel.h"

#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/text/MarkupText.h"
#include "platform/uikit/text/TextLayout.h"

NS_DEFINE_CLASS(RichTextLabel, UIView);

namespace {

// Maps the label's own alignment numbers to the platform's; any other value falls back to left.
NSTextAlignment platformAlignment(RichTextLabelAlignment alignment) {
  switch (alignment) {
    case RichTextLabelAlignment::Right:
      return NSTextAlignment::Right;
    case RichTextLabelAlignment::Center:
      return NSTextAlignment::Center;
    case RichTextLabelAlignment::Justified:
      return NSTextAlignment::Justified;
    default:
      return NSTextAlignment::Left;
  }
}

}  // namespace

void RichTextLabel::initWithFrame(const CGRect& frame) {
  UIView::initWithFrame(frame);
  font_ = UIFont::systemFontOfSize(15);
  textColor_ = UIColor::blackColor();
}

std::shared_ptr<NSAttributedString> RichTextLabel::displayedText() const {
  if (!text_ || text_->empty()) return nullptr;
  // A null font still draws, in the 15-point system font. A null colour adds no colour attribute,
  // leaving the markup's or layout's colour.
  auto font = font_ ? font_ : UIFont::systemFontOfSize(15);
  NSAttributes base{{NSFontAttributeName, font}};
  if (textColor_) base[NSForegroundColorAttributeName] = textColor_;
  return MarkupText::attributedStringFromMarkup(*text_, base, font);
}

void RichTextLabel::drawContentInContext(CGContextRef context) {
  auto shown = displayedText();
  // Absent or empty text draws nothing.
  if (!shown) return;
  TextLayout layout(*shown, font_, textColor_);
  layout.setMaxSize(bounds().size);
  layout.setAlignment(platformAlignment(textAlignment_));
  layout.drawAtPoint(context, bounds().origin);
}
