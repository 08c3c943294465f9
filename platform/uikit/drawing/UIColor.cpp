/*
 * Builds colours through one factory that allocates a new object on every call, pushes a colour's
 * components into the current drawing context as its fill, and compares colours component by
 * component.
 */
#include "platform/uikit/drawing/UIColor.h"

#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/drawing/CGContext.h"

NS_DEFINE_CLASS(UIColor, NSObject);

std::shared_ptr<UIColor> UIColor::colorWithRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
  return std::make_shared<UIColor>(red, green, blue, alpha);
}

// Grey is the same value on all three channels: white 0.5 gives (0.5, 0.5, 0.5).
std::shared_ptr<UIColor> UIColor::colorWithWhite(CGFloat white, CGFloat alpha) {
  return colorWithRed(white, white, white, alpha);
}

std::shared_ptr<UIColor> UIColor::clearColor() { return colorWithRed(0, 0, 0, 0); }
std::shared_ptr<UIColor> UIColor::blackColor() { return colorWithRed(0, 0, 0, 1); }
std::shared_ptr<UIColor> UIColor::whiteColor() { return colorWithRed(1, 1, 1, 1); }
std::shared_ptr<UIColor> UIColor::redColor() { return colorWithRed(1, 0, 0, 1); }
std::shared_ptr<UIColor> UIColor::blueColor() { return colorWithRed(0, 0, 1, 1); }
std::shared_ptr<UIColor> UIColor::grayColor() { return colorWithWhite(0.5, 1); }

// Returns a new colour with the same channels; this one is left unchanged.
std::shared_ptr<UIColor> UIColor::colorWithAlphaComponent(CGFloat alpha) const {
  return colorWithRed(red_, green_, blue_, alpha);
}

void UIColor::setFill() const { CGContextSetRGBFillColor(UIGraphicsGetCurrentContext(), red_, green_, blue_, alpha_); }

bool UIColor::isEqual(const UIColor& other) const {
  return red_ == other.red_ && green_ == other.green_ && blue_ == other.blue_ && alpha_ == other.alpha_;
}

bool UIColorEqual(const std::shared_ptr<UIColor>& a, const std::shared_ptr<UIColor>& b) {
  // Two nulls are equal and exactly one null is not; otherwise the components decide.
  if (!a || !b) return !a && !b;
  return a->isEqual(*b);
}
