/*
 * Follows one finger for a scroll view's drag. touchesBegan records the finger's window position
 * and time and tells the scroller a finger came down. Each later move or lift samples a velocity
 * from the previous sample, and the state becomes Began once the translation passes kDragThreshold
 * along an axis the scroller can scroll. A lift or cancel before that tells the scroller through
 * fingerLiftedWithoutDrag. Positions are kept in window coordinates and mapped into a view only
 * when asked for.
 */
#include "platform/uikit/scrolling/UIScrollViewPanGestureRecognizer.h"

#include <cmath>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/views/UIWindow.h"

NS_DEFINE_CLASS(UIScrollViewPanGestureRecognizer, UIGestureRecognizer);

CGPoint UIScrollViewPanGestureRecognizer::translationInView(const std::shared_ptr<UIView>& view) const {
  // The current window location minus start_ is the translation; vectorInView then maps it into
  // `view`.
  CGPoint now = locationInView(nullptr);
  return vectorInView({now.x - start_.x, now.y - start_.y}, view);
}

CGPoint UIScrollViewPanGestureRecognizer::velocityInView(const std::shared_ptr<UIView>& view) const {
  return vectorInView(velocity_, view);
}

void UIScrollViewPanGestureRecognizer::touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
  // Only the first touch in the set is followed.
  const auto& touch = *touches.begin();
  start_ = last_ = touch->locationInView(nullptr);
  lastTime_ = touch->timestamp();
  velocity_ = CGPointZero;
  auto scroller = scroller_.lock();
  // A false answer from the scroller keeps this touch from the touched view.
  if (scroller && !scroller->fingerDown(touches, event)) keepTouchFromView(touch);
}

void UIScrollViewPanGestureRecognizer::touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>&) {
  sample(touches);
  // Once the drag has begun, every move reports Changed, whatever the distance.
  if (hasBegun()) return setState(UIGestureRecognizerState::Changed);
  auto scroller = scroller_.lock();
  if (scroller && movedFarEnough(*scroller)) setState(UIGestureRecognizerState::Began);
}

void UIScrollViewPanGestureRecognizer::touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>&) {
  sample(touches);
  if (hasBegun()) return setState(UIGestureRecognizerState::Ended);
  // Fails before telling the scroller, so the scroller sees the recogniser already failed.
  setState(UIGestureRecognizerState::Failed);
  if (auto scroller = scroller_.lock()) scroller->fingerLiftedWithoutDrag();
}

void UIScrollViewPanGestureRecognizer::touchesCancelled(const UITouchSet& touches,
                                                        const std::shared_ptr<UIEvent>& event) {
  // Read before the base call, which may change the state; a drag that had begun gets no
  // fingerLiftedWithoutDrag.
  bool begun = hasBegun();
  UIGestureRecognizer::touchesCancelled(touches, event);
  if (begun) return;
  if (auto scroller = scroller_.lock()) scroller->fingerLiftedWithoutDrag();
}

void UIScrollViewPanGestureRecognizer::reset() {
  start_ = last_ = velocity_ = CGPointZero;
  lastTime_ = 0;
}

bool UIScrollViewPanGestureRecognizer::hasBegun() const {
  return state() == UIGestureRecognizerState::Began || state() == UIGestureRecognizerState::Changed;
}

void UIScrollViewPanGestureRecognizer::sample(const UITouchSet& touches) {
  const auto& touch = *touches.begin();
  double elapsed = touch->timestamp() - lastTime_;
  // Two samples with the same timestamp would divide by zero. Moving 12 points in 0.02 s gives 600
  // points per second.
  if (elapsed <= 0) return;
  CGPoint now = touch->locationInView(nullptr);
  velocity_ = {(now.x - last_.x) / elapsed, (now.y - last_.y) / elapsed};
  last_ = now;
  lastTime_ = touch->timestamp();
}

bool UIScrollViewPanGestureRecognizer::movedFarEnough(const Scroller& scroller) const {
  CGPoint moved = translationInView(view());
  // With a translation of (3, 15), a vertical scroller begins, but a scroller that only scrolls
  // horizontally waits, since 3 is not above 10.
  return (std::abs(moved.x) > kDragThreshold && scroller.canScrollHorizontally()) ||
         (std::abs(moved.y) > kDragThreshold && scroller.canScrollVertically());
}

CGPoint UIScrollViewPanGestureRecognizer::vectorInView(const CGPoint& vector,
                                                       const std::shared_ptr<UIView>& view) const {
  auto window = view ? view->window() : nullptr;
  if (!window) return vector;
  // Converting both ends and subtracting cancels the view's offset. If the view's origin is at
  // window (100, 50), the tip (10, 0) maps to (-90, -50) and the origin to (-100, -50), giving
  // (10, 0).
  CGPoint origin = window->convertPointToView(CGPointZero, view);
  CGPoint tip = window->convertPointToView(vector, view);
  return {tip.x - origin.x, tip.y - origin.y};
}
