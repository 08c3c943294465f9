/*
 * Tests a navigation controller's stack in and out of a window: containment and appearance
 * callbacks on push and pop, animated or not, the 0.35 s slide, touches held back while a
 * transition runs, the top inset given to a scroll view under a translucent bar, and how the bar
 * shows the top item's title, title view and right item and a back button named by the covered
 * item. The fixture leaves a settled, appeared stack in the key window with an empty log. Tests
 * then drive time, taps and pending work through UIDriver.
 */
#include "platform/uikit/controllers/UINavigationController.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/uikit/controls/UIButton.h"
#include "platform/uikit/scrolling/UIScrollView.h"
#include "platform/uikit/views/UIView.h"
#include "platform/uikit/views/UIWindow.h"
#include "tests/support/LoggingViewController.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/ScreenWindow.h"
#include "tests/support/UIDriver.h"

namespace {

using Log = LoggingViewController::Log;

// A navigation controller in the key window whose root is a container
// showing one page, a child whose view is in the container's view.
class NavigationControllerTest : public PlatformTest {
 protected:
  // Order matters. The page becomes the container's child, and its view sits in the container's
  // view, before the navigation controller exists, so the page is forwarded the container's
  // appearance. Running pending work delivers the deferred didAppear calls, and clearing the log
  // leaves each test only its own entries.
  void SetUp() override {
    PlatformTest::SetUp();
    container = LoggingViewController::make("container", log);
    page = LoggingViewController::make("page", log);
    detail = LoggingViewController::make("detail", log);
    container->addChildViewController(page);
    container->view()->addSubview(page->view());
    // The :: qualifier is needed because the fixture's own make member would otherwise hide the
    // free template inside member functions.
    navigation = ::make<UINavigationController>(&UINavigationController::initWithRootViewController, container);
    window = makeKeyScreenWindow();
    window->addSubview(navigation->view());
    driver.runPendingWork();
    log.clear();
  }

  std::shared_ptr<LoggingViewController> make(const std::string& name) {
    return LoggingViewController::make(name, log);
  }

