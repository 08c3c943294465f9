/*
 * Tests a UIViewController on plain PlatformTest. It covers a view loaded on first use and the
 * responder chain, window notices heard through the view, the weak link from view to controller,
 * and initialisation through initWithNibName. It also covers the appearance state driven by begin
 * and end calls, the forwarding of appearance to children whose views lie in the parent's view
 * tree, containment messages, memory warnings reaching controllers from a window, and the
 * navigation item's defaults. Family supplies a parent with three children, one of whose views
 * lies outside the parent's tree, so each test can see which children are reached.
 */
#include "platform/uikit/controllers/UIViewController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/scrolling/UIScrollView.h"
#include "platform/uikit/views/UIApplication.h"
#include "platform/uikit/views/UIView.h"
#include "platform/uikit/views/UIWindow.h"
#include "tests/support/LoggingViewController.h"
#include "tests/support/PlatformTest.h"

namespace {

// Adds nothing to PlatformTest.
class ViewControllerTest : public PlatformTest {};

// Writes down what it hears of its view's windows.
class RecordingController : public UIViewController {
 public:
  // A null window means the view is leaving a window; any other value means it is entering one.
  void ownedViewWillMoveToWindow(const std::shared_ptr<UIWindow>& window) override {
    heard.push_back(window ? "will enter" : "will leave");
  }
  void ownedViewDidMoveToWindow(const std::shared_ptr<UIWindow>& window) override {
    heard.push_back(window ? "did enter" : "did leave");
  }
  std::vector<std::string> heard;
};

// Makes a window the size of the whole 320 by 568 screen.
std::shared_ptr<UIWindow> makeWindow() { return make<UIWindow>(&UIWindow::initWithFrame, CGRectMake(0, 0, 320, 568)); }

TEST_F(ViewControllerTest, TheViewIsMadeOnFirstUseAndNamesItsControllerNextInTheChain) {
  auto controller = make<UIViewController>(&UIViewController::init);
  EXPECT_FALSE(controller->isViewLoaded());
  auto view = controller->view();
  ASSERT_TRUE(view);
  EXPECT_EQ(controller->view(), view) << "made once";
  auto window = makeWindow();
  window->addSubview(view);
  EXPECT_EQ(view->nextResponder(), controller);
  EXPECT_EQ(controller->nextResponder(), window) << "then the view's superview";
}

// The controller hears these through its view even though the view enters and leaves the window
// only through its container.
TEST_F(ViewControllerTest, TheControllerHearsItsViewEnterAndLeaveAWindowWhateverTheViewsClass) {
  auto controller = make<RecordingController>(&RecordingController::init);
  // A subclass with window callbacks of its own.
  auto scrollView = make<UIScrollView>(&UIScrollView::initWithFrame, CGRectMake(0, 0, 320, 400));
  controller->setView(scrollView);
  auto container = make<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, 320, 568));
  container->addSubview(scrollView);
  EXPECT_TRUE(controller->heard.empty()) << "no window yet";
  auto window = makeWindow();
  window->addSubview(container);
  container->removeFromSuperview();
  EXPECT_EQ(controller->heard, (std::vector<std::string>{"will enter", "did enter", "will leave", "did leave"}));
}

TEST_F(ViewControllerTest, AViewOutlivesNoControllerAndForgetsAReplacedOne) {
  auto view = make<UIView>(&UIView::initWithFrame, CGRectZero);
  {
    auto controller = make<UIViewController>(&UIViewController::init);
    controller->setView(view);
    EXPECT_EQ(view->owningController(), controller);
    auto other = make<UIView>(&UIView::initWithFrame, CGRectZero);
    controller->setView(other);
    EXPECT_FALSE(view->owningController());
    // Giving the first view back before the scope ends means the check below tests the weak link,
    // not the replacement.
    controller->setView(view);
  }
  EXPECT_FALSE(view->owningController()) << "held weakly";
  EXPECT_EQ(view->nextResponder(), nullptr);
}

}  // namespace

