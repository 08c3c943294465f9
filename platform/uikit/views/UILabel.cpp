/*
 * Measures and draws a label's text through TextLayout objects kept between calls. Setters hand
 * values to StyledText and then call textDidChange, which drops both kept layouts and the
 * remembered fitting sizes. keptLayout rebuilds a layout only when its limit size or line count
 * differs. sizeThatFits remembers up to four widths, dropping the oldest first. drawTextInRect
 * draws an optional shadow, then the text either in the highlight colour or in its own colours,
 * centred vertically.
 */
#include "platform/uikit/views/UILabel.h"

#include <cmath>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/drawing/UIGraphics.h"
#include "platform/uikit/text/NSMutableAttributedString.h"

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

UILabel::UILabel()
    : text_(defaultFont(), UIColor::blackColor(), NSTextAlignment::Left, NSLineBreakMode::ByTruncatingTail) {}

void UILabel::initWithFrame(const CGRect& frame) {
  UIView::initWithFrame(frame);
  setUserInteractionEnabled(false);
}

void UILabel::setText(const std::optional<std::string>& text) {
  text_.setText(text);
  textDidChange();
  didChangeValueForKey("text");
}

void UILabel::setAttributedText(const std::shared_ptr<NSAttributedString>& text) {
  text_.setAttributedText(text);
  textDidChange();
  didChangeValueForKey("attributedText");
}

void UILabel::setFont(std::shared_ptr<UIFont> font) {
  text_.setFont(font ? std::move(font) : defaultFont());
  textDidChange();
  didChangeValueForKey("font");
}

void UILabel::setTextColor(std::shared_ptr<UIColor> color) {
  text_.setColor(color ? std::move(color) : UIColor::blackColor());
  // Colour, alignment, line break mode and line count post no key-value change; they only drop the
  // kept layouts.
  textDidChange();
}

void UILabel::setTextAlignment(NSTextAlignment alignment) {
  text_.setAlignment(alignment);
  textDidChange();
}

void UILabel::setLineBreakMode(NSLineBreakMode mode) {
  text_.setLineBreakMode(mode);
  textDidChange();
}

void UILabel::setNumberOfLines(std::size_t lines) {
  numberOfLines_ = lines;
  textDidChange();
}

void UILabel::textDidChange() {
  // The emptied layouts are rebuilt on their next use.
  textLayout_ = {};
  oneColorLayout_ = {};
  fittingSizes_.clear();
}

void UILabel::configure(TextLayout& layout, CGSize limit, std::size_t lines) const {
  layout.setMaxSize(limit);
  layout.setNumberOfLines(lines);
  layout.setAlignment(textAlignment());
  layout.setLineBreakMode(lineBreakMode());
}

TextLayout& UILabel::keptLayout(KeptLayout& kept, bool oneColor, CGSize limit, std::size_t lines) const {
  // A kept layout is reused only for the same limit and line count; drawing at alternating sizes
  // rebuilds it each time.
  if (kept.layout && kept.limit == limit && kept.lines == lines) return *kept.layout;
  auto text = attributedText();
  // The one-colour layout strips the text's own colours, so a colour set later covers all of it;
  // the other keeps them over the label's colour.
  kept.layout = oneColor ? std::make_unique<TextLayout>(*withoutColors(*text), font())
                         : std::make_unique<TextLayout>(*text, font(), textColor());
  configure(*kept.layout, limit, lines);
  kept.limit = limit;
  kept.lines = lines;
  return *kept.layout;
}

TextLayout& UILabel::layoutOfText(CGSize limit, std::size_t lines) const {
  return keptLayout(textLayout_, false, limit, lines);
}

TextLayout& UILabel::layoutInOneColor(CGSize limit, std::size_t lines) const {
  return keptLayout(oneColorLayout_, true, limit, lines);
}

CGSize UILabel::sizeThatFits(const CGSize& size) const {
  auto text = attributedText();
  if (!text || text->length() == 0) return CGSizeZero;
  // A one-line label, or a width of 0 or less, measures unwrapped, so sizeThatFits({200, 0}) on a
  // one-line label is remembered under kUnlimited, not 200.
  CGFloat width = numberOfLines_ == 1 || size.width <= 0 ? TextLayout::kUnlimited : size.width;
  for (const auto& [keptWidth, fitting] : fittingSizes_) {
    // Widths must match exactly to reuse a remembered size.
    if (keptWidth == width) return fitting;
  }
  CGSize fitting = measureFittingSize(width);
  // With four sizes held, the oldest goes before the new one is added.
  if (fittingSizes_.size() == kFittingSizesKept) fittingSizes_.erase(fittingSizes_.begin());
  fittingSizes_.emplace_back(width, fitting);
  return fitting;
}

CGSize UILabel::measureFittingSize(CGFloat width) const {
  TextLayout layout(*attributedText(), font(), textColor());
  // A fresh layout with unlimited height, so only the width and the line count limit it.
  configure(layout, {width, TextLayout::kUnlimited}, numberOfLines_);
  CGSize fitting = layout.size();
  // Rounded up to whole points: 80.2 by 17.1 becomes 81 by 18.
  return {std::ceil(fitting.width), std::ceil(fitting.height)};
}

CGRect UILabel::textRectForBounds(const CGRect& bounds, std::size_t numberOfLines) const {
  auto text = attributedText();
  // Absent or empty text gives a zero size at the bounds' origin.
  if (!text || text->length() == 0) return {bounds.origin, CGSizeZero};
  return {bounds.origin, layoutOfText(bounds.size, numberOfLines).size()};
}

void UILabel::drawTextInRect(const CGRect& rect) {
  CGContextRef context = UIGraphicsGetCurrentContext();
  auto text = attributedText();
  if (!context || !text || text->length() == 0) return;
  layoutOfText(rect.size, numberOfLines_).matchSurface(context);
  CGRect textRect = textRectForBounds(rect, numberOfLines_);
  // Centred vertically: in a rect 44 high, text 20 high starts 12 below the rect's top.
  CGPoint origin{rect.origin.x, rect.origin.y + (rect.size.height - textRect.size.height) / 2};
  if (shadowColor_) {
    // The shadow and the highlight share the one-colour layout; each sets its colour just before
    // drawing.
    TextLayout& shadow = layoutInOneColor(rect.size, numberOfLines_);
    shadow.setColor(shadowColor_);
    shadow.drawAtPoint(context, {origin.x + shadowOffset_.width, origin.y + shadowOffset_.height});
  }
  // Without a highlighted text colour, a highlighted label still draws in its own colours.
  if (highlighted_ && highlightedTextColor_) {
    TextLayout& highlighted = layoutInOneColor(rect.size, numberOfLines_);
    highlighted.setColor(highlightedTextColor_);
    highlighted.drawAtPoint(context, origin);
  } else {
    layoutOfText(rect.size, numberOfLines_).drawAtPoint(context, origin);
  }
}

// The dirty rect is ignored; the whole bounds are drawn.
void UILabel::drawRect(const CGRect& /*rect*/) { drawTextInRect(bounds()); }
