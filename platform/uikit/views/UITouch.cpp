/*
 * Holds one touch's state as UITouchSource changes it: initWithView fixes the view, window and tap
 * count, and updateLocation shifts the current location into the previous one and restamps the
 * clock. Locations are kept in window coordinates and converted on request through the window
 * view.
 */
#include "platform/uikit/views/UITouch.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/views/UIView.h"

NS_DEFINE_CLASS(UITouch, NSObject);

void UITouch::initWithView(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& window,
                           const CGPoint& location, std::size_t tapCount) {
  init();
  view_ = view;
  window_ = window;
  // Both start equal, so the first Moved update reports its delta from the landing point.
  location_ = previousLocation_ = location;
  tapCount_ = tapCount;
  phase_ = UITouchPhase::Began;
  timestamp_ = Clock::shared().now();
}

void UITouch::updateLocation(const CGPoint& location, UITouchPhase phase) {
  previousLocation_ = location_;
  location_ = location;
  phase_ = phase;
  timestamp_ = Clock::shared().now();
}

std::shared_ptr<UIWindow> UITouch::window() const { return window_ ? window_->window() : nullptr; }

CGPoint UITouch::locationInView(const std::shared_ptr<UIView>& view) const { return inView(location_, view); }

CGPoint UITouch::previousLocationInView(const std::shared_ptr<UIView>& view) const {
  return inView(previousLocation_, view);
}

CGPoint UITouch::inView(const CGPoint& location, const std::shared_ptr<UIView>& view) const {
  // With no window or a null view, the stored window coordinates come back unchanged.
  if (!window_ || !view) return location;
  return window_->convertPointToView(location, view);
}

void UITouch::takeFromView(const std::shared_ptr<UIEvent>& event) {
  if (takenFromView_) return;
  takenFromView_ = true;
  if (view_) view_->touchesCancelled({self<UITouch>()}, event);
}
