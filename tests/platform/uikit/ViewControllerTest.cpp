/*
 * Tests a view controller's view made on first use, its place in the responder chain between that
 * view and the view's superview, the window entry and exit it hears through its view, and the weak
 * link a view keeps back to its controller. UIKitTest resets the shared interface before and after
 * each test.
 */
#include "platform/uikit/controllers/UIViewController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/uikit/scrolling/UIScrollView.h"
#include "platform/uikit/views/UIWindow.h"
#include "tests/support/UIKitTest.h"

namespace {

class ViewControllerTest : public UIKitTest {};

// Writes down what it hears of its view's windows.
class RecordingController : public UIViewController {
 public:
  // A non-null window means the view is entering one and null means it is leaving; the did
  // override below uses the same rule.
  void ownedViewWillMoveToWindow(const std::shared_ptr<UIWindow>& window) override {
    heard.push_back(window ? "will enter" : "will leave");
  }
  void ownedViewDidMoveToWindow(const std::shared_ptr<UIWindow>& window) override {
    heard.push_back(window ? "did enter" : "did leave");
  }
  std::vector<std::string> heard;
};

std::shared_ptr<UIWindow> makeWindow() {
  auto window = alloc<UIWindow>();
  window->initWithFrame(CGRectMake(0, 0, 320, 568));
  return window;
}

TEST_F(ViewControllerTest, TheViewIsMadeOnFirstUseAndNamesItsControllerNextInTheChain) {
  auto controller = alloc<UIViewController>();
  controller->init();
  EXPECT_FALSE(controller->isViewLoaded());
  auto view = controller->view();
  ASSERT_TRUE(view);
  EXPECT_EQ(controller->view(), view) << "made once";
  auto window = makeWindow();
  window->addSubview(view);
  EXPECT_EQ(view->nextResponder(), controller);
  EXPECT_EQ(controller->nextResponder(), window) << "then the view's superview";
}

TEST_F(ViewControllerTest, TheControllerHearsItsViewEnterAndLeaveAWindowWhateverTheViewsClass) {
  auto controller = alloc<RecordingController>();
  controller->init();
  auto scrollView = alloc<UIScrollView>();  // a subclass with window callbacks of its own
  scrollView->initWithFrame(CGRectMake(0, 0, 320, 400));
  controller->setView(scrollView);
  auto container = alloc<UIView>();
  container->initWithFrame(CGRectMake(0, 0, 320, 568));
  container->addSubview(scrollView);
  EXPECT_TRUE(controller->heard.empty()) << "no window yet";
  auto window = makeWindow();
  // The scroll view enters the window only through its container, yet the controller still hears
  // will and then did enter, and the removal gives the leave pair.
  window->addSubview(container);
  container->removeFromSuperview();
  EXPECT_EQ(controller->heard, (std::vector<std::string>{"will enter", "did enter", "will leave", "did leave"}));
}

TEST_F(ViewControllerTest, AViewOutlivesNoControllerAndForgetsAReplacedOne) {
  auto view = alloc<UIView>();
  view->initWithFrame(CGRectZero);
  {
    auto controller = alloc<UIViewController>();
    controller->init();
    controller->setView(view);
    EXPECT_EQ(view->owningController(), controller);
    auto other = alloc<UIView>();
    other->initWithFrame(CGRectZero);
    controller->setView(other);
    EXPECT_FALSE(view->owningController());
    // Giving the first view back before the scope ends means the check below tests the weak link,
    // not the replacement.
    controller->setView(view);
  }
  EXPECT_FALSE(view->owningController()) << "held weakly";
  // With the controller gone and the view in no superview, the chain ends at the view.
  EXPECT_EQ(view->nextResponder(), nullptr);
}

}  // namespace
