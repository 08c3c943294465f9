#include "platform/uikit/layers/CALayer.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/layers/CATransition.h"
#include "platform/uikit/rendering/ViewRenderer.h"

NS_DEFINE_CLASS(CALayer, NSObject);

namespace {

CGFloat scaleX(const CATransform3D& t) { return std::hypot(t.m11, t.m12); }
CGFloat scaleY(const CATransform3D& t) { return std::hypot(t.m21, t.m22); }

// The 2D part rebuilt from scales and an angle; translation and depth are kept.
CATransform3D withRotationAndScale(CATransform3D t, CGFloat angle, CGFloat sx, CGFloat sy) {
  CGFloat cosine = std::cos(angle), sine = std::sin(angle);
  t.m11 = sx * cosine;
  t.m12 = sx * sine;
  t.m21 = -sy * sine;
  t.m22 = sy * cosine;
  return t;
}

template <class T>
const T* valueAs(const CAAnimationValue& value) {
  return std::get_if<T>(&value);
}

}  // namespace

std::shared_ptr<CALayer> CALayer::layer() {
  auto layer = alloc<CALayer>();
  layer->init();
  return layer;
}

CGRect CALayer::frame() const {
  CGRect centred =
      CGRectMake(-bounds_.size.width / 2, -bounds_.size.height / 2, bounds_.size.width, bounds_.size.height);
  return CGRectOffset(CGRectApplyAffineTransform(centred, affineTransform()), position_.x, position_.y);
}

void CALayer::setFrame(const CGRect& frame) {
  CGAffineTransform t = affineTransform();
  position_ = CGPointMake(frame.origin.x + frame.size.width / 2 - t.tx, frame.origin.y + frame.size.height / 2 - t.ty);
  // The box of the transformed size is (|a|w + |c|h, |b|w + |d|h).
  CGFloat a = std::abs(t.a), b = std::abs(t.b), c = std::abs(t.c), d = std::abs(t.d);
  CGFloat determinant = a * d - c * b;
  if (determinant == 0) return;
  bounds_.size.width = (frame.size.width * d - frame.size.height * c) / determinant;
  bounds_.size.height = (frame.size.height * a - frame.size.width * b) / determinant;
}

void CALayer::addSublayer(const std::shared_ptr<CALayer>& layer) { insertSublayer(layer, sublayers_.size()); }

void CALayer::insertSublayer(const std::shared_ptr<CALayer>& layer, std::size_t index) {
  if (!layer || layer.get() == this) return;
  auto keep = layer;  // the caller's reference may live in the old superlayer's list
  keep->removeFromSuperlayer();
  index = std::min(index, sublayers_.size());
  sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), keep);
  keep->superlayer_ = self<CALayer>();
}

void CALayer::removeFromSuperlayer() {
  auto superlayer = superlayer_.lock();
  superlayer_.reset();
  if (!superlayer) return;
  std::erase_if(superlayer->sublayers_, [this](const auto& layer) { return layer.get() == this; });
}

void CALayer::addAnimation(const std::shared_ptr<CAAnimation>& animation, const std::optional<std::string>& key) {
  assert(RunLoop::main().isMainThread());
  if (!animation) return;
  auto effectiveKey = key;
  if (!effectiveKey && std::dynamic_pointer_cast<CATransition>(animation)) effectiveKey = kCATransition;
  if (effectiveKey) removeAnimationForKey(*effectiveKey);
  double now = CACurrentMediaTime();
  Attached attached{effectiveKey, animation, animation->beginTime() > 0 ? animation->beginTime() : now, nextSerial_++};
  scheduleCallbacks(attached);
  animations_.push_back(std::move(attached));
}

void CALayer::scheduleCallbacks(Attached& attached) {
  RunLoop& loop = RunLoop::main();
  double now = CACurrentMediaTime();
  auto animation = attached.animation;
  if (animation->delegate()) {
    auto didStart = [animation, delegate = animation->delegate()] { delegate->animationDidStart(animation); };
    if (attached.start <= now) {
      loop.post(didStart);
    } else {
      attached.startTimer = loop.schedule(attached.start - now, didStart);
    }
  }
  double end = attached.start + animation->activeDuration();
  if (std::isinf(end)) return;
  std::weak_ptr<CALayer> weakLayer = self<CALayer>();
  attached.endTimer = loop.schedule(end - now, [weakLayer, animation, serial = attached.serial] {
    if (auto layer = weakLayer.lock()) layer->animationEnded(serial);
    if (auto delegate = animation->delegate()) delegate->animationDidStop(animation, true);
  });
}

void CALayer::animationEnded(std::uint64_t serial) {
  auto found =
      std::find_if(animations_.begin(), animations_.end(), [&](const auto& entry) { return entry.serial == serial; });
  if (found == animations_.end()) return;
  if (found->animation->isRemovedOnCompletion()) {
    animations_.erase(found);
  } else {
    found->ended = true;
  }
}

void CALayer::detach(Attached& attached) {
  RunLoop& loop = RunLoop::main();
  loop.cancel(attached.startTimer);
  loop.cancel(attached.endTimer);
  if (attached.ended || !attached.animation->delegate()) return;
  loop.post([animation = attached.animation, delegate = attached.animation->delegate()] {
    delegate->animationDidStop(animation, false);
  });
}

