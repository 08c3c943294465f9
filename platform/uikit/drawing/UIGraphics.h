#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/drawing/CGContext.h"
#include "platform/uikit/geometry/CGGeometry.h"

class UIColor;
class UIFont;
class UIImage;

// Bitmap contexts. Beginning one makes a transparent ARGB context of `size`
// points current, drawing `scale` pixels per point (0 means the screen's
// scale); an opaque one starts black. A size with no pixels still begins a
// context, so the end stays paired, but it is null and gives no image.
void UIGraphicsBeginImageContext(CGSize size);
void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, CGFloat scale);
// A copy of the current bitmap context's pixels at its scale; nullptr when
// the current context is not a bitmap context or has no pixels.
std::shared_ptr<UIImage> UIGraphicsGetImageFromCurrentImageContext();
// Ends the current bitmap context; does nothing when the current context is
// not one.
void UIGraphicsEndImageContext();

// A text drawn through NSString's drawing functions: the text, the rectangle
// it was given (for drawAtPoint, the point and the size drawn) in the
// context's coordinates, the font and the fill colour it was drawn in
// (nullptr when the source is not a plain colour).
struct UIGraphicsTextDrawRecord {
  std::string text;
  CGRect rect;
  std::shared_ptr<UIFont> font;
  std::shared_ptr<UIColor> fillColor;
};

// The recent text draws, oldest first. At most kUIGraphicsTextDrawRecordLimit
// are kept (the older half goes when full), so a long-running interface does
// not grow.
inline constexpr std::size_t kUIGraphicsTextDrawRecordLimit = 1000;
const std::vector<UIGraphicsTextDrawRecord>& UIGraphicsTextDrawRecords();
void UIGraphicsClearTextDrawRecords();
// Called by the text drawing functions; reads the fill colour from `context`.
void UIGraphicsRecordTextDraw(CGContextRef context, std::string text, CGRect rect, std::shared_ptr<UIFont> font);
