/*
 * Tests how VXBaseViewController sets itself up and finds its main view. The initialiser runs
 * loadSetting before any view exists and fixes the layout flags. Loading the view runs
 * viewDidLoad, which adds the main view and then runs loadUI and loadTarget. The main view is an
 * instance of the view class named like the controller with every "Controller" removed, and it
 * fills the controller's view. It is made once, and when no such class exists, a later read looks
 * for it again.
 */
#include "toolkit/controllers/VXBaseViewController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/NSClass.h"
#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/views/UIView.h"
#include "tests/support/PlatformTest.h"

namespace {

// Adds nothing; each test's clean state comes from PlatformTest's reset.
class VXBaseViewControllerTest : public PlatformTest {};

// The view class that both probe controllers' names lead to.
class ProbeView : public UIView {
 public:
  NS_DECLARE_CLASS(ProbeView)
};
NS_DEFINE_CLASS(ProbeView, UIView);

// Writes down the hooks in order, with what held when each ran.
class ProbeViewController : public VXBaseViewController {
 public:
  NS_DECLARE_CLASS(ProbeViewController)

  void loadSetting() override { heard.push_back(isViewLoaded() ? "loadSetting with a view" : "loadSetting"); }
  // Records before forwarding, so the hooks the base viewDidLoad runs land after "viewDidLoad" in
  // the list.
  void viewDidLoad() override {
    heard.push_back("viewDidLoad");
    VXBaseViewController::viewDidLoad();
  }
  // Records whether the main view is already a subview of view(), which shows viewDidLoad adds it
  // before loadUI runs.
  void loadUI() override { heard.push_back(mainViewInPlace() ? "loadUI" : "loadUI without the main view"); }
  void loadTarget() override { heard.push_back("loadTarget"); }

  // True only when a main view exists and its superview is this controller's view.
  bool mainViewInPlace() {
    auto main = mainView();
    return main && main->superview() == view();
  }

  // Hook names in the order they ran.
  std::vector<std::string> heard;
};
NS_DEFINE_CLASS(ProbeViewController, VXBaseViewController);

// Its name minus every "Controller" is "ProbeView" too.
class ProbeControllerViewController : public VXBaseViewController {
 public:
  NS_DECLARE_CLASS(ProbeControllerViewController)
};
NS_DEFINE_CLASS(ProbeControllerViewController, VXBaseViewController);

// No "LonelyView" class exists until a test registers one.
class LonelyViewController : public VXBaseViewController {
 public:
  NS_DECLARE_CLASS(LonelyViewController)
};
NS_DEFINE_CLASS(LonelyViewController, VXBaseViewController);

// Only loadSetting runs at init. Reading view() fires the rest, in order. The initialiser also
// sets the layout flags: extend under the top edge only, not under opaque bars, adjust scroll
// insets, and hide the bottom bar on push.
TEST_F(VXBaseViewControllerTest, InitialiserFixesTheLayoutSettingsAndHooksRunInOrder) {
  auto controller = make<ProbeViewController>(&ProbeViewController::init);
  EXPECT_EQ(controller->heard, (std::vector<std::string>{"loadSetting"})) << "before the view exists";
  EXPECT_FALSE(controller->extendedLayoutIncludesOpaqueBars());
  EXPECT_EQ(controller->edgesForExtendedLayout(), UIRectEdgeTop);
  EXPECT_FALSE(controller->modalPresentationCapturesStatusBarAppearance());
  EXPECT_TRUE(controller->automaticallyAdjustsScrollViewInsets());
  EXPECT_TRUE(controller->hidesBottomBarWhenPushed());
  // Read only for its side effect: it loads the view and fires the remaining hooks.
  controller->view();
  EXPECT_EQ(controller->heard, (std::vector<std::string>{"loadSetting", "viewDidLoad", "loadUI", "loadTarget"}));
}

// name becomes the parameterised test's suffix; make builds a fresh controller for each run.
struct MainViewCase {
  const char* name;
  std::function<std::shared_ptr<VXBaseViewController>()> make;
};

class MainViewByName : public VXBaseViewControllerTest, public ::testing::WithParamInterface<MainViewCase> {};

// Both controllers must resolve to ProbeView. "ProbeControllerViewController" only reaches
// "ProbeView" if every "Controller" is removed, not just the trailing one.
TEST_P(MainViewByName, IsTheViewClassNamedAfterTheControllerAtFullSize) {
  auto controller = GetParam().make();
  const auto& view = controller->view();
  auto main = controller->mainView();
  ASSERT_TRUE(main);
  EXPECT_EQ(main->className(), "ProbeView");
  EXPECT_EQ(controller->mainView(), main) << "made once";
  EXPECT_EQ(main->superview(), view);
  // The main view sits at the origin and matches the controller's view in size, which is 320 by
  // 548 under the fixture's default screen.
  EXPECT_EQ(main->frame(), CGRectMake(0, 0, view->frame().size.width, view->frame().size.height));
  EXPECT_EQ(main->frame().size, CGSizeMake(320, 548));
}

// The last argument turns each case's name into the test's suffix, e.g.
// Names/MainViewByName.IsTheViewClassNamedAfterTheControllerAtFullSize/ProbeViewController.
INSTANTIATE_TEST_SUITE_P(
    Names, MainViewByName,
    ::testing::Values(
        MainViewCase{"ProbeViewController", [] { return make<ProbeViewController>(&ProbeViewController::init); }},
        MainViewCase{"ProbeControllerViewController",
                     [] { return make<ProbeControllerViewController>(&ProbeControllerViewController::init); }}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Reading mainView() first must still leave exactly one subview, and it must be the same object
// returned, not a second lookup's.
TEST_F(VXBaseViewControllerTest, AMainViewReadBeforeTheViewLoadsIsTheOneAdded) {
  auto controller = make<ProbeViewController>(&ProbeViewController::init);
  auto main = controller->mainView();  // loads the view, whose viewDidLoad adds the main view
  EXPECT_EQ(controller->view()->subviews(), (std::vector<std::shared_ptr<UIView>>{main}));
}

// With no LonelyView class, the view loads with no subviews and mainView() is null. That null is
// not kept, so once the class is registered, a read makes one.
TEST_F(VXBaseViewControllerTest, WithoutTheClassThereIsNoMainViewAndALaterReadLooksAgain) {
  auto controller = make<LonelyViewController>(&LonelyViewController::init);
  EXPECT_TRUE(controller->view()->subviews().empty());
  EXPECT_FALSE(controller->mainView());
  // Static because the registry is handed this object's address. Its factory builds a ProbeView
  // under the name "LonelyView".
  static const NSClass kLonelyView("LonelyView", UIView::staticClass(), NSClass::factoryFor<ProbeView>());
  NSClassRegistry::registerClass(&kLonelyView);
  auto main = controller->mainView();
  ASSERT_TRUE(main);
  // A main view made after the view has loaded still gets the full 320 by 548 frame.
  EXPECT_EQ(main->frame(), CGRectMake(0, 0, 320, 548));
  EXPECT_FALSE(main->superview()) << "only viewDidLoad adds it";
  auto replacement = make<UIView>(&UIView::initWithFrame, CGRectZero);
  // setMainView replaces the kept view outright; the getter then returns it without a new lookup.
  controller->setMainView(replacement);
  EXPECT_EQ(controller->mainView(), replacement);
}

}  // namespace