std::shared_ptr<CAAnimation> CALayer::animationForKey(const std::string& key) const {
  for (const auto& attached : animations_) {
    if (attached.key == key) return attached.animation;
  }
  return nullptr;
}

std::vector<std::string> CALayer::animationKeys() const {
  std::vector<std::string> keys;
  for (const auto& attached : animations_) {
    if (attached.key) keys.push_back(*attached.key);
  }
  return keys;
}

void CALayer::removeAnimationForKey(const std::string& key) {
  auto found =
      std::find_if(animations_.begin(), animations_.end(), [&](const auto& entry) { return entry.key == key; });
  if (found == animations_.end()) return;
  Attached removed = std::move(*found);
  animations_.erase(found);
  detach(removed);
}

void CALayer::removeAllAnimations() {
  auto removed = std::move(animations_);
  animations_.clear();
  for (auto& attached : removed) detach(attached);
}

CAAnimationValue CALayer::valueForKeyPath(const std::string& keyPath) const {
  if (keyPath == "opacity") return opacity_;
  if (keyPath == "position") return position_;
  if (keyPath == "bounds") return bounds_;
  if (keyPath == "bounds.size") return bounds_.size;
  if (keyPath == "transform") return transform_;
  if (keyPath == "transform.rotation" || keyPath == "transform.rotation.z")
    return std::atan2(transform_.m12, transform_.m11);
  if (keyPath == "transform.scale") return (scaleX(transform_) + scaleY(transform_)) / 2;
  if (keyPath == "transform.translation.x") return transform_.m41;
  if (keyPath == "transform.translation.y") return transform_.m42;
  if (keyPath == "backgroundColor") return backgroundColor_;
  if (keyPath == "borderColor") return borderColor_;
  if (keyPath == "cornerRadius") return cornerRadius_;
  if (keyPath == "borderWidth") return borderWidth_;
  return std::monostate();
}

void CALayer::setValueForKeyPath(const std::string& keyPath, const CAAnimationValue& value) {
  if (auto number = valueAs<double>(value)) {
    if (keyPath == "opacity") opacity_ = *number;
    if (keyPath == "transform.rotation" || keyPath == "transform.rotation.z") {
      transform_ = withRotationAndScale(transform_, *number, scaleX(transform_), scaleY(transform_));
    }
    if (keyPath == "transform.scale") {
      transform_ = withRotationAndScale(transform_, std::atan2(transform_.m12, transform_.m11), *number, *number);
    }
    if (keyPath == "transform.translation.x") transform_.m41 = *number;
    if (keyPath == "transform.translation.y") transform_.m42 = *number;
    if (keyPath == "cornerRadius") cornerRadius_ = *number;
    if (keyPath == "borderWidth") borderWidth_ = *number;
  } else if (auto point = valueAs<CGPoint>(value); point && keyPath == "position") {
    position_ = *point;
  } else if (auto rect = valueAs<CGRect>(value); rect && keyPath == "bounds") {
    bounds_ = *rect;
  } else if (auto size = valueAs<CGSize>(value); size && keyPath == "bounds.size") {
    bounds_.size = *size;
  } else if (auto transform = valueAs<CATransform3D>(value); transform && keyPath == "transform") {
    transform_ = *transform;
  } else if (auto colour = valueAs<std::shared_ptr<UIColor>>(value)) {
    if (keyPath == "backgroundColor") backgroundColor_ = *colour;
    if (keyPath == "borderColor") borderColor_ = *colour;
  }
}

void CALayer::copyValuesFrom(const CALayer& other) {
  bounds_ = other.bounds_;
  position_ = other.position_;
  transform_ = other.transform_;
  opacity_ = other.opacity_;
  hidden_ = other.hidden_;
  masksToBounds_ = other.masksToBounds_;
  cornerRadius_ = other.cornerRadius_;
  borderWidth_ = other.borderWidth_;
  borderColor_ = other.borderColor_;
  backgroundColor_ = other.backgroundColor_;
  contents_ = other.contents_;
  contentsGravity_ = other.contentsGravity_;
  contentsScale_ = other.contentsScale_;
}

std::shared_ptr<CALayer> CALayer::presentationLayer() const {
  auto presentation = CALayer::layer();
  presentation->copyValuesFrom(*this);
  double now = CACurrentMediaTime();
  for (const auto& attached : animations_) {
    auto basic = std::dynamic_pointer_cast<CABasicAnimation>(attached.animation);
    if (!basic) continue;
    auto progress = basic->progressAt(now, attached.start);
    if (!progress) continue;
    const auto& keyPath = basic->keyPath();
    presentation->setValueForKeyPath(keyPath, basic->valueAtProgress(*progress, valueForKeyPath(keyPath)));
  }
  return presentation;
}

CAAnimationValue CALayer::presentationValueForKeyPath(const std::string& keyPath) const {
  return presentationLayer()->valueForKeyPath(keyPath);
}

void CALayer::renderInContext(cairo_t* context) const { ViewRenderer::drawLayer(*this, context); }
