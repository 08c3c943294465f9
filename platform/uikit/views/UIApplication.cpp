/*
 * Keeps the single shared application, created on first use, registered with UIWindow as the
 * application responder and cleared by the process reset hook. Window lists and the key window
 * come from UIWindow. openURL records each address, then either returns the settable answer or
 * checks it and hands it to the launcher. Incoming URLs and life-cycle steps go to the weakly held
 * delegate; touches are hit-tested from the topmost window down and events sent to the windows
 * their touches landed in.
 */
#include "platform/uikit/views/UIApplication.h"

#include <algorithm>
#include <cassert>
#include <set>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UntrustedText.h"
#include "platform/uikit/views/UIEvent.h"
#include "platform/uikit/views/UITouch.h"
#include "platform/uikit/views/UIWindow.h"

NS_DEFINE_CLASS(UIApplication, UIResponder);

std::shared_ptr<UIApplication> UIApplication::sharedApplication() {
  // A function-local static, so the application is made and registered once, on the first call.
  static std::shared_ptr<UIApplication> application = [] {
    auto made = make<UIApplication>(&UIApplication::init);
    UIWindow::setApplicationResponder(made);
    return made;
  }();
  // Registered once, on the first call; the hook resets the same object rather than replacing it.
  [[maybe_unused]] static const bool kResets =
      ProcessState::addResetHook(ResetStage::Interface, [] { application->reset(); });
  return application;
}

std::vector<std::shared_ptr<UIWindow>> UIApplication::windows() const { return UIWindow::windows(); }

std::shared_ptr<UIWindow> UIApplication::keyWindow() const { return UIWindow::keyWindow(); }

bool UIApplication::openURL(const std::optional<std::string>& url) {
  if (!url) return false;
  // Recorded before any check, so refused URLs and URLs answered without a launcher are in
  // openedURLs too.
  openedURLs_.push_back(*url);
  if (!launcher_) return openURLAnswer_;
  if (auto reason = UntrustedText::browserRefusal(*url)) {
    // Only the byte length and the reason are logged, never the address itself.
    NSLog("UIApplication: refused to open an address of " + std::to_string(url->size()) + " bytes: " + *reason);
    return false;
  }
  // The launcher's result is the answer: true when the opener started.
  return launcher_->launch({kOpener, *url});
}

bool UIApplication::openURL(const std::shared_ptr<NSURL>& url) {
  // A null NSURL records nothing and gives false.
  return url ? openURL(std::optional<std::string>(url->absoluteString())) : false;
}

bool UIApplication::deliverIncomingURL(const std::shared_ptr<NSURL>& url,
                                       const std::optional<std::string>& sourceApplication,
                                       const nlohmann::json& annotation) {
  auto delegate = this->delegate();
  if (!delegate || !url) return false;
  auto application = self<UIApplication>();
  // When the four-argument openURL answers, handleOpenURL is not asked; when it does not answer,
  // handleOpenURL decides, and no answer at all is false.
  if (auto answer = delegate->openURL(application, url, sourceApplication, annotation)) return *answer;
  return delegate->handleOpenURL(application, url).value_or(false);
}

void UIApplication::sendLifeCycleEvent(UIApplicationLifeCycleEvent event) {
  auto delegate = this->delegate();
  if (!delegate) return;
  auto application = self<UIApplication>();
  switch (event) {
    case UIApplicationLifeCycleEvent::WillResignActive:
      return delegate->applicationWillResignActive(application);
    case UIApplicationLifeCycleEvent::DidEnterBackground:
      return delegate->applicationDidEnterBackground(application);
    case UIApplicationLifeCycleEvent::WillEnterForeground:
      return delegate->applicationWillEnterForeground(application);
    case UIApplicationLifeCycleEvent::DidBecomeActive:
      return delegate->applicationDidBecomeActive(application);
    case UIApplicationLifeCycleEvent::WillTerminate:
      return delegate->applicationWillTerminate(application);
  }
}

std::shared_ptr<UIResponder> UIApplication::nextResponder() const {
  // A delegate that is not a responder gives nullptr, which ends the responder chain here.
  return std::dynamic_pointer_cast<UIResponder>(delegate());
}

std::shared_ptr<UIView> UIApplication::hitTest(const CGPoint& point, const std::shared_ptr<UIEvent>& event) const {
  auto windows = this->windows();
  // Windows run from level, then creation, so walking backwards asks the topmost first; the point
  // is converted into each window's coordinates, and the first hit wins.
  for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
    if (auto hit = (*window)->hitTest((*window)->convertPointFromWindow(point, nullptr), event)) return hit;
  }
  return nullptr;
}

void UIApplication::sendEvent(const std::shared_ptr<UIEvent>& event) {
  assert(RunLoop::main().isMainThread());
  if (!event) return;
  // The set gives each window the event once however many of its touches it holds, in the set's
  // pointer order rather than by level; touches without a window are skipped.
  std::set<std::shared_ptr<UIWindow>> windows;
  for (const auto& touch : event->allTouches()) {
    if (touch->window()) windows.insert(touch->window());
  }
  for (const auto& window : windows) window->sendEvent(event);
}

namespace {

// Sends the warning to `owner`, then to its children in order, once each.
void warnOwnerTree(const std::shared_ptr<UIViewOwner>& owner, std::set<std::shared_ptr<UIViewOwner>>& warned) {
  // A failed insert means the owner was already warned, which also stops any loop back into the
  // tree.
  if (!warned.insert(owner).second) return;
  owner->didReceiveMemoryWarning();
  for (const auto& child : owner->childOwners()) warnOwnerTree(child, warned);
}

// Depth first in subview order; each owner found leads to the root of its tree.
void warnOwnersInTree(const std::shared_ptr<UIView>& view, std::set<std::shared_ptr<UIViewOwner>>& warned) {
  if (auto owner = view->owningController()) {
    while (auto parent = owner->parentOwner()) owner = parent;
    warnOwnerTree(owner, warned);
  }
  auto subviews = view->subviews();  // a warning may change the tree
  for (const auto& subview : subviews) warnOwnersInTree(subview, warned);
}

}  // namespace

void UIApplication::simulateMemoryWarning() {
  std::set<std::shared_ptr<UIViewOwner>> warned;
  // One set for all windows, so an owner reachable from several windows is warned once.
  for (const auto& window : windows()) warnOwnersInTree(window, warned);
}

void UIApplication::reset() {
  UIWindow::forgetWindows();
  delegate_.reset();
  openedURLs_.clear();
  // The answer returns to YES, its initial value.
  openURLAnswer_ = true;
  launcher_.reset();
  forgetFirstResponder();
}
