/*
 * Keeps a process-wide list of windows (weak, in creation order), the key window and the
 * application responder, and dispatches touches within a window. initWithFrame registers each
 * window and, on the first window, adds a layout observer for the end of each turn. makeKeyWindow
 * moves the key window, calling resign and become hooks and posting notifications, and
 * makeKeyAndVisible also installs the root controller's view. sendEvent passes each of this
 * window's touches to deliverTouch, which attaches recognisers at touch down, feeds every phase to
 * them and then to the touched view, and detaches them when the touch is over.
 */
#include "platform/uikit/views/UIWindow.h"

#include <cassert>
#include <utility>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/uikit/views/UIEvent.h"
#include "platform/uikit/views/UIGestureRecognizer.h"
#include "platform/uikit/views/UITurnPass.h"

NS_DEFINE_CLASS(UIWindow, UIView);

namespace {

// What the windows share: every window made, in creation order, the key one
// and the application that follows them in the responder chain.
struct WindowList {
  std::vector<std::weak_ptr<UIWindow>> windows;
  std::weak_ptr<UIWindow> keyWindow;
  std::weak_ptr<UIResponder> application;
};

WindowList& windowList() {
  static WindowList list;
  return list;
}

// The windows' part of the end of each turn: the layout phase lays out every
// window's tree. Added once, when the first window is made.
void layOutWindowsAtTheEndOfEachTurn() {
  // The static local makes sure the observer is added only once, however many windows are created.
  [[maybe_unused]] static const RunLoopHandle kObserver = UITurnPass::addObserver(UITurnPass::Phase::Layout, [] {
    // Windows are laid out in the order windows() returns: by level, then by creation.
    for (const auto& window : UIWindow::windows()) window->layoutIfNeeded();
  });
}

}  // namespace

void UIWindow::initWithFrame(const CGRect& frame) {
  UIView::initWithFrame(frame);
  layOutWindowsAtTheEndOfEachTurn();
  // A new window starts hidden; makeKeyAndVisible shows it.
  setHidden(true);
  auto& windows = windowList().windows;
  // Dead entries are pruned here, so the list does not grow with windows that have gone.
  std::erase_if(windows, [](const auto& entry) { return entry.expired(); });
  windows.push_back(self<UIWindow>());
}

std::vector<std::shared_ptr<UIWindow>> UIWindow::windows() {
  std::vector<std::shared_ptr<UIWindow>> live;
  for (const auto& window : windowList().windows) {
    if (auto strong = window.lock()) live.push_back(std::move(strong));
  }
  // The sort is stable, so windows with equal levels keep creation order. For example, level-0
  // windows A then B, plus a level-1000 window C, come out as A, B, C.
  std::stable_sort(live.begin(), live.end(),
                   [](const auto& a, const auto& b) { return a->windowLevel() < b->windowLevel(); });
  return live;
}

std::shared_ptr<UIWindow> UIWindow::keyWindow() { return windowList().keyWindow.lock(); }

void UIWindow::forgetWindows() {
  windowList().windows.clear();
  windowList().keyWindow.reset();
}

void UIWindow::makeKeyWindow() {
  assert(isInitialized() && "a window made key without its initialiser (alloc without init)");
  auto old = keyWindow();
  auto window = self<UIWindow>();
  // Making the key window key again calls no hooks and posts nothing.
  if (old == window) return;
  // The new key is set before the old window resigns, so isKeyWindow is already false for the old
  // window inside resignKeyWindow.
  windowList().keyWindow = window;
  auto& center = NSNotificationCenter::defaultCenter();
  if (old) {
    old->resignKeyWindow();
    center.postNotificationName(UIWindowDidResignKeyNotification, old);
  }
  becomeKeyWindow();
  center.postNotificationName(UIWindowDidBecomeKeyNotification, window);
}

void UIWindow::makeKeyAndVisible() {
  setHidden(false);
  makeKeyWindow();
  installRootView();
}

void UIWindow::setRootViewController(const std::shared_ptr<UIViewOwner>& controller) {
  if (controller == rootViewController_) return;
  auto old = std::exchange(rootViewController_, controller);
  if (old) {
    // Found among the subviews, so a root whose view never loaded stays so.
    auto subviews = this->subviews();
    for (const auto& view : subviews) {
      if (view->owningController() == old) view->removeFromSuperview();
    }
  }
  // A hidden window defers installing the root view until makeKeyAndVisible.
  if (!isHidden()) installRootView();
}

void UIWindow::installRootView() {
  if (!rootViewController_) return;
  auto view = rootViewController_->loadedView();
  // An already installed view is neither resized nor moved, so repeated calls have no effect.
  if (!view || view->superview().get() == this) return;
  view->setFrame(bounds());
  insertSubview(view, 0);
}

bool UIWindow::isKeyWindow() const { return keyWindow().get() == this; }

std::shared_ptr<UIResponder> UIWindow::nextResponder() const { return windowList().application.lock(); }

void UIWindow::setApplicationResponder(const std::weak_ptr<UIResponder>& application) {
  windowList().application = application;
}

CGPoint UIWindow::convertPointToWindow(const CGPoint& point, const std::shared_ptr<UIWindow>& window) const {
  // With no window given, the conversion goes through the superview.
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
  // Stationary touches reach neither the recognisers nor the view.
  if (phase == UITouchPhase::Stationary) return;
  if (phase == UITouchPhase::Began) attachGestureRecognizers(touch);
  // The recognisers are copied so that the detach at touch end reaches the same set that got the
  // phase.
  auto recognizers = touch->gestureRecognizers();
  for (const auto& recognizer : recognizers) {
    if (recognizer->receivesTouches()) recognizer->deliver(phase, touch, event);
  }
  deliverToView(touch, event);
  if (phase != UITouchPhase::Ended && phase != UITouchPhase::Cancelled) return;
  // A recogniser that was not receiving touches is detached too.
  for (const auto& recognizer : recognizers) recognizer->detachTouch(touch);
}

void UIWindow::attachGestureRecognizers(const std::shared_ptr<UITouch>& touch) {
  // The loop climbs from the touched view through each superview up to the window.
  for (auto view = touch->view(); view; view = view->superview()) {
    auto recognizers = view->gestureRecognizers();
    for (const auto& recognizer : recognizers) {
      if (!recognizer->isEnabled()) continue;
      auto delegate = recognizer->delegate();
      // A delegate that gives no answer lets the recogniser receive the touch.
      if (!delegate || delegate->shouldReceiveTouch(recognizer, touch).value_or(true)) recognizer->attachTouch(touch);
    }
  }
}

void UIWindow::deliverToView(const std::shared_ptr<UITouch>& touch, const std::shared_ptr<UIEvent>& event) {
  const auto& view = touch->view();
  // Once a recogniser has taken the touch, or the touch has ended, the view gets no more phases.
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
