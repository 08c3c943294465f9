/*
 * Measures and draws plain text by building a TextLayout for each call. Measuring and drawing
 * share the same checks and rounding, so a drawn size matches the measured one. The overloads
 * without a context pass on UIGraphicsGetCurrentContext(). Each draw also goes to
 * UIGraphicsRecordTextDraw.
 */
#include "platform/uikit/text/NSStringDrawing.h"

#include <cmath>

#include "platform/uikit/drawing/UIGraphics.h"
#include "platform/uikit/text/TextLayout.h"

namespace NSString {

namespace {

// Checks for an absent string, an empty string and a null font alike, so callers return CGSizeZero
// before any layout is built.
bool drawable(const std::optional<std::string>& text, const std::shared_ptr<UIFont>& font) {
  return text && !text->empty() && font;
}

// Rounds each side up to the next whole point, for example (10.2, 14.5) to (11, 15).
CGSize roundedUp(CGSize size) { return {std::ceil(size.width), std::ceil(size.height)}; }

}  // namespace

CGSize sizeWithFont(const std::optional<std::string>& text, const std::shared_ptr<UIFont>& font) {
  if (!drawable(text, font)) return CGSizeZero;
  return roundedUp(TextLayout(*text, font).size());
}

CGSize sizeWithFont(const std::optional<std::string>& text, const std::shared_ptr<UIFont>& font, CGSize size,
                    NSLineBreakMode lineBreakMode) {
  if (!drawable(text, font)) return CGSizeZero;
  TextLayout layout(*text, font);
  layout.setMaxSize(size);
  // Every mode but word wrapping is measured as a clipped single line, which TextLayout lays out
  // without wrapping, so the width only caps the size.
  if (lineBreakMode != NSLineBreakMode::ByWordWrapping) {
    // One line cut at the width, whatever the truncation would show.
    layout.setLineBreakMode(NSLineBreakMode::ByClipping);
    layout.setNumberOfLines(1);
  }
  return roundedUp(layout.size());
}

CGSize drawInRect(const std::optional<std::string>& text, CGRect rect, const std::shared_ptr<UIFont>& font,
                  CGContextRef context) {
  if (!drawable(text, font) || !context) return CGSizeZero;
  // Recorded before drawing, with the caller's rectangle rather than the size drawn.
  UIGraphicsRecordTextDraw(context, *text, rect, font);
  TextLayout layout(*text, font);
  layout.setMaxSize(rect.size);
  layout.drawAtPoint(context, rect.origin);
  return roundedUp(layout.size());
}

CGSize drawAtPoint(const std::optional<std::string>& text, CGPoint point, const std::shared_ptr<UIFont>& font,
                   CGContextRef context) {
  if (!drawable(text, font) || !context) return CGSizeZero;
  TextLayout layout(*text, font);
  layout.drawAtPoint(context, point);
  CGSize drawn = roundedUp(layout.size());
  // Recorded after drawing, since the rectangle here is the measured size placed at the point.
  UIGraphicsRecordTextDraw(context, *text, {point, drawn}, font);
  return drawn;
}

CGSize drawInRect(const std::optional<std::string>& text, CGRect rect, const std::shared_ptr<UIFont>& font) {
  // With no current context, the check in the four-argument overload returns CGSizeZero.
  return drawInRect(text, rect, font, UIGraphicsGetCurrentContext());
}

CGSize drawAtPoint(const std::optional<std::string>& text, CGPoint point, const std::shared_ptr<UIFont>& font) {
  return drawAtPoint(text, point, font, UIGraphicsGetCurrentContext());
}

}  // namespace NSString
