/*
 * Runs the navigation stack. The child controllers are the stack, and updateBar mirrors their
 * navigation items onto a bar made on first use. Push and pop add or remove a child, then either
 * swap views at once outside a window or place the new view and start a transition. The transition
 * is held in transition_ and ended by finishTransition, reached through a display link stepping
 * the slide or, when unanimated or with nothing leaving, through a posted task matched by serial.
 * A push or pop during a transition finishes that transition first, so there is at most one at a
 * time.
 */
#include "platform/uikit/controllers/UINavigationController.h"

#include <algorithm>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/layers/CAAnimation.h"
#include "platform/uikit/scrolling/UIScrollView.h"
#include "platform/uikit/views/UIWindow.h"

NS_DEFINE_CLASS(UINavigationController, UIViewController);

UINavigationController::~UINavigationController() {
  // A running display link is invalidated so it stops stepping; its callback only holds the
  // controller weakly.
  if (transition_ && transition_->displayLink) transition_->displayLink->invalidate();
}

void UINavigationController::initWithRootViewController(const std::shared_ptr<UIViewController>& root) {
  init();
  // With no view loaded the controller is not in a window, so the root push only changes the stack
  // and the bar.
  pushViewController(root, false);
}

std::shared_ptr<UIViewController> UINavigationController::topViewController() const {
  const auto& stack = childViewControllers();
  return stack.empty() ? nullptr : stack.back();
}

const std::shared_ptr<UINavigationBar>& UINavigationController::navigationBar() {
  if (!navigationBar_) {
    // Made on first use across the screen width at the status bar's foot; the controller becomes
    // its delegate so back taps reach shouldPopItem.
    navigationBar_ = make<UINavigationBar>(
        &UINavigationBar::initWithFrame,
        CGRectMake(0, UIScreen::kStatusBarHeight, UIScreen::mainScreen().bounds().size.width, UINavigationBar::kHeight));
    navigationBar_->setDelegate(std::static_pointer_cast<UINavigationBarDelegate>(self<UINavigationController>()));
  }
  return navigationBar_;
}

void UINavigationController::loadView() {
  auto made = make<UIView>(&UIView::initWithFrame, UIScreen::mainScreen().bounds());
  setView(made);
}

void UINavigationController::viewDidLoad() {
  UIViewController::viewDidLoad();
  view_->addSubview(navigationBar());
  // A root pushed before the view loaded only changed the stack, so its view is placed here.
  if (auto top = topViewController()) placeView(top);
  updateBar();
}

std::shared_ptr<UINavigationController> UINavigationController::enclosingNavigationController() const {
  return self<UINavigationController>();
}

bool UINavigationController::isInWindow() const { return view_ && view_->window(); }

// Push and pop

void UINavigationController::pushViewController(const std::shared_ptr<UIViewController>& controller, bool animated) {
  // A null controller and one already a child of this controller are both ignored.
  if (!controller || controller->parentViewController().get() == this) return;
  // A running transition is finished first, so its controllers get their end calls before the
  // stack changes again.
  if (transition_) finishTransition();
  auto covered = topViewController();
  addChildViewController(controller);
  updateBar();
  if (!isInWindow()) {
    showTopViewWithoutTransition(covered);
    // Outside a window no transition will finish the move, so didMoveToParentViewController is
    // sent here instead.
    controller->didMoveToParentViewController(self<UINavigationController>());
    return;
  }
  placeView(controller);
  startTransition(covered, controller, true, animated);
}

std::shared_ptr<UIViewController> UINavigationController::popViewControllerAnimated(bool animated) {
  // A stack of one or none is never popped, so the root stays.
  if (childViewControllers().size() < 2) return nullptr;
  if (transition_) finishTransition();
  auto popped = topViewController();
  // willMoveToParentViewController(nullptr) comes before the removal, just as a push sends didMove
  // only after the add.
  popped->willMoveToParentViewController(nullptr);
  popped->removeFromParentViewController();
  auto revealed = topViewController();
  updateBar();
  if (!isInWindow()) {
    showTopViewWithoutTransition(popped);
    return popped;
  }
  placeView(revealed);
  // While the popped view is still on this view, the revealed one goes just under it, so the
  // popped view slides off above it.
  if (popped->isViewLoaded() && popped->view_->superview() == view_) {
    view_->insertSubviewBelowSubview(revealed->view_, popped->view_);
  }
  startTransition(popped, revealed, false, animated);
  return popped;
}

