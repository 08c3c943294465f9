#pragma once

#include <memory>
#include <string>
#include <variant>

#include "platform/uikit/drawing/UIColor.h"
#include "platform/uikit/geometry/CATransform3D.h"
#include "platform/uikit/geometry/CGGeometry.h"
#include "platform/uikit/layers/CAAnimation.h"

// A value a layer animation runs between. Empty means "the layer's own value".
// Doubles serve the scalar key paths (opacity, cornerRadius,
// transform.rotation.z, ...), points "position", rectangles "bounds", sizes
// "bounds.size", transforms "transform", colours "backgroundColor".
using CAAnimationValue =
    std::variant<std::monostate, double, CGPoint, CGSize, CGRect, CATransform3D, std::shared_ptr<UIColor>>;

// Colours compare by components, everything else exactly.
bool CAAnimationValueEqual(const CAAnimationValue& a, const CAAnimationValue& b);

// Animates one key path of a layer from one value to another.
class CABasicAnimation : public CAAnimation {
 public:
  static std::shared_ptr<CABasicAnimation> animationWithKeyPath(std::string keyPath);

  NS_DECLARE_CLASS(CABasicAnimation)

  const std::string& keyPath() const { return keyPath_; }
  void setKeyPath(std::string keyPath) { keyPath_ = std::move(keyPath); }
  const CAAnimationValue& fromValue() const { return fromValue_; }
  void setFromValue(CAAnimationValue value) { fromValue_ = std::move(value); }
  const CAAnimationValue& toValue() const { return toValue_; }
  void setToValue(CAAnimationValue value) { toValue_ = std::move(value); }

  // The value shown at eased `progress`; an empty end stands for `modelValue`.
  CAAnimationValue valueAtProgress(double progress, const CAAnimationValue& modelValue) const;

  // Component by component; values of different kinds jump to `to`. An absent
  // colour counts as clear. Transforms blend their matrices, which is exact for
  // scales and translations (rotations go through transform.rotation.z).
  static CAAnimationValue interpolate(const CAAnimationValue& from, const CAAnimationValue& to, double progress);

 private:
  std::string keyPath_;
  CAAnimationValue fromValue_;
  CAAnimationValue toValue_;
};