namespace {

using Log = LoggingViewController::Log;

using LoggedController = LoggingViewController;

// Records that the initialiser ran through initWithNibName and that the view
// made inside it was complete at once.
class EagerController : public UIViewController {
 public:
  NS_DECLARE_CLASS(EagerController)
  void initWithNibName(const std::optional<std::string>& nib, const std::optional<std::string>& bundle) override {
    // The base initialiser runs first, so the controller is set up before anything is logged or
    // the view is read.
    UIViewController::initWithNibName(nib, bundle);
    heard.push_back("initWithNibName");
    // Reading the view inside the initialiser loads it then and there: loadView and viewDidLoad
    // both log before view() returns.
    view();
    heard.push_back("view read");
  }
  void loadView() override {
    heard.push_back("loadView");
    UIViewController::loadView();
  }
  void viewDidLoad() override { heard.push_back("viewDidLoad"); }
  std::vector<std::string> heard;
};
NS_DEFINE_CLASS(EagerController, UIViewController);

TEST_F(ViewControllerTest, InitGoesThroughInitWithNibNameAndAViewReadThereIsLoadedAtOnce) {
  auto controller = make<EagerController>(&EagerController::init);
  EXPECT_EQ(controller->heard, (std::vector<std::string>{"initWithNibName", "loadView", "viewDidLoad", "view read"}));
  // The frame starts 20 points down and is 568 - 20 = 548 high.
  EXPECT_EQ(controller->view()->frame(), CGRectMake(0, 20, 320, 548)) << "the application frame";
  // These are the defaults of the layout and presentation flags.
  EXPECT_EQ(controller->edgesForExtendedLayout(), UIRectEdgeAll);
  EXPECT_TRUE(controller->automaticallyAdjustsScrollViewInsets());
  EXPECT_FALSE(controller->extendedLayoutIncludesOpaqueBars());
  EXPECT_FALSE(controller->modalPresentationCapturesStatusBarAppearance());
  EXPECT_FALSE(controller->hidesBottomBarWhenPushed());
}

// One step of the appearance state: begin appearing (+), begin disappearing
// (-) or end (=).
struct AppearanceCase {
  const char* name;
  const char* steps;
  Log expected;
};

class AppearanceStates : public ViewControllerTest, public ::testing::WithParamInterface<AppearanceCase> {};

TEST_P(AppearanceStates, CallbacksComeOnlyWhenTheyMoveTheStateOn) {
  Log log;
  auto controller = LoggedController::make("c", log);
  // Each character makes one call, always unanimated: '=' ends, '+' begins appearing and '-'
  // begins disappearing.
  for (const char* step = GetParam().steps; *step; ++step) {
    if (*step == '=') {
      controller->endAppearanceTransition();
    } else {
      controller->beginAppearanceTransition(*step == '+', false);
    }
  }
  EXPECT_EQ(log, GetParam().expected);
}

// A repeated begin or end in the same direction adds nothing. An end with nothing begun, or a
// disappear while hidden, gives nothing. Turning back while appearing sends willDisappear and then
// didDisappear, and never didAppear.
INSTANTIATE_TEST_SUITE_P(
    Steps, AppearanceStates,
    ::testing::Values(
        AppearanceCase{"FullCycle", "+=-=", {"c willAppear", "c didAppear", "c willDisappear", "c didDisappear"}},
        AppearanceCase{"WillTwice", "++=", {"c willAppear", "c didAppear"}},
        AppearanceCase{"DidTwice", "+==", {"c willAppear", "c didAppear"}}, AppearanceCase{"EndWithoutBegin", "=", {}},
        AppearanceCase{"DisappearWhileHidden", "-=", {}},
        AppearanceCase{"AppearWhileShown", "+=+=", {"c willAppear", "c didAppear"}},
        AppearanceCase{"TurnedBackWhileAppearing", "+-=", {"c willAppear", "c willDisappear", "c didDisappear"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A parent with three children: a and c have their views in the parent's
// view, b's view lies elsewhere.
struct Family {
  // The log is declared first, so it is built before the member initialisers that hand it to the
  // controllers run.
  Log log;
  std::shared_ptr<LoggedController> parent = LoggedController::make("parent", log);
  std::shared_ptr<LoggedController> a = LoggedController::make("a", log);
  std::shared_ptr<LoggedController> b = LoggedController::make("b", log);
  std::shared_ptr<LoggedController> c = LoggedController::make("c", log);

  Family() {
    // All three become children, but only a's and c's views enter the parent's tree.
    for (const auto& child : {a, b, c}) parent->addChildViewController(child);
    parent->view()->addSubview(a->view());
    auto holder = make<UIView>(&UIView::initWithFrame, CGRectZero);
    parent->view()->addSubview(holder);
    holder->addSubview(c->view());  // deeper in the tree still counts
    // Clearing drops what containment and view loading logged.
    log.clear();
  }
};

// The parent's own callback comes first, then a and c in child order; b is skipped because its
// view is outside the parent's tree.
TEST_F(ViewControllerTest, AParentForwardsEachStepAfterItsOwnToTheChildrenInItsViewTreeInOrder) {
  Family family;
  family.parent->beginAppearanceTransition(true, true);
  family.parent->endAppearanceTransition();
  family.parent->beginAppearanceTransition(false, true);
  family.parent->endAppearanceTransition();
  EXPECT_EQ(family.log, (Log{"parent willAppear", "a willAppear", "c willAppear", "parent didAppear", "a didAppear",
                             "c didAppear", "parent willDisappear", "a willDisappear", "c willDisappear",
                             "parent didDisappear", "a didDisappear", "c didDisappear"}));
}

TEST_F(ViewControllerTest, AWindowsOwnViewAppearsAtOnceAndHasAppearedAfterTheTurn) {
  Family family;
  auto window = makeWindow();
  window->makeKeyAndVisible();
  window->addSubview(family.parent->view());
  // Entering a visible window begins appearance at once; the did calls wait for the run loop's
  // turn.
  EXPECT_EQ(family.log, (Log{"parent willAppear", "a willAppear", "c willAppear"}));
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(family.log, (Log{"parent willAppear", "a willAppear", "c willAppear", "parent didAppear", "a didAppear",
                             "c didAppear"}));
  family.log.clear();
  // Leaving the window gives will and did together, parent first and then its children.
  family.parent->view()->removeFromSuperview();
  EXPECT_EQ(family.log, (Log{"parent willDisappear", "a willDisappear", "c willDisappear", "parent didDisappear",
                             "a didDisappear", "c didDisappear"}));
}

// One state the parent is in when b's view joins its tree, with the log expected straight away and
// after the next turn.
struct EnteringCase {
  const char* name;
  bool parentHasAppeared;  // else it is still appearing
  Log onEntering;
  Log afterParentEnds;
};

class ChildViewEnteringAWindow : public ViewControllerTest, public ::testing::WithParamInterface<EnteringCase> {};

TEST_P(ChildViewEnteringAWindow, AppearsWithItsParentAndDisappearsAtOnceWhenItLeaves) {
  Family family;
  auto window = makeWindow();
  window->addSubview(family.parent->view());
  // Running the turn lets the parent finish appearing before b's view joins.
  if (GetParam().parentHasAppeared) RunLoop::main().runUntilIdle();
  family.log.clear();
  family.parent->view()->addSubview(family.b->view());
  EXPECT_EQ(family.log, GetParam().onEntering);
  family.log.clear();
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(family.log, GetParam().afterParentEnds);
  family.log.clear();
  family.b->view()->removeFromSuperview();
  EXPECT_EQ(family.log, (Log{"b willDisappear", "b didDisappear"}));
}

// While the parent is still appearing, b only begins, and its didAppear comes with the others at
// the turn in child order a, b, c. Once the parent has appeared, b does both at once and the turn
// brings nothing.
INSTANTIATE_TEST_SUITE_P(ParentStates, ChildViewEnteringAWindow,
                         ::testing::Values(EnteringCase{"ParentAppearing",
                                                        false,
                                                        {"b willAppear"},
                                                        {"parent didAppear", "a didAppear", "b didAppear",
                                                         "c didAppear"}},
                                           EnteringCase{"ParentAppeared", true, {"b willAppear", "b didAppear"}, {}}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// stranger's view enters a shown tree, but stranger is no child of the parent, so neither entering
// nor leaving logs anything.
TEST_F(ViewControllerTest, AViewAddedWithoutContainmentGetsNothing) {
  Family family;
  auto window = makeWindow();
  window->addSubview(family.parent->view());
  RunLoop::main().runUntilIdle();
  Log log;
  auto stranger = LoggedController::make("stranger", log);
  family.parent->view()->addSubview(stranger->view());
  RunLoop::main().runUntilIdle();
  stranger->view()->removeFromSuperview();
  EXPECT_TRUE(log.empty());
}

TEST_F(ViewControllerTest, ContainmentMessagesAndAChildHasOneParentOnce) {
  Log log;
  auto first = LoggedController::make("first", log);
  auto second = LoggedController::make("second", log);
  auto child = LoggedController::make("child", log);
  first->addChildViewController(child);
  // A second add to the same parent logs nothing.
  first->addChildViewController(child);
  // Moving to another parent first logs didMoveTo nil for the old one and then willMoveTo second.
  // addChildViewController itself sends no didMoveTo.
  second->addChildViewController(child);
  EXPECT_EQ(log, (Log{"child willMoveTo first", "child didMoveTo nil", "child willMoveTo second"}));
  EXPECT_TRUE(first->childViewControllers().empty());
  ASSERT_EQ(second->childViewControllers().size(), 1u);
  EXPECT_EQ(child->parentViewController(), second);
  log.clear();
  // Removal logs only didMoveTo nil.
  child->removeFromParentViewController();
  EXPECT_EQ(log, (Log{"child didMoveTo nil"}));
  EXPECT_FALSE(child->parentViewController());
  EXPECT_TRUE(second->childViewControllers().empty());
  std::weak_ptr<LoggedController> weakParent = second;
  second->addChildViewController(child);
  // Dropping the only strong reference destroys the parent even while it has a child attached.
  second.reset();
  EXPECT_TRUE(weakParent.expired()) << "a child does not keep its parent";
  EXPECT_FALSE(child->parentViewController());
}

// The warning starts from the controller whose view is in the window and goes through children
// depth-first. b and its grandchild are reached in child order even though b's view is in no
// window. outside has a loaded view but cannot be reached, so it hears nothing.
TEST_F(ViewControllerTest, AMemoryWarningReachesEveryControllerFromTheWindowsParentsFirst) {
  Family family;
  auto grandchild = LoggedController::make("grandchild", family.log);
  family.b->addChildViewController(grandchild);  // b's view is in no window: reached through its parent
  auto window = makeWindow();
  window->addSubview(family.parent->view());
  Log elsewhere;
  auto outside = LoggedController::make("outside", elsewhere);
  outside->view();
  family.log.clear();
  UIApplication::sharedApplication()->simulateMemoryWarning();
  EXPECT_EQ(family.log, (Log{"parent memoryWarning", "a memoryWarning", "b memoryWarning", "grandchild memoryWarning",
                             "c memoryWarning"}))
      << "each once, parents before children";
  EXPECT_TRUE(elsewhere.empty()) << "not reachable from a window";
  EXPECT_TRUE(family.parent->isViewLoaded()) << "no view unloads";
}

// The item is made on first read and the same item is returned afterwards. Every field starts
// empty, and a controller on no stack has no navigation controller.
TEST_F(ViewControllerTest, TheNavigationItemIsMadeOnceAndKeepsItsValues) {
  auto controller = make<UIViewController>(&UIViewController::init);
  const auto& item = controller->navigationItem();
  ASSERT_TRUE(item);
  EXPECT_EQ(controller->navigationItem(), item);
  EXPECT_FALSE(item->title());
  EXPECT_FALSE(item->titleView());
  EXPECT_FALSE(item->backBarButtonItem());
  EXPECT_FALSE(item->rightBarButtonItem());
  EXPECT_FALSE(controller->navigationController());
}

}  // namespace
