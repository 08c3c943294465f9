#include "tests/support/UIDriver.h"

#include "platform/foundation/RunLoop.h"
#include "platform/uikit/views/UIApplication.h"
#include "platform/uikit/views/UIEvent.h"
#include "platform/uikit/controls/UITextField.h"
#include "platform/uikit/views/UIWindow.h"
#include "platform/uikit/rendering/ViewRenderer.h"

bool UIDriver::tap(const CGPoint& point, std::size_t count) {
  for (std::size_t tapCount = 1; tapCount <= count; ++tapCount) {
    if (!touchDown(point, tapCount)) return false;
    touchUp(point);
  }
  return true;
}

bool UIDriver::touchDown(const CGPoint& point, std::size_t tapCount) {
  if (touch_) touchCancel();
  auto event = alloc<UIEvent>();
  auto view = UIApplication::sharedApplication()->hitTest(point, event);
  if (!view) return false;
  auto window = view->window();
  touch_ = alloc<UITouch>();
  touch_->initWithView(view, window, window->convertPointFromWindow(point, nullptr), tapCount);
  event->initWithTouches({touch_});
  event_ = event;
  send(event);
  return true;
}

bool UIDriver::touchMove(const CGPoint& point) { return update(point, UITouchPhase::Moved); }

bool UIDriver::touchUp(const CGPoint& point) { return update(point, UITouchPhase::Ended); }

bool UIDriver::touchCancel() {
  if (!touch_) return false;
  return update(touch_->window()->convertPointToWindow(touch_->locationInView(nullptr), nullptr),
                UITouchPhase::Cancelled);
}

bool UIDriver::drag(const CGPoint& from, const CGPoint& translation, std::size_t steps, double duration) {
  if (!touchDown(from)) return false;
  auto at = [&](std::size_t step) {
    double part = steps == 0 ? 1 : static_cast<double>(step) / static_cast<double>(steps);
    return CGPointMake(from.x + translation.x * part, from.y + translation.y * part);
  };
  for (std::size_t step = 1; step <= steps; ++step) {
    advance(duration / static_cast<double>(steps));
    touchMove(at(step));
  }
  return touchUp(at(steps));
}

std::shared_ptr<UIView> UIDriver::touchedView() const { return touch_ ? touch_->view() : nullptr; }

bool UIDriver::type(const std::string& text) {
  auto field = focusedTextField();
  if (!field) return false;
  field->insertText(text);
  runTurn();
  return true;
}

bool UIDriver::deleteBackward() {
  auto field = focusedTextField();
  if (!field) return false;
  field->deleteBackward();
  runTurn();
  return true;
}

bool UIDriver::pressReturn() {
  auto field = focusedTextField();
  if (!field) return false;
  field->pressReturn();
  runTurn();
  return true;
}

std::shared_ptr<UITextField> UIDriver::focusedTextField() const {
  auto field = std::dynamic_pointer_cast<UITextField>(UIResponder::firstResponder());
  auto keyWindow = UIApplication::sharedApplication()->keyWindow();
  return field && keyWindow && field->window() == keyWindow ? field : nullptr;
}

bool UIDriver::renderPNG(const std::string& path, CGFloat scale) const {
  auto keyWindow = UIApplication::sharedApplication()->keyWindow();
  return keyWindow && ViewRenderer::renderPNG(keyWindow, path, scale);
}

bool UIDriver::renderScreenPNG(const std::string& path, CGFloat scale) const {
  auto screen = ViewRenderer::renderScreen(scale);
  return screen && ViewRenderer::writePNG(screen.get(), path);
}

void UIDriver::advance(double seconds) { RunLoop::main().advance(seconds); }

void UIDriver::runTurn() { RunLoop::main().runUntilIdle(); }

bool UIDriver::update(const CGPoint& point, UITouchPhase phase) {
  if (!touch_) return false;
  auto event = event_;
  touch_->updateLocation(touch_->window()->convertPointFromWindow(point, nullptr), phase);
  event->touchesChanged();
  if (phase == UITouchPhase::Ended || phase == UITouchPhase::Cancelled) {
    touch_.reset();
    event_.reset();
  }
  send(event);
  return true;
}

void UIDriver::send(const std::shared_ptr<UIEvent>& event) {
  UIApplication::sharedApplication()->sendEvent(event);
  runTurn();
}