std::optional<bool> UINavigationController::shouldPopItem(const std::shared_ptr<UINavigationBar>& /*navigationBar*/,
                                                          const std::shared_ptr<UINavigationItem>& /*item*/) {
  popViewControllerAnimated(true);
  // Returning false stops the bar from dropping its top item a second time, since the pop has
  // already called updateBar.
  return false;  // the pop has set the bar's items
}

void UINavigationController::placeView(const std::shared_ptr<UIViewController>& controller) {
  const auto& shown = controller->view();
  // The view fills the whole controller view; the bar overlaps its top and the automatic inset
  // keeps scroll content below it.
  shown->setFrame(view_->bounds());
  adjustTopInset(controller);
  // Inserted below the bar so the bar stays above every controller view.
  view_->insertSubviewBelowSubview(shown, navigationBar());
}

// The first scroll view of the controller (its view, else the view's first
// subview) starts below the bars, once per scroll view; an offset resting at
// the old top keeps its content in place under the new one.
void UINavigationController::adjustTopInset(const std::shared_ptr<UIViewController>& controller) {
  // No inset is added when the controller opts out, does not extend under the top edge, or the bar
  // is opaque.
  if (!controller->automaticallyAdjustsScrollViewInsets() || !(controller->edgesForExtendedLayout() & UIRectEdgeTop) ||
      !navigationBar()->isTranslucent()) {
    return;
  }
  const auto& view = controller->view_;
  auto scrollView = std::dynamic_pointer_cast<UIScrollView>(view);
  if (!scrollView && !view->subviews().empty())
    scrollView = std::dynamic_pointer_cast<UIScrollView>(view->subviews()[0]);
  // The adjusted scroll view is remembered, so placing the same controller again, as on a pop back
  // to it, does not add the 64 points twice.
  if (!scrollView || controller->topInsetAdjustedView_.lock() == scrollView) return;
  controller->topInsetAdjustedView_ = scrollView;
  UIEdgeInsets inset = scrollView->contentInset();
  // An exact comparison: e.g. inset 0 with offset y 0 is resting, and after the inset grows by 64
  // the offset becomes -64 so the content stays just below the bars.
  bool restingAtTop = scrollView->contentOffset().y == -inset.top;
  inset.top += kTopBarsHeight;
  scrollView->setContentInset(inset);
  if (restingAtTop) scrollView->setContentOffset(CGPointMake(scrollView->contentOffset().x, -inset.top));
}

void UINavigationController::showTopViewWithoutTransition(const std::shared_ptr<UIViewController>& leaving) {
  if (!view_) return;
  // The leaving view is removed only while it is still a subview of this view.
  if (leaving && leaving->view_ && leaving->view_->superview() == view_) leaving->view_->removeFromSuperview();
  if (auto top = topViewController()) placeView(top);
}

void UINavigationController::updateBar() {
  std::vector<std::shared_ptr<UINavigationItem>> items;
  // Items go in stack order, so the bar's top item is the top controller's.
  for (const auto& controller : childViewControllers()) items.push_back(controller->navigationItem());
  navigationBar()->setItems(std::move(items));
}

// The transition

