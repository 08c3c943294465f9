#pragma once

#include <memory>

#include "platform/foundation/NSObject.h"
#include "platform/uikit/geometry/CGGeometry.h"

// A colour as four components from 0 to 1. Equality compares the components exactly.
class UIColor : public NSObject {
 public:
  NS_DECLARE_CLASS(UIColor)

  UIColor(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
      : red_(red), green_(green), blue_(blue), alpha_(alpha) {}

  static std::shared_ptr<UIColor> colorWithRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
  static std::shared_ptr<UIColor> colorWithWhite(CGFloat white, CGFloat alpha);
  static std::shared_ptr<UIColor> clearColor();
  static std::shared_ptr<UIColor> blackColor();
  static std::shared_ptr<UIColor> whiteColor();
  static std::shared_ptr<UIColor> redColor();
  static std::shared_ptr<UIColor> blueColor();
  static std::shared_ptr<UIColor> grayColor();

  CGFloat red() const { return red_; }
  CGFloat green() const { return green_; }
  CGFloat blue() const { return blue_; }
  CGFloat alpha() const { return alpha_; }

  std::shared_ptr<UIColor> colorWithAlphaComponent(CGFloat alpha) const;

  // Makes this the fill colour (the source) of UIGraphicsGetCurrentContext(); nothing without one.
  void setFill() const;

  bool isEqual(const UIColor& other) const;

 private:
  CGFloat red_, green_, blue_, alpha_;
};

// Equal when both are absent or both have equal components (shared_ptr == compares identity).
bool UIColorEqual(const std::shared_ptr<UIColor>& a, const std::shared_ptr<UIColor>& b);
