/*
 * Interpolates the values a layer animation runs between. valueAtProgress puts the layer's model
 * value in place of any empty end, then interpolate checks that both ends hold the same kind and
 * uses std::visit to reach the mix overload for that kind. Each mix overload is built on the
 * scalar blend: points, sizes and rectangles blend field by field, transforms blend cell by cell
 * over all sixteen matrix entries, and colours blend channel by channel. CAAnimationValueEqual
 * compares colours by their components and leaves every other kind to the variant's own equality.
 */
#include "platform/uikit/layers/CABasicAnimation.h"

#include "platform/foundation/NSClassRegistry.h"

NS_DEFINE_CLASS(CABasicAnimation, CAAnimation);

namespace {

// Exact at both ends.
CGFloat mix(CGFloat from, CGFloat to, double progress) { return from * (1 - progress) + to * progress; }

CGPoint mix(const CGPoint& from, const CGPoint& to, double progress) {
  return {mix(from.x, to.x, progress), mix(from.y, to.y, progress)};
}

CGSize mix(const CGSize& from, const CGSize& to, double progress) {
  return {mix(from.width, to.width, progress), mix(from.height, to.height, progress)};
}

CGRect mix(const CGRect& from, const CGRect& to, double progress) {
  return {mix(from.origin, to.origin, progress), mix(from.size, to.size, progress)};
}

CATransform3D mix(const CATransform3D& from, const CATransform3D& to, double progress) {
  // Pointers to members let one loop cover the matrix, and all sixteen cells are listed, so every
  // entry is blended.
  static constexpr CGFloat CATransform3D::*kCells[] = {
      &CATransform3D::m11, &CATransform3D::m12, &CATransform3D::m13, &CATransform3D::m14,
      &CATransform3D::m21, &CATransform3D::m22, &CATransform3D::m23, &CATransform3D::m24,
      &CATransform3D::m31, &CATransform3D::m32, &CATransform3D::m33, &CATransform3D::m34,
      &CATransform3D::m41, &CATransform3D::m42, &CATransform3D::m43, &CATransform3D::m44};
  CATransform3D result;
  for (auto cell : kCells) result.*cell = mix(from.*cell, to.*cell, progress);
  return result;
}

std::shared_ptr<UIColor> mix(const std::shared_ptr<UIColor>& from, const std::shared_ptr<UIColor>& to,
                             double progress) {
  // Two absent colours stay absent; when only one end is absent, the other blends against clear's
  // channels.
  if (!from && !to) return nullptr;
  auto a = from ? from : UIColor::clearColor();
  auto b = to ? to : UIColor::clearColor();
  return UIColor::colorWithRed(mix(a->red(), b->red(), progress), mix(a->green(), b->green(), progress),
                               mix(a->blue(), b->blue(), progress), mix(a->alpha(), b->alpha(), progress));
}

}  // namespace

bool CAAnimationValueEqual(const CAAnimationValue& a, const CAAnimationValue& b) {
  // Values of different kinds never compare equal, so the std::get below always finds a colour.
  if (a.index() != b.index()) return false;
  if (auto colour = std::get_if<std::shared_ptr<UIColor>>(&a)) {
    return UIColorEqual(*colour, std::get<std::shared_ptr<UIColor>>(b));
  }
  return a == b;
}

std::shared_ptr<CABasicAnimation> CABasicAnimation::animationWithKeyPath(std::string keyPath) {
  auto animation = make<CABasicAnimation>(&CABasicAnimation::init);
  animation->setKeyPath(std::move(keyPath));
  return animation;
}

CAAnimationValue CABasicAnimation::valueAtProgress(double progress, const CAAnimationValue& modelValue) const {
  // An unset fromValue starts from the model value, so an animation with only a toValue begins
  // where the layer already is.
  const auto& from = std::holds_alternative<std::monostate>(fromValue_) ? modelValue : fromValue_;
  const auto& to = std::holds_alternative<std::monostate>(toValue_) ? modelValue : toValue_;
  return interpolate(from, to, progress);
}

CAAnimationValue CABasicAnimation::interpolate(const CAAnimationValue& from, const CAAnimationValue& to,
                                               double progress) {
  // Ends of different kinds give `to` at every progress, including 0; e.g. a double against a
  // CGPoint shows the point at once.
  if (from.index() != to.index()) return to;
  return std::visit(
      [&](const auto& start) -> CAAnimationValue {
        using T = std::decay_t<decltype(start)>;
        // Both ends are empty here, so the result stays empty, and CALayer::setValueForKeyPath
        // ignores it.
        if constexpr (std::is_same_v<T, std::monostate>) {
          return start;
        } else {
          // The index check above made both ends the same alternative, so std::get cannot throw.
          return mix(start, std::get<T>(to), progress);
        }
      },
      from);
}
