#include "platform/uikit/views/UIWindow.h"

#include <cassert>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/views/UIApplication.h"
#include "platform/uikit/views/UIEvent.h"
#include "platform/uikit/views/UIGestureRecognizer.h"

NS_DEFINE_CLASS(UIWindow, UIView);

namespace {

// One pass over every window's tree at the end of each turn, installed once
// for the process (run loop observers are never removed).
void installLayoutPass() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  RunLoop::main().addEndOfTurnObserver([] {
    for (const auto& window : UIApplication::sharedApplication()->windows()) window->layoutIfNeeded();
  });
}

}  // namespace

void UIWindow::initWithFrame(const CGRect& frame) {
  UIView::initWithFrame(frame);
  setHidden(true);
  UIApplication::sharedApplication()->registerWindow(self<UIWindow>());
  installLayoutPass();
}

void UIWindow::makeKeyWindow() {
  assert(isInitialized() && "a window made key without its initialiser (alloc without init)");
  UIApplication::sharedApplication()->setKeyWindow(self<UIWindow>());
}

void UIWindow::makeKeyAndVisible() {
  setHidden(false);
  makeKeyWindow();
}

bool UIWindow::isKeyWindow() const { return UIApplication::sharedApplication()->keyWindow().get() == this; }

std::shared_ptr<UIResponder> UIWindow::nextResponder() const { return UIApplication::sharedApplication(); }

CGPoint UIWindow::convertPointToWindow(const CGPoint& point, const std::shared_ptr<UIWindow>& window) const {
  return window ? convertPointToView(point, window) : pointToSuperview(point);
}

CGPoint UIWindow::convertPointFromWindow(const CGPoint& point, const std::shared_ptr<UIWindow>& window) const {
  return window ? convertPointFromView(point, window) : pointFromSuperview(point);
}

// Touch delivery

void UIWindow::sendEvent(const std::shared_ptr<UIEvent>& event) {
  if (!event) return;
  for (const auto& touch : event->touchesForWindow(self<UIWindow>())) deliverTouch(touch, event);
}

void UIWindow::deliverTouch(const std::shared_ptr<UITouch>& touch, const std::shared_ptr<UIEvent>& event) {
  UITouchPhase phase = touch->phase();
  if (phase == UITouchPhase::Stationary) return;
  if (phase == UITouchPhase::Began) attachGestureRecognizers(touch);
  auto recognizers = touch->gestureRecognizers();
  for (const auto& recognizer : recognizers) {
    if (recognizer->receivesTouches()) recognizer->deliver(phase, touch, event);
  }
  deliverToView(touch, event);
  if (phase != UITouchPhase::Ended && phase != UITouchPhase::Cancelled) return;
  for (const auto& recognizer : recognizers) recognizer->detachTouch(touch);
}

void UIWindow::attachGestureRecognizers(const std::shared_ptr<UITouch>& touch) {
  for (auto view = touch->view(); view; view = view->superview()) {
    auto recognizers = view->gestureRecognizers();
    for (const auto& recognizer : recognizers) {
      if (!recognizer->isEnabled()) continue;
      auto delegate = recognizer->delegate();
      if (!delegate || delegate->shouldReceiveTouch(recognizer, touch)) recognizer->attachTouch(touch);
    }
  }
}

void UIWindow::deliverToView(const std::shared_ptr<UITouch>& touch, const std::shared_ptr<UIEvent>& event) {
  const auto& view = touch->view();
  if (touch->takenFromView_ || !view) return;
  const UITouchSet touches{touch};
  switch (touch->phase()) {
    case UITouchPhase::Began:
      return view->touchesBegan(touches, event);
    case UITouchPhase::Moved:
      return view->touchesMoved(touches, event);
    case UITouchPhase::Ended:
      touch->takenFromView_ = true;  // over: a late recogniser cannot cancel it now
      return view->touchesEnded(touches, event);
    case UITouchPhase::Cancelled:
      touch->takenFromView_ = true;
      return view->touchesCancelled(touches, event);
    case UITouchPhase::Stationary:
      return;
  }
}
