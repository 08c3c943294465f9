// The banner across the application's screens, from the real start-up: after
// each step a person takes, how many banners the first window holds and how
// many have been made.

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/services/AdBannerView.h"
#include "platform/services/StatusOverlay.h"
#include "platform/uikit/controls/UIButton.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/views/UIApplication.h"
#include "platform/uikit/views/UIApplicationMain.h"
#include "platform/uikit/views/UIWindow.h"
#include "screens/apps/VXRecommendAppViewController.h"
#include "screens/home/VXIndexView.h"
#include "screens/home/VXIndexViewController.h"
#include "screens/more/VXSettingView.h"
#include "screens/more/VXSettingViewController.h"
#include "screens/results/VXResultSwitchViewController.h"
#include "screens/results/VXResultView.h"
#include "screens/results/VXResultViewController.h"
#include "screens/root/VXIndexSwitchViewController.h"
#include "screens/root/VXTabSwitchView.h"
#include "screens/shell/AppDelegate.h"
#include "screens/web/VXWebViewController.h"
#include "tests/support/BannerProbe.h"
#include "tests/support/LocalSampleEndpoint.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/UIDriver.h"
#include "toolkit/controllers/VXNavigationController.h"
#include "toolkit/controls/VXSearchBar.h"
#include "toolkit/pull-table/DragListView.h"

namespace {

struct Scenario {
  const char* name;
  CGFloat screenHeight;
  std::vector<std::string> sequence;  // "step: banners on the first window/banners made"
};

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

// The application launched on a screen of the scenario's height, with both
// endpoints on loopback; other hosts go to a proxy where nothing listens.
class BannerPolicyTest : public PlatformTest, public ::testing::WithParamInterface<Scenario> {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    UIScreen::mainScreen().setBoundsForTesting(CGRectMake(0, 0, 320, GetParam().screenHeight));
  }

  // Lets the moves, the loads and the banner's ad end, then notes the step.
  void note(const std::string& step) {
    ASSERT_TRUE(runUntil([&] { return !loading(); }));
    driver.advance(StatusOverlay::kErrorDuration + 1);
    record.push_back(bannerState(step));
  }

  // Whether the screen on top still waits for the network: a result page
  // refreshing, or a loading display up (its mask would take the next tap).
  bool loading() const {
    if (StatusOverlay::isVisible() && StatusOverlay::sharedInstance()->kind() == StatusOverlayKind::Status) return true;
    auto results = std::dynamic_pointer_cast<VXResultSwitchViewController>(navigation->viewControllers().back());
    if (!results) return false;
    for (const auto& [index, page] : results->vcCache()) {
      if (page->mainView()->detailTableView()->pullTableIsRefreshing()) return true;
    }
    return false;
  }

  std::shared_ptr<VXIndexSwitchViewController> container() const {
    return std::dynamic_pointer_cast<VXIndexSwitchViewController>(navigation->viewControllers().front());
  }

  bool tapMoreRow(const NSIndexPath& row) {
    return driver.tapRow(container()->settingVC()->mainView()->detailTableView(), row);
  }

  LocalSampleEndpoint endpoint;
  std::shared_ptr<VXNavigationController> navigation;
  UIDriver driver;
  std::vector<std::string> record;
};

TEST_P(BannerPolicyTest, FollowsTheScreensAPersonVisits) {
  auto delegate = std::dynamic_pointer_cast<AppDelegate>(UIApplicationLaunch("AppDelegate"));
  ASSERT_TRUE(delegate);
  navigation = std::dynamic_pointer_cast<VXNavigationController>(delegate->window()->rootViewController());
  ASSERT_TRUE(navigation);
  note("launched");

  auto home = container()->indexVC()->indexView();
  ASSERT_TRUE(driver.tapView(home->keyWorldTextField()));
  ASSERT_TRUE(driver.type("电影"));
  ASSERT_TRUE(driver.tapView(home->searchBtn()));
  note("search pushed");
  ASSERT_TRUE(driver.tapBackButton());
  note("search popped");

  ASSERT_TRUE(driver.tapView(container()->tabSwitchView()->settingBtn()));
  note("more page");
  ASSERT_TRUE(tapMoreRow({0, 0}));
  ASSERT_TRUE(std::dynamic_pointer_cast<VXRecommendAppViewController>(navigation->viewControllers().back()));
  note("apps pushed");
  ASSERT_TRUE(driver.tapBackButton());
  note("apps popped");
  ASSERT_TRUE(tapMoreRow({1, 0}));
  ASSERT_TRUE(std::dynamic_pointer_cast<VXWebViewController>(navigation->viewControllers().back()));
  note("disclaimer pushed");
  ASSERT_TRUE(driver.tapBackButton());
  note("disclaimer popped");

  ASSERT_TRUE(driver.tapView(container()->tabSwitchView()->indexBtn()));
  note("home page");
  ASSERT_TRUE(driver.tapView(home->searchBtn()));
  note("search pushed");
  auto results = std::dynamic_pointer_cast<VXResultSwitchViewController>(navigation->viewControllers().back());
  ASSERT_TRUE(results);
  ASSERT_TRUE(driver.tapRow(results->vcCache().at(0)->mainView()->detailTableView(), {0, 0}));
  ASSERT_TRUE(std::dynamic_pointer_cast<VXWebViewController>(navigation->viewControllers().back()));
  note("web page pushed");
  ASSERT_TRUE(driver.tapBackButton());
  note("web page popped");
  ASSERT_TRUE(driver.tapBackButton());
  note("search popped");

  EXPECT_EQ(record, GetParam().sequence);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, BannerPolicyTest,
    ::testing::Values(
        // The root container shows a banner as it appears and removes it as
        // a screen covers it; nothing else touches the banner.
        Scenario{"Small480",
                 480,
                 {"launched: 1/1", "search pushed: 0/1", "search popped: 1/2", "more page: 1/2", "apps pushed: 0/2",
                  "apps popped: 1/3", "disclaimer pushed: 0/3", "disclaimer popped: 1/4", "home page: 1/4",
                  "search pushed: 0/4", "web page pushed: 0/4", "web page popped: 0/4", "search popped: 1/5"}},
        // The banner made at start-up stays, except under the web page, which
        // removes it and shows a new one as it leaves.
        Scenario{"Tall568",
                 568,
                 {"launched: 1/1", "search pushed: 1/1", "search popped: 1/1", "more page: 1/1", "apps pushed: 1/1",
                  "apps popped: 1/1", "disclaimer pushed: 0/1", "disclaimer popped: 1/2", "home page: 1/2",
                  "search pushed: 1/2", "web page pushed: 0/2", "web page popped: 1/3", "search popped: 1/3"}}),
    [](const auto& item) { return std::string(item.param.name); });

}  // namespace
