/*
 * Holds the touches of one touch event, stamps the event with the newest touch timestamp, and
 * picks out the touches of one view or window.
 */
#include "platform/uikit/views/UIEvent.h"

#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/views/UITouch.h"

NS_DEFINE_CLASS(UIEvent, NSObject);

void UIEvent::initWithTouches(const UITouchSet& touches) {
  init();
  touches_ = touches;
  touchesChanged();
}

void UIEvent::touchesChanged() {
  // An empty set leaves the stamp at 0.
  timestamp_ = 0;
  for (const auto& touch : touches_) timestamp_ = std::max(timestamp_, touch->timestamp());
}

UITouchSet UIEvent::touchesForView(const std::shared_ptr<UIView>& view) const {
  UITouchSet found;
  for (const auto& touch : touches_) {
    // A null view or window matches no touch, so the result is empty.
    if (view && touch->view() == view) found.insert(touch);
  }
  return found;
}

UITouchSet UIEvent::touchesForWindow(const std::shared_ptr<UIWindow>& window) const {
  UITouchSet found;
  for (const auto& touch : touches_) {
    if (window && touch->window() == window) found.insert(touch);
  }
  return found;
}
