/*
 * Drives a single finger. begin hit-tests the screen point through UIApplication, builds the touch
 * and its event, and sends them. move, end and cancel all go through update, which moves the
 * touch, marks the event changed and resends it. touch_ and event_ are held together from begin
 * until an Ended or Cancelled update clears them.
 */
#include "platform/uikit/views/UITouchSource.h"

#include "platform/uikit/views/UIApplication.h"
#include "platform/uikit/views/UIEvent.h"
#include "platform/uikit/views/UIWindow.h"

bool UITouchSource::begin(const CGPoint& point, std::size_t tapCount) {
  if (touch_) cancel();
  auto application = UIApplication::sharedApplication();
  auto event = alloc<UIEvent>();
  auto view = application->hitTest(point, event);
  if (!view) return false;
  auto window = view->window();
  touch_ =
      make<UITouch>(&UITouch::initWithView, view, window, window->convertPointFromWindow(point, nullptr), tapCount);
  event->initWithTouches({touch_});
  event_ = event;
  application->sendEvent(event);
  return true;
}

bool UITouchSource::move(const CGPoint& point) { return update(point, UITouchPhase::Moved); }

bool UITouchSource::end(const CGPoint& point) { return update(point, UITouchPhase::Ended); }

bool UITouchSource::cancel() {
  if (!touch_) return false;
  // Cancelling lifts the finger where it last was: its window location is turned back into the
  // screen point that update expects.
  return update(touch_->window()->convertPointToWindow(touch_->locationInView(nullptr), nullptr),
                UITouchPhase::Cancelled);
}

bool UITouchSource::update(const CGPoint& point, UITouchPhase phase) {
  if (!touch_) return false;
  // The finger is gone before its last event goes out: a handler that asks
  // finds no touch down.
  auto touch = touch_;
  auto event = event_;
  touch->updateLocation(touch->window()->convertPointFromWindow(point, nullptr), phase);
  event->touchesChanged();
  if (phase == UITouchPhase::Ended || phase == UITouchPhase::Cancelled) {
    touch_.reset();
    event_.reset();
  }
  UIApplication::sharedApplication()->sendEvent(event);
  return true;
}