  Log log;
  std::shared_ptr<LoggingViewController> container, page, detail;
  std::shared_ptr<UINavigationController> navigation;
  std::shared_ptr<UIWindow> window;
  UIDriver driver;
};

// A second navigation controller built outside the window loads nothing. Its root hears
// containment and then appearance only once the view enters the window and the pending work runs.
TEST_F(NavigationControllerTest, TheRootAppearsWithTheNavigationControllersViewAndSitsUnderTheBar) {
  Log shown;
  auto root = LoggingViewController::make("root", shown);
  auto other = ::make<UINavigationController>(&UINavigationController::initWithRootViewController, root);
  EXPECT_FALSE(root->isViewLoaded()) << "outside a window only the stack changes";
  window->addSubview(other->view());
  driver.runPendingWork();
  EXPECT_EQ(shown, (Log{"root willMoveTo UINavigationController", "root didMoveTo UINavigationController",
                        "root willAppear", "root didAppear"}));
  // The root fills the whole 320 by 568 view, while the 44-high bar starts 20 points down, so
  // content runs under the bar.
  EXPECT_EQ(root->view()->frame(), CGRectMake(0, 0, 320, 568));
  EXPECT_EQ(other->navigationBar()->frame(), CGRectMake(0, 20, 320, 44));
  EXPECT_EQ(other->view()->subviews().back(), other->navigationBar()) << "the bar lies above the screen";
  // The page is not on the stack; it is found as a child of the container, which is the root.
  EXPECT_EQ(page->navigationController(), navigation) << "found through the parents";
}

// The parameter is whether push and pop animate.
class PushAndPop : public NavigationControllerTest, public ::testing::WithParamInterface<bool> {
 protected:
  // Lets the transition run: to its last frame when animated (`elapsed`
  // seconds of it have passed), else the next turn.
  void finishTransition(double elapsed = 0) {
    if (GetParam()) {
      // With elapsed 0.2 this advances 0.14, reaching 0.34 s in all; the 0.01 after it reaches the
      // 0.35 s end of the slide.
      driver.advance(0.34 - elapsed);
      EXPECT_TRUE(navigation->isTransitioning()) << "still sliding before 0.35 s";
      driver.advance(0.01);
    } else {
      // An unanimated transition still ends only when pending work runs, so its did calls arrive
      // there.
      driver.runPendingWork();
    }
    EXPECT_FALSE(navigation->isTransitioning());
  }
};

TEST_P(PushAndPop, OneRecordedSequenceAcrossTheControllers) {
  bool animated = GetParam();
  // The push logs four entries at once: detail's willMoveTo, willDisappear for the covered
  // container and then its child page, and detail's willAppear. Detail's didMoveTo waits for the
  // end.
  navigation->pushViewController(detail, animated);
  EXPECT_EQ(log, (Log{"detail willMoveTo UINavigationController", "container willDisappear", "page willDisappear",
                      "detail willAppear"}));
  EXPECT_EQ(navigation->topViewController(), detail);
  if (animated) {
    // At 0.2 s into the slide, detail's x lies strictly between 0 and 320 and is still moving
    // toward 0, and no callback fires in the meantime.
    driver.advance(0.2);
    CGFloat x = detail->view()->frame().origin.x;
    EXPECT_GT(x, 0);
    EXPECT_LT(x, 320) << "sliding in";
    EXPECT_EQ(log.size(), 4u) << "nothing more while the views move";
  }
  finishTransition(animated ? 0.2 : 0);
  // After the four entries already checked, the end brings the did calls in the same order, with
  // detail's didMoveTo last.
  EXPECT_EQ(Log(log.begin() + 4, log.end()), (Log{"container didDisappear", "page didDisappear", "detail didAppear",
                                                  "detail didMoveTo UINavigationController"}));
  EXPECT_FALSE(container->view()->window()) << "the covered view is removed";
  EXPECT_EQ(detail->view()->frame(), CGRectMake(0, 0, 320, 568));

  log.clear();
  // Popping does detail's containment at once, willMoveTo and didMoveTo nil, before any appearance
  // call, and the stack is already down to the container.
  EXPECT_EQ(navigation->popViewControllerAnimated(animated), detail);
  EXPECT_EQ(log, (Log{"detail willMoveTo nil", "detail didMoveTo nil", "detail willDisappear", "container willAppear",
                      "page willAppear"}));
  EXPECT_EQ(navigation->viewControllers(), (std::vector<std::shared_ptr<UIViewController>>{container}));
  finishTransition();
  // Offset 5 skips the entries the pop logged at once.
  EXPECT_EQ(Log(log.begin() + 5, log.end()), (Log{"detail didDisappear", "container didAppear", "page didAppear"}));
  EXPECT_FALSE(detail->view()->window());
  EXPECT_EQ(container->view()->frame(), CGRectMake(0, 0, 320, 568));
  // With only the root left, pop returns nullptr and leaves the stack as it is.
  EXPECT_EQ(navigation->popViewControllerAnimated(animated), nullptr) << "a stack of one";
}

INSTANTIATE_TEST_SUITE_P(Animation, PushAndPop, ::testing::Bool(),
                         [](const auto& testInfo) { return testInfo.param ? "Animated" : "Unanimated"; });

// Counts its button's taps.
class ButtonController : public LoggingViewController {
 public:
  // The button spans 100 to 200 across and 200 to 300 down, so the tap at (150, 250) lands on it
  // whenever touches are delivered.
  void viewDidLoad() override {
    button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setFrame(CGRectMake(100, 200, 100, 100));
    view()->addSubview(button);
  }
  std::shared_ptr<UIButton> button;
};

// A tap at 0.34 s, during the slide, reaches no view at all. A second push while the first slides
// finishes the first at once before starting its own. Popping back without animation lets touches
// through again.
TEST_F(NavigationControllerTest, TouchesWaitForTheTransitionAndANewPushFinishesTheRunningOneFirst) {
  auto buttons = LoggingViewController::make<ButtonController>("buttons", log);
  navigation->pushViewController(buttons, true);
  driver.advance(0.34);
  driver.tap(CGPointMake(150, 250));
  EXPECT_TRUE(buttons->button->sentActions().empty() && !buttons->button->isTracking());
  EXPECT_EQ(driver.touchedView(), nullptr);
  log.clear();
  navigation->pushViewController(detail, true);
  // The running push ends first with all its did calls and buttons' didMoveTo; only then does
  // buttons, now covered, get willDisappear.
  EXPECT_EQ(log, (Log{"container didDisappear", "page didDisappear", "buttons didAppear",
                      "buttons didMoveTo UINavigationController", "detail willMoveTo UINavigationController",
                      "buttons willDisappear", "detail willAppear"}));
  driver.advance(0.35);
  navigation->popViewControllerAnimated(false);
  driver.runPendingWork();
  // The target is added only after the views rest, so the single action counted comes from the
  // second tap.
  buttons->button->addTarget(buttons, UIControlAction("tapped", [](const auto&, const auto&) {}),
                             UIControlEventTouchUpInside);
  driver.tap(CGPointMake(150, 250));
  EXPECT_EQ(buttons->button->sentActions().size(), 1u) << "touches arrive again once the views rest";
}

// A navigation controller in no window changes its stack, even on an animated push, without
// loading views, transitioning or sending appearance calls.
TEST_F(NavigationControllerTest, OutsideAWindowOnlyTheStackChanges) {
  Log quiet;
  auto root = LoggingViewController::make("root", quiet);
  auto pushed = LoggingViewController::make("pushed", quiet);
  auto loose = ::make<UINavigationController>(&UINavigationController::initWithRootViewController, root);
  // This drops the entries root logged while the stack was made.
  quiet.clear();
  loose->pushViewController(pushed, true);
  EXPECT_EQ(loose->viewControllers(), (std::vector<std::shared_ptr<UIViewController>>{root, pushed}));
  EXPECT_FALSE(pushed->isViewLoaded());
  EXPECT_FALSE(loose->isTransitioning());
  EXPECT_EQ(loose->popViewControllerAnimated(true), pushed);
  EXPECT_EQ(quiet, (Log{"pushed willMoveTo UINavigationController", "pushed didMoveTo UINavigationController",
                        "pushed willMoveTo nil", "pushed didMoveTo nil"}))
      << "containment only, no appearance";
  // By now the stack is root alone. A null controller and the root itself are both ignored, so one
  // controller remains.
  loose->pushViewController(nullptr, false);
  loose->pushViewController(root, false);
  EXPECT_EQ(loose->viewControllers().size(), 1u) << "nothing, or a controller already there, is not pushed";
}

// One automatic-inset case. arrange places the scroll view for the controller, and the expected
// values are the scroll view's top inset and vertical offset after the pushes.
struct InsetCase {
  const char* name;
  std::function<void(const std::shared_ptr<UIViewController>&, const std::shared_ptr<UIScrollView>&)> arrange;
  CGFloat expectedTop;
  CGFloat expectedOffsetY;
};

class AutomaticInset : public NavigationControllerTest, public ::testing::WithParamInterface<InsetCase> {};

// The 2000-high content is taller than the 500-high frame. 64 is the bar's bottom edge, 20 + 44.
// Popping and pushing again checks that it is added only once.
TEST_P(AutomaticInset, TheFirstScrollViewGetsTheBarsHeightOnce) {
  auto controller = make("scrolling");
  auto scrollView = ::make<UIScrollView>(&UIScrollView::initWithFrame, CGRectMake(0, 0, 320, 500));
  scrollView->setContentSize(CGSizeMake(320, 2000));
  GetParam().arrange(controller, scrollView);
  for (int time = 0; time < 2; ++time) {  // pushed, popped and pushed again
    navigation->pushViewController(controller, false);
    driver.runPendingWork();
    // Only the first round pops, so after the second push the controller stays shown.
    if (time == 0) navigation->popViewControllerAnimated(false);
    driver.runPendingWork();
  }
  EXPECT_EQ(scrollView->contentInset().top, GetParam().expectedTop);
  EXPECT_EQ(scrollView->contentOffset().y, GetParam().expectedOffsetY);
}

// The scroll view becomes the controller's view itself.
void asView(const std::shared_ptr<UIViewController>& c, const std::shared_ptr<UIScrollView>& s) { c->setView(s); }
// The scroll view becomes the first subview of the controller's loaded view.
void asFirstSubview(const std::shared_ptr<UIViewController>& c, const std::shared_ptr<UIScrollView>& s) {
  c->view()->addSubview(s);
}

INSTANTIATE_TEST_SUITE_P(Cases, AutomaticInset,
                         ::testing::Values(InsetCase{"TheViewItself", asView, 64, -64},
                                           InsetCase{"TheFirstSubview", asFirstSubview, 64, -64},
                                           InsetCase{"TheSecondSubview",
                                                     [](const auto& c, const auto& s) {
                                                       // A plain view placed first takes the first-subview
                                                       // slot, so the scroll view after it gets no inset.
                                                       auto first = ::make<UIView>(&UIView::initWithFrame, CGRectZero);
                                                       c->view()->addSubview(first);
                                                       c->view()->addSubview(s);
                                                     },
                                                     0, 0},
                                           InsetCase{"FlagOff",
                                                     [](const auto& c, const auto& s) {
                                                       // With adjustment turned off, nothing is added.
                                                       c->setAutomaticallyAdjustsScrollViewInsets(false);
                                                       asView(c, s);
                                                     },
                                                     0, 0},
                                           InsetCase{"TopEdgeNotExtended",
                                                     [](const auto& c, const auto& s) {
                                                       // The view does not extend under the top edge, so no
                                                       // top inset is added.
                                                       c->setEdgesForExtendedLayout(UIRectEdgeBottom);
                                                       asView(c, s);
                                                     },
                                                     0, 0},
                                           InsetCase{"OwnInsetKept",
                                                     [](const auto& c, const auto& s) {
                                                       // An existing inset of 10 is kept and added to: 10 +
                                                       // 64 = 74. The offset of -10, at the top of the
                                                       // content, moves to -74.
                                                       s->setContentInset(UIEdgeInsetsMake(10, 0, 0, 0));
                                                       s->setContentOffset(CGPointMake(0, -10));
                                                       asView(c, s);
                                                     },
                                                     74, -74},
                                           InsetCase{"ScrolledOffsetStays",
                                                     [](const auto& c, const auto& s) {
                                                       // An offset of 30 is scrolled away from the top, so
                                                       // it is left alone while the inset still becomes 64.
                                                       s->setContentOffset(CGPointMake(0, 30));
                                                       asView(c, s);
                                                     },
                                                     64, 30}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// With a non-translucent bar the top inset stays 0, checked straight after the push.
TEST_F(NavigationControllerTest, AnOpaqueBarAddsNoInset) {
  navigation->navigationBar()->setTranslucent(false);
  auto controller = make("scrolling");
  auto scrollView = ::make<UIScrollView>(&UIScrollView::initWithFrame, CGRectMake(0, 0, 320, 500));
  controller->setView(scrollView);
  navigation->pushViewController(controller, false);
  EXPECT_EQ(scrollView->contentInset().top, 0);
}

struct BackTitleCase {
  const char* name;
  std::function<void(UINavigationItem&)> arrange;
  std::string expected;
};

class BackButtonTitle : public NavigationControllerTest, public ::testing::WithParamInterface<BackTitleCase> {};

// The arrangement changes the container's item. After the push detail covers it, and the back
// button carries that item's name in the bar's tint.
TEST_P(BackButtonTitle, NamesTheCoveredItem) {
  GetParam().arrange(*container->navigationItem());
  EXPECT_FALSE(navigation->navigationBar()->backButton()) << "nothing to go back to";
  navigation->pushViewController(detail, false);
  const auto& back = navigation->navigationBar()->backButton();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->title(), GetParam().expected);
  EXPECT_EQ(back->tintColor(), navigation->navigationBar()->tintColor());
}

// Makes a plain item with the given title; the other arguments are left empty.
std::shared_ptr<UIBarButtonItem> backItemTitled(const std::optional<std::string>& title) {
  return ::make<UIBarButtonItem>(&UIBarButtonItem::initWithTitle, title, UIBarButtonItemStyle::Plain, {}, std::nullopt);
}

// The back item's title wins over the item's title even when it is empty. Without a back item the
// item's title is used, and with neither the title is Back.
INSTANTIATE_TEST_SUITE_P(Cases, BackButtonTitle,
                         ::testing::Values(BackTitleCase{"BackItemTitle",
                                                         [](UINavigationItem& item) {
                                                           item.setTitle("Home");
                                                           item.setBackBarButtonItem(backItemTitled("Up"));
                                                         },
                                                         "Up"},
                                           BackTitleCase{"EmptyBackItemTitle",
                                                         [](UINavigationItem& item) {
                                                           item.setTitle("Home");
                                                           item.setBackBarButtonItem(backItemTitled(""));
                                                         },
                                                         ""},
                                           BackTitleCase{"ItemTitle",
                                                         [](UINavigationItem& item) { item.setTitle("Home"); }, "Home"},
                                           BackTitleCase{"Neither", [](UINavigationItem&) {}, "Back"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(NavigationControllerTest, TheBarCentresTheTitleViewAndSetsTheRightViewInFromTheEdge) {
  auto titleView = ::make<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, 120, 30));
  auto rightView = ::make<UIView>(&UIView::initWithFrame, CGRectMake(256, 7, 40, 28));
  auto right = ::make<UIBarButtonItem>(&UIBarButtonItem::initWithCustomView, rightView);
  detail->navigationItem()->setTitle("hidden by the view");
  detail->navigationItem()->setTitleView(titleView);
  detail->navigationItem()->setRightBarButtonItem(right);
  navigation->pushViewController(detail, false);
  const auto& bar = navigation->navigationBar();
  EXPECT_EQ(titleView->superview(), bar);
  // Centred in the bar: x = (320 - 120) / 2 = 100 and y = (44 - 30) / 2 = 7.
  EXPECT_EQ(titleView->frame(), CGRectMake(100, 7, 120, 30));
  // A title view hides the text label even though a title is set.
  EXPECT_TRUE(bar->titleLabel()->isHidden());
  EXPECT_EQ(rightView->superview(), bar);
  // The view's own 256,7 origin is replaced: x = 320 - 16 - 40 = 264 and y = (44 - 28) / 2 = 8.
  EXPECT_EQ(rightView->frame(), CGRectMake(320 - 16 - 40, 8, 40, 28));
  driver.runPendingWork();
  navigation->popViewControllerAnimated(false);
  EXPECT_FALSE(titleView->superview()) << "the covered item's views leave the bar";
  EXPECT_FALSE(rightView->superview());
  container->navigationItem()->setTitle("Home");
  // Pushing and popping another controller after naming the container brings the label back,
  // visible, with the container's title.
  navigation->pushViewController(make("titled"), false);
  navigation->popViewControllerAnimated(false);
  EXPECT_FALSE(bar->titleLabel()->isHidden());
  EXPECT_EQ(bar->titleLabel()->text(), "Home");
}

// Sets its right item while its view loads, as screens do in viewDidLoad.
class RightItemController : public LoggingViewController {
 public:
  // The right item exists only once the view has loaded, which here happens during the push.
  void viewDidLoad() override {
    auto button = ::make<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, 30, 20));
    auto item = ::make<UIBarButtonItem>(&UIBarButtonItem::initWithCustomView, button);
    navigationItem()->setRightBarButtonItem(item);
  }
};

// The bar follows the shown item and the covered one while they show: a right item set during the
// push, a new title, and a new title on the covered item that renames the back button.
TEST_F(NavigationControllerTest, TheBarFollowsItemsChangedWhileTheyShow) {
  auto screen = LoggingViewController::make<RightItemController>("screen", log);
  navigation->pushViewController(screen, false);
  const auto& bar = navigation->navigationBar();
  auto right = screen->navigationItem()->rightBarButtonItem()->customView();
  EXPECT_EQ(right->superview(), bar) << "set in viewDidLoad, during the push";
  screen->navigationItem()->setTitle("Later");
  EXPECT_EQ(bar->titleLabel()->text(), "Later");
  container->navigationItem()->setTitle("Home");
  EXPECT_EQ(bar->backButton()->title(), "Home") << "the covered item names the back button";
  driver.runPendingWork();
  navigation->popViewControllerAnimated(false);
  screen->navigationItem()->setTitle("Gone");
  EXPECT_EQ(bar->titleLabel()->text(), "Home") << "an item no longer shown is not followed";
}

// tapBackButton reports whether there was a back button to tap. The tap pops with animation and
// the top changes at once; 0.35 s later the whole pop sequence is logged and the root shows no
// back button.
TEST_F(NavigationControllerTest, TheBackButtonPopsAnimated) {
  EXPECT_FALSE(driver.tapBackButton()) << "no back button on the root";
  navigation->pushViewController(detail, false);
  driver.runPendingWork();
  log.clear();
  EXPECT_TRUE(driver.tapBackButton());
  EXPECT_EQ(navigation->topViewController(), container);
  EXPECT_TRUE(navigation->isTransitioning()) << "animated";
  driver.advance(0.35);
  EXPECT_EQ(log, (Log{"detail willMoveTo nil", "detail didMoveTo nil", "detail willDisappear", "container willAppear",
                      "page willAppear", "detail didDisappear", "container didAppear", "page didAppear"}));
  EXPECT_FALSE(navigation->navigationBar()->backButton());
}

}  // namespace