void UINavigationController::startTransition(std::shared_ptr<UIViewController> leaving,
                                             std::shared_ptr<UIViewController> arriving, bool pushing, bool animated) {
  // Appearance calls go out only while this controller is itself appearing or has appeared.
  if (isAppearing() || hasAppeared()) {
    if (leaving) leaving->beginAppearanceTransition(false, animated);
    arriving->beginAppearanceTransition(true, animated);
  }
  // The serial grows with each transition, so a posted finish from an earlier one can tell it is
  // stale.
  transition_ = Transition{std::move(leaving), std::move(arriving), pushing, Clock::shared().nowNanos(), nullptr,
                           ++transitionSerial_};
  // Touches stay off until finishTransition turns them back on.
  view_->setUserInteractionEnabled(false);
  std::weak_ptr<UINavigationController> weakSelf = self<UINavigationController>();
  // Only an animated move with a leaving controller slides; every other case posts the finish for
  // the next turn.
  if (animated && transition_->leaving) {
    // Views are put at progress 0 before the first frame: a pushed view starts off the right edge,
    // a popped one in place.
    slideViews(0);
    transition_->displayLink = CADisplayLink::displayLinkWithStep([weakSelf](CADisplayLink& link) {
      if (auto navigation = weakSelf.lock()) navigation->transitionStep(link.timestampNanos());
    });
    transition_->displayLink->addToRunLoop();
    return;
  }
  RunLoop::main().post([weakSelf, serial = transitionSerial_] {
    auto navigation = weakSelf.lock();
    // The serial check skips the finish when this transition was already ended and a newer one
    // started.
    if (navigation && navigation->transition_ && navigation->transition_->serial == serial) {
      navigation->finishTransition();
    }
  });
}

void UINavigationController::transitionStep(std::int64_t frameTime) {
  if (!transition_) return;
  std::int64_t elapsed = frameTime - transition_->start;
  std::int64_t duration = Clock::nanosFromSeconds(kTransitionDuration);
  // A frame at or past the duration ends the transition instead of drawing a last slide; 0.35
  // seconds is 350,000,000 nanoseconds.
  if (elapsed >= duration) return finishTransition();
  slideViews(CAAnimation::timingProgress(kCAMediaTimingFunctionEaseInEaseOut,
                                         static_cast<double>(elapsed) / static_cast<double>(duration)));
}

// The pushed view comes in from the right over the covered one, which moves
// a third of the width to the left; a pop runs the same backwards.
void UINavigationController::slideViews(double progress) {
  const CGFloat width = view_->bounds().size.width;
  // E.g. a push at progress 0.5 on a 320-wide view puts the arriving view at x 160 and the covered
  // one at about -53; a pop at the same progress gives the same positions with the roles swapped.
  double shown = transition_->pushing ? progress : 1 - progress;  // how far the upper view has come in
  const auto& upper = transition_->pushing ? transition_->arriving : transition_->leaving;
  const auto& lower = transition_->pushing ? transition_->leaving : transition_->arriving;
  auto moveTo = [](const std::shared_ptr<UIViewController>& controller, CGFloat x) {
    if (!controller || !controller->view_) return;
    CGRect frame = controller->view_->frame();
    frame.origin.x = x;
    controller->view_->setFrame(frame);
  };
  moveTo(upper, width * (1 - shown));
  moveTo(lower, -width / 3 * shown);
}

void UINavigationController::finishTransition() {
  // The transition is moved out and reset first, so the callbacks below see none running and a
  // push or pop they start does not finish this one again.
  Transition ending = std::move(*transition_);
  transition_.reset();
  // Also stops the display link when a new push or pop finishes this transition early.
  if (ending.displayLink) ending.displayLink->invalidate();
  const auto& leavingView = ending.leaving ? ending.leaving->view_ : nullptr;
  if (leavingView && leavingView->superview() == view_) {
    leavingView->removeFromSuperview();
    // The removed view gets its full frame back, since the slide left it shifted, ready for when
    // it is shown again.
    leavingView->setFrame(view_->bounds());
  }
  ending.arriving->view_->setFrame(view_->bounds());
  view_->setUserInteractionEnabled(true);
  if (ending.leaving) ending.leaving->endAppearanceTransition();
  ending.arriving->endAppearanceTransition();
  // Only a push ends with didMoveToParentViewController; a pop sent its willMove before the
  // removal.
  if (ending.pushing) ending.arriving->didMoveToParentViewController(self<UINavigationController>());
}
