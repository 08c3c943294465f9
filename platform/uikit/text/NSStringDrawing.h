#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSString.h"
#include "platform/uikit/drawing/CGContext.h"
#include "platform/uikit/geometry/CGGeometry.h"
#include "platform/uikit/text/NSParagraphStyle.h"
#include "platform/uikit/text/UIFont.h"

// Measuring and drawing plain text in one font. Sizes are rounded up to whole points; absent or empty
// text, or no font, measures (0, 0) and draws nothing.
namespace NSString {

// One line (explicit line breaks still start new lines).
CGSize sizeWithFont(const std::optional<std::string>& text, const std::shared_ptr<UIFont>& font);

// Word wrapping wraps within size.width and keeps the whole lines that fit size.height, at least one;
// any other mode measures one line, no wider than size.width.
CGSize sizeWithFont(const std::optional<std::string>& text, const std::shared_ptr<UIFont>& font, CGSize size,
                    NSLineBreakMode lineBreakMode);

// Draws in the context's current source colour (the fill colour); returns the size drawn.
// Word wrapped within the rectangle, whole lines within its height, at least one, from its top-left corner.
CGSize drawInRect(const std::optional<std::string>& text, CGRect rect, const std::shared_ptr<UIFont>& font,
                  CGContextRef context);
// Unwrapped, as sizeWithFont(text, font) measures it, with its top-left corner at `point`.
CGSize drawAtPoint(const std::optional<std::string>& text, CGPoint point, const std::shared_ptr<UIFont>& font,
                   CGContextRef context);

// The same in UIGraphicsGetCurrentContext(); nothing without one. Every draw is also recorded
// (UIGraphicsTextDrawRecords), whichever context it went to.
CGSize drawInRect(const std::optional<std::string>& text, CGRect rect, const std::shared_ptr<UIFont>& font);
CGSize drawAtPoint(const std::optional<std::string>& text, CGPoint point, const std::shared_ptr<UIFont>& font);

}  // namespace NSString
