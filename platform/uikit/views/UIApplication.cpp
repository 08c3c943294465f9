#include "platform/uikit/views/UIApplication.h"

#include <algorithm>
#include <cassert>
#include <set>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/views/UIEvent.h"
#include "platform/uikit/views/UITouch.h"
#include "platform/uikit/views/UIWindow.h"

NS_DEFINE_CLASS(UIApplication, UIResponder);

std::shared_ptr<UIApplication> UIApplication::sharedApplication() {
  static std::shared_ptr<UIApplication> application = [] {
    auto made = alloc<UIApplication>();
    made->init();
    UIWindow::setApplicationResponder(made);
    return made;
  }();
  [[maybe_unused]] static const bool resets =
      ProcessState::addResetHook(ResetStage::Interface, [] { application->reset(); });
  return application;
}

std::vector<std::shared_ptr<UIWindow>> UIApplication::windows() const { return UIWindow::windows(); }

std::shared_ptr<UIWindow> UIApplication::keyWindow() const { return UIWindow::keyWindow(); }

bool UIApplication::openURL(const std::optional<std::string>& url) {
  if (!url) return false;
  openedURLs_.push_back(*url);
  return openURLAnswer_;
}

bool UIApplication::openURL(const std::shared_ptr<NSURL>& url) {
  return url ? openURL(std::optional<std::string>(url->absoluteString())) : false;
}

std::shared_ptr<UIResponder> UIApplication::nextResponder() const {
  return std::dynamic_pointer_cast<UIResponder>(delegate());
}

std::shared_ptr<UIView> UIApplication::hitTest(const CGPoint& point, const std::shared_ptr<UIEvent>& event) const {
  auto windows = this->windows();
  for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
    if (auto hit = (*window)->hitTest((*window)->convertPointFromWindow(point, nullptr), event)) return hit;
  }
  return nullptr;
}

void UIApplication::sendEvent(const std::shared_ptr<UIEvent>& event) {
  assert(RunLoop::main().isMainThread());
  if (!event) return;
  std::set<std::shared_ptr<UIWindow>> windows;
  for (const auto& touch : event->allTouches()) {
    if (touch->window()) windows.insert(touch->window());
  }
  for (const auto& window : windows) window->sendEvent(event);
}

void UIApplication::reset() {
  UIWindow::forgetWindows();
  delegate_.reset();
  openedURLs_.clear();
  openURLAnswer_ = true;
  forgetFirstResponder();
}
