/*
 * Tests how a window takes on a root view controller. The root's view is loaded only when a hidden
 * window is shown. It goes behind the window's existing subviews and takes the window's bounds.
 * Its appearance callbacks bracket the first layout pass, which waits for the main run loop.
 * RootController's view writes into the same log as the controller, so one sequence records the
 * order of layout and appearance. The fixture owns that log and makes windows the size of the main
 * screen.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/views/UIView.h"
#include "platform/uikit/views/UIWindow.h"
#include "tests/support/LoggingViewController.h"
#include "tests/support/PlatformTest.h"

namespace {

// A view that notes each layout pass in the controllers' log.
class LayoutLoggingView : public UIView {
 public:
  LoggingViewController::Log* log = nullptr;
  // log is used without a check, so it must be set before the first layout pass, as
  // RootController::loadView does.
  void layoutSubviews() override { log->push_back("view layout"); }
};

// A root whose view notes its layout, so one log shows layout and appearance.
class RootController : public LoggingViewController {
 public:
  void loadView() override {
    auto view = ::make<LayoutLoggingView>(&LayoutLoggingView::initWithFrame, CGRectMake(0, 0, 10, 10));
    // Sharing the controller's log lets layout entries interleave with its willAppear and
    // didAppear entries.
    view->log = log;
    setView(view);
  }
};

class WindowRootViewControllerTest : public PlatformTest {
 protected:
  std::shared_ptr<UIWindow> makeWindow() {
    return make<UIWindow>(&UIWindow::initWithFrame, UIScreen::mainScreen().bounds());
  }

  LoggingViewController::Log log;
};

TEST_F(WindowRootViewControllerTest, MakeKeyAndVisiblePutsTheRootViewAtTheBackAndItAppearsOnceAfterLayout) {
  auto window = makeWindow();
  auto earlier = make<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, 5, 5));
  window->addSubview(earlier);
  // The "root" name prefixes every appearance entry this controller logs.
  auto root = LoggingViewController::make<RootController>("root", log);
  window->setRootViewController(root);
  EXPECT_FALSE(root->isViewLoaded());  // a hidden window leaves the view unmade

  window->makeKeyAndVisible();
  EXPECT_FALSE(window->isHidden());
  EXPECT_TRUE(window->isKeyWindow());
  ASSERT_EQ(window->subviews().size(), 2u);
  // Index 0 is the back, so the root view sits behind earlier even though earlier was added first.
  EXPECT_EQ(window->subviews()[0], root->view());
  EXPECT_EQ(root->view()->frame(), window->bounds());
  // willAppear is logged during makeKeyAndVisible itself, while layout and didAppear wait until
  // the run loop drains.
  EXPECT_EQ(log, (LoggingViewController::Log{"root willAppear"}));

  RunLoop::main().runUntilIdle();
  EXPECT_EQ(log, (LoggingViewController::Log{"root willAppear", "view layout", "root didAppear"}));

  // Showing an already visible key window again adds no second root view and repeats no
  // appearance.
  window->makeKeyAndVisible();
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(window->subviews().size(), 2u);
  EXPECT_EQ(log.back(), "root didAppear");
  EXPECT_EQ(std::count(log.begin(), log.end(), "root willAppear"), 1);
}

TEST_F(WindowRootViewControllerTest, ANewRootOfAVisibleWindowTakesThePlaceOfTheOldOneAtOnce) {
  auto window = makeWindow();
  // The window is already visible here, so setting the root loads and shows its view straight
  // away.
  window->makeKeyAndVisible();
  auto first = LoggingViewController::make("first", log);
  window->setRootViewController(first);
  RunLoop::main().runUntilIdle();
  auto banner = make<UIView>(&UIView::initWithFrame, CGRectMake(0, 518, 320, 50));
  window->addSubview(banner);
  log.clear();

  auto second = LoggingViewController::make("second", log);
  window->setRootViewController(second);
  EXPECT_EQ(window->rootViewController(), second);
  EXPECT_EQ(first->view()->superview(), nullptr);
  // The new root view takes the back slot, and the banner added later stays in front of it.
  EXPECT_EQ(window->subviews(), (std::vector<std::shared_ptr<UIView>>{second->view(), banner}));
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(log, (LoggingViewController::Log{"first willDisappear", "first didDisappear", "second willAppear",
                                             "second didAppear"}));
}

TEST_F(WindowRootViewControllerTest, TheWindowKeepsItsRootAndSettingTheSameRootAgainChangesNothing) {
  auto window = makeWindow();
  std::weak_ptr<UIViewController> weakRoot;
  {
    auto root = LoggingViewController::make("root", log);
    weakRoot = root;
    window->setRootViewController(root);
  }
  ASSERT_FALSE(weakRoot.expired());
  window->makeKeyAndVisible();
  RunLoop::main().runUntilIdle();
  // Setting the root it already has logs no further disappear or appear entries.
  window->setRootViewController(weakRoot.lock());
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(log, (LoggingViewController::Log{"root willAppear", "root didAppear"}));
  // Clearing the root removes its view and drops the window's hold, which was the last one, so the
  // weak pointer expires.
  window->setRootViewController(nullptr);
  EXPECT_TRUE(window->subviews().empty());
  EXPECT_TRUE(weakRoot.expired());
}

}  // namespace
