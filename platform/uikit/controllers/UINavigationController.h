#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/uikit/controllers/UINavigationBar.h"
#include "platform/uikit/controllers/UIViewController.h"
#include "platform/uikit/layers/CADisplayLink.h"

// A stack of controllers under a navigation bar. The stack is the list of
// children; the top one's view fills the controller's view below the bar.
//
// A push (pop) in a window: the new (revealed) view is loaded, sized to the
// whole view, given the automatic top inset and put below the bar; the
// covered (popped) controller hears viewWillDisappear, the new (revealed) one
// viewWillAppear; the views slide for kTransitionDuration on the frame clock
// (unanimated: the move ends in the next turn); then the covered (popped)
// view leaves, viewDidDisappear, and viewDidAppear. Touches are ignored while
// the views move, and a new push or pop first ends the running move at once.
// Outside a window only the stack changes (and a loaded view shows the top).
class UINavigationController : public UIViewController, public UINavigationBarDelegate {
 public:
  static constexpr double kTransitionDuration = 0.35;
  // What the automatic inset adds: status bar and navigation bar.
  static constexpr CGFloat kTopBarsHeight = 64;

  NS_DECLARE_CLASS(UINavigationController)

  ~UINavigationController() override;

  // init, then pushViewController(root, NO).
  virtual void initWithRootViewController(const std::shared_ptr<UIViewController>& root);

  std::vector<std::shared_ptr<UIViewController>> viewControllers() const { return childViewControllers(); }
  std::shared_ptr<UIViewController> topViewController() const;
  const std::shared_ptr<UINavigationBar>& navigationBar();

  // A controller already on the stack, or none, is not pushed.
  virtual void pushViewController(const std::shared_ptr<UIViewController>& controller, bool animated);
  // The popped controller; nothing for a stack of one.
  virtual std::shared_ptr<UIViewController> popViewControllerAnimated(bool animated);
  bool isTransitioning() const { return transition_.has_value(); }

  // The whole screen, the bar at the status bar's foot.
  void loadView() override;
  void viewDidLoad() override;

  // The back button pops, animated.
  std::optional<bool> shouldPopItem(const std::shared_ptr<UINavigationBar>& navigationBar,
                                    const std::shared_ptr<UINavigationItem>& item) override;

 protected:
  bool childrenAppearAsTheirViewsMove() const override { return false; }
  std::shared_ptr<UINavigationController> enclosingNavigationController() const override;

 private:
  struct Transition {
    std::shared_ptr<UIViewController> leaving;
    std::shared_ptr<UIViewController> arriving;
    bool pushing;
    std::int64_t start;  // clock nanoseconds
    std::shared_ptr<CADisplayLink> displayLink;
    std::uint64_t serial;
  };

  bool isInWindow() const;
  // Sized under the bar, inset, below the bar.
  void placeView(const std::shared_ptr<UIViewController>& controller);
  void adjustTopInset(const std::shared_ptr<UIViewController>& controller);
  // Outside a window: a loaded view shows the top controller's view at once,
  // without `leaving`'s, and nobody hears of it.
  void showTopViewWithoutTransition(const std::shared_ptr<UIViewController>& leaving);
  void updateBar();
  void startTransition(std::shared_ptr<UIViewController> leaving, std::shared_ptr<UIViewController> arriving,
                       bool pushing, bool animated);
  void transitionStep(std::int64_t frameTime);
  void slideViews(double progress);
  void finishTransition();

  std::shared_ptr<UINavigationBar> navigationBar_;
  std::optional<Transition> transition_;
  std::uint64_t transitionSerial_ = 0;
};
