#include "platform/uikit/views/UILabel.h"

#include <cmath>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/text/NSMutableAttributedString.h"
#include "platform/uikit/drawing/UIGraphics.h"

NS_DEFINE_CLASS(UILabel, UIView);

namespace {

std::shared_ptr<UIFont> defaultFont() { return UIFont::systemFontOfSize(17); }

// The text in one colour: its own colours dropped, so the layout's default shows.
std::shared_ptr<NSAttributedString> withoutColors(const NSAttributedString& text) {
  auto plain = text.mutableCopy();
  plain->removeAttribute(NSForegroundColorAttributeName, NSMakeRange(0, plain->length()));
  return plain;
}

}  // namespace

UILabel::UILabel() : text_(defaultFont(), UIColor::blackColor(), NSTextAlignmentLeft, NSLineBreakByTruncatingTail) {}

void UILabel::initWithFrame(const CGRect& frame) {
  UIView::initWithFrame(frame);
  setUserInteractionEnabled(false);
}

void UILabel::setText(const std::optional<std::string>& text) {
  text_.setText(text);
  didChangeValueForKey("text");
}

void UILabel::setAttributedText(const std::shared_ptr<NSAttributedString>& text) {
  text_.setAttributedText(text);
  didChangeValueForKey("attributedText");
}

void UILabel::setFont(std::shared_ptr<UIFont> font) {
  text_.setFont(font ? std::move(font) : defaultFont());
  didChangeValueForKey("font");
}

void UILabel::setTextColor(std::shared_ptr<UIColor> color) {
  text_.setColor(color ? std::move(color) : UIColor::blackColor());
}

void UILabel::setTextAlignment(NSTextAlignment alignment) { text_.setAlignment(alignment); }

void UILabel::setLineBreakMode(NSLineBreakMode mode) { text_.setLineBreakMode(mode); }

void UILabel::setNumberOfLines(std::size_t lines) { numberOfLines_ = lines; }

void UILabel::configure(TextLayout& layout, CGSize limit, std::size_t lines) const {
  layout.setMaxSize(limit);
  layout.setNumberOfLines(lines);
  layout.setAlignment(textAlignment());
  layout.setLineBreakMode(lineBreakMode());
}

CGSize UILabel::sizeThatFits(const CGSize& size) const {
  auto text = attributedText();
  if (!text || text->length() == 0) return CGSizeZero;
  CGFloat width = numberOfLines_ == 1 || size.width <= 0 ? TextLayout::kUnlimited : size.width;
  TextLayout layout(*text, font(), textColor());
  configure(layout, {width, TextLayout::kUnlimited}, numberOfLines_);
  CGSize fitting = layout.size();
  return {std::ceil(fitting.width), std::ceil(fitting.height)};
}

CGRect UILabel::textRectForBounds(const CGRect& bounds, std::size_t numberOfLines) const {
  auto text = attributedText();
  if (!text || text->length() == 0) return {bounds.origin, CGSizeZero};
  TextLayout layout(*text, font(), textColor());
  configure(layout, bounds.size, numberOfLines);
  return {bounds.origin, layout.size()};
}

void UILabel::drawTextInRect(const CGRect& rect) {
  CGContextRef context = UIGraphicsGetCurrentContext();
  auto text = attributedText();
  if (!context || !text || text->length() == 0) return;
  CGRect textRect = textRectForBounds(rect, numberOfLines_);
  CGPoint origin{rect.origin.x, rect.origin.y + (rect.size.height - textRect.size.height) / 2};
  if (shadowColor_) {
    drawText(context, *withoutColors(*text), shadowColor_, rect,
             {origin.x + shadowOffset_.width, origin.y + shadowOffset_.height});
  }
  if (highlighted_ && highlightedTextColor_) {
    drawText(context, *withoutColors(*text), highlightedTextColor_, rect, origin);
  } else {
    drawText(context, *text, textColor(), rect, origin);
  }
}

void UILabel::drawText(CGContextRef context, const NSAttributedString& text, std::shared_ptr<UIColor> color,
                       const CGRect& rect, CGPoint origin) const {
  TextLayout layout(text, font(), std::move(color));
  configure(layout, rect.size, numberOfLines_);
  layout.drawAtPoint(context, origin);
}

void UILabel::drawRect(const CGRect& /*rect*/) { drawTextInRect(bounds()); }
