/*
 * Tests the shared ad controller: showing and removing the banner on the key window, placing it
 * once an ad is received, how each delegate callback logs and records analytics, the parameters
 * the banner is made with, and which controller presents for it. SetUp sends every NSLog line into
 * `logged`, stamping it with the number of analytics events recorded so far, so tests can check
 * whether a line came before or after an event. Table-driven tests call resetProcessState for each
 * case, so each case starts with a new shared controller.
 */
#include "screens/common/VXAdsController.h"

#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/NSLog.h"
#include "platform/foundation/ProcessState.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/uikit/controllers/UINavigationController.h"
#include "platform/uikit/controllers/UIViewController.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/views/UIView.h"
#include "platform/uikit/views/UIWindow.h"
#include "screens/common/VXAnalyticsKeys.h"
#include "tests/support/AnalyticsRecordProbe.h"
#include "tests/support/BannerProbe.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/ScreenWindow.h"
#include "tests/support/UIDriver.h"

namespace {

using Role = AdBannerRole;

// A log line with the number of analytics events recorded before it.
struct LoggedLine {
  std::string text;
  std::size_t eventsBefore;
  // Defaulted equality lets whole vectors of lines be compared at once.
  bool operator==(const LoggedLine&) const = default;
};

class VXAdsControllerTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // The event count is taken when the line is logged, which is what the ordering checks rely on.
    NSLogSetSink([this](const std::string& entry) { logged.push_back({entry, analyticsEvents().size()}); });
  }

  // A key, visible window over a screen of the given size.
  void makeWindow(CGFloat width, CGFloat height) {
    // The screen size is set before the window is made.
    UIScreen::mainScreen().setBoundsForTesting(CGRectMake(0, 0, width, height));
    window = makeKeyScreenWindow();
  }

  static std::shared_ptr<VXAdsController> controller() { return VXAdsController::shareController(); }

  std::shared_ptr<UIWindow> window;
  std::vector<LoggedLine> logged;
  UIDriver driver;
};

struct PlacementCase {
  const char* name;
  CGSize screen;
  std::optional<CGSize> banner;  // the stand-in's own size when absent
  CGRect expected;
};

TEST_F(VXAdsControllerTest, AReceivedAdIsCentredWithItsTopFiftyPointsAboveTheBottomKeepingItsSize) {
  // Placement rule: x = (screen width − banner width) / 2 and y = screen height − 50. For example,
  // 375×667 with a 320-wide banner gives (27.5, 617); a 90-tall banner on a 568-tall screen sits
  // at 518 and reaches 40 points past the bottom.
  const PlacementCase cases[] = {
      {"3.5-inch", {320, 480}, std::nullopt, CGRectMake(0, 430, 320, 50)},
      {"4-inch", {320, 568}, std::nullopt, CGRectMake(0, 518, 320, 50)},
      {"narrower banner", {320, 480}, CGSize{300, 50}, CGRectMake(10, 430, 300, 50)},
      {"taller banner reaches below", {320, 568}, CGSize{320, 90}, CGRectMake(0, 518, 320, 90)},
      {"wider screen", {375, 667}, std::nullopt, CGRectMake(27.5, 617, 320, 50)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh shared controller and no banners.
    resetProcessState();
    makeWindow(c.screen.width, c.screen.height);
    VXAdsController::showAdsBanner();
    auto banner = controller()->bannerView();
    // An odd origin at (3, 7) shows that placement replaces the origin while keeping the size.
    if (c.banner) banner->setFrame(CGRectMake(3, 7, c.banner->width, c.banner->height));
    CGRect before = banner->frame();
    // Half the request duration is not enough for the ad to arrive.
    driver.advance(AdBannerView::kRequestDuration / 2);
    EXPECT_EQ(banner->frame(), before);  // nothing moves it before its ad
    driver.advance(AdBannerView::kRequestDuration / 2);
    EXPECT_EQ(banner->frame(), c.expected);
  }
}

TEST_F(VXAdsControllerTest, EveryReceivedAdRecordsItsEventFirstAndPlacesTheBannerAgain) {
  makeWindow(320, 480);
  VXAdsController::showAdsBanner();
  auto banner = controller()->bannerView();
  driver.advance(AdBannerView::kRequestDuration);
  EXPECT_EQ(analyticsEvents(), std::vector<std::string>{"01-01"});

  // Moved away so the check below can see the refreshed ad put it back.
  banner->setFrame(CGRectMake(0, 0, 320, 50));
  logged.clear();
  driver.advance(AdBannerView::kRefreshInterval);  // the stand-in refreshes its ad
  EXPECT_EQ(analyticsEvents(), (std::vector<std::string>{"01-01", "01-01"}));
  EXPECT_EQ(banner->frame(), CGRectMake(0, 430, 320, 50));
  // The frame it had when the ad came is logged, after the event.
  EXPECT_EQ(logged,
            (std::vector<LoggedLine>{{"广告开始请求回调", 1}, {"{{0, 0}, {320, 50}}", 2}, {"广告接收成功回调", 2}}));
}

struct CallbackCase {
  Role role;
  std::vector<LoggedLine> logged;
  std::vector<std::string> events;
  std::optional<bool> answer;
};

TEST_F(VXAdsControllerTest, CallbacksLogTheirLinesAndOnlyAClickRecordsAnEventBeforeItsLine) {
  // Every line is logged with 0 events before it except the click's, which has 1, so the click
  // records its event first. Presenting and sharing log nothing, and only the download alert
  // returns an answer, false.
  const CallbackCase cases[] = {
      {Role::PresentingController, {}, {}, std::nullopt},
      {Role::RequestStarted, {{"广告开始请求回调", 0}}, {}, std::nullopt},
      {Role::ReceiveFailed, {{"广告接收失败回调", 0}}, {}, std::nullopt},
      {Role::Clicked, {{"点击广告回调", 1}}, {"01-02"}, std::nullopt},
      {Role::Closed, {{"广告关闭回调", 0}}, {}, std::nullopt},
      {Role::BrowserWillShow, {{"浏览器将要展示", 0}}, {}, std::nullopt},
      {Role::BrowserDidShow, {{"浏览器已经展示", 0}}, {}, std::nullopt},
      {Role::BrowserWillClose, {{"浏览器将要关闭", 0}}, {}, std::nullopt},
      {Role::BrowserDidClose, {{"浏览器已经关闭", 0}}, {}, std::nullopt},
      {Role::DownloadAlert, {}, {}, false},
      {Role::ShareFromBrowser, {}, {}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.role));
    resetProcessState();
    makeWindow(320, 568);
    VXAdsController::showAdsBanner();
    driver.advance(AdBannerView::kRequestDuration);
    auto banner = controller()->bannerView();
    CGRect placed = banner->frame();
    auto eventsBefore = analyticsEvents();
    logged.clear();

    EXPECT_EQ(banner->report(c.role), c.answer);
    auto all = analyticsEvents();
    // Keeps only the events recorded by this callback.
    std::vector<std::string> events(all.begin() + static_cast<std::ptrdiff_t>(eventsBefore.size()), all.end());
    EXPECT_EQ(events, c.events);
    // Rebases each line's count on this case's starting events, so the table can list counts from
    // 0.
    for (auto& line : logged) line.eventsBefore -= eventsBefore.size();
    EXPECT_EQ(logged, c.logged);
    EXPECT_EQ(banner->frame(), placed);  // only a received ad moves it
  }
}

TEST_F(VXAdsControllerTest, ATapOnThePlacedBannerRecordsAClick) {
  makeWindow(320, 480);
  VXAdsController::showAdsBanner();
  driver.advance(AdBannerView::kRequestDuration);
  // On a 480-point screen the banner spans y 430 to 480, so (160, 455) falls inside it.
  ASSERT_TRUE(driver.tap(CGPointMake(160, 455)));
  EXPECT_EQ(analyticsEvents(), (std::vector<std::string>{"01-01", "01-02"}));
}

TEST_F(VXAdsControllerTest, TheBannerIsMadeWithTheApplicationsKeyAndTypesAndTheControllerAsDelegate) {
  makeWindow(320, 568);
  VXAdsController::showAdsBanner();
  ASSERT_EQ(AdBannerView::constructions().size(), 1u);
  const auto& made = AdBannerView::constructions()[0];
  // Both checks test only the shape of the keys: 32 and 24 lowercase hex digits.
  EXPECT_TRUE(std::regex_match(made.appKey, std::regex("[0-9a-f]{32}")));
  EXPECT_TRUE(std::regex_match(std::string(VXAnalyticsKeys::kAppKey), std::regex("[0-9a-f]{24}")));
  EXPECT_EQ(made.adType, AdBannerAdType::Banner);
  EXPECT_EQ(made.positionType, AdBannerPositionType::Custom);
  // The construction record holds the banner weakly, and it must be the controller's own banner.
  EXPECT_EQ(made.banner.lock(), controller()->bannerView());
  EXPECT_EQ(controller()->bannerView()->delegate(), controller());
}

struct SequenceCase {
  std::vector<const char*> steps;  // "show" or "remove"
  std::size_t bannersMade;
  bool onWindow;
};

TEST_F(VXAdsControllerTest, ShowsAndRemovesMakeABannerOnlyWhenShowingWithoutOne) {
  // A banner is made only when show runs with none on the window. In the last sequence, the first
  // show makes one, the remove drops it, the next show makes a second, the repeat show reuses it,
  // and the final show after a remove makes a third.
  const SequenceCase cases[] = {
      {{"show"}, 1, true},
      {{"show", "show"}, 1, true},
      {{"show", "remove"}, 1, false},
      {{"show", "remove", "show"}, 2, true},
      {{"remove"}, 0, false},
      {{"remove", "remove", "show"}, 1, true},
      {{"show", "remove", "remove"}, 1, false},
      {{"show", "remove", "show", "show", "remove", "show"}, 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::vector<std::string>(c.steps.begin(), c.steps.end())));
    resetProcessState();
    makeWindow(320, 480);
    std::vector<std::shared_ptr<AdBannerView>> shown;
    // Copied into std::string so the step can be compared with string literals.
    for (const std::string step : c.steps) {
      if (step == "show") {
        VXAdsController::showAdsBanner();
        // The banner just shown is the last banner on the window.
        shown.push_back(bannersOn(window).back());
      } else {
        VXAdsController::removeAdsBanner();
        EXPECT_TRUE(bannersOn(window).empty());
      }
    }
    EXPECT_EQ(AdBannerView::constructions().size(), c.bannersMade);
    EXPECT_EQ(bannersOn(window).size(), c.onWindow ? 1u : 0u);
    // Every banner but the one shown last has left the window.
    for (std::size_t i = 0; i + 1 < shown.size(); ++i) {
      // The same banner may appear more than once in shown; only banners other than the last are
      // expected off the window.
      if (shown[i] != shown.back()) {
        EXPECT_EQ(shown[i]->superview(), nullptr);
      }
    }
  }
}

TEST_F(VXAdsControllerTest, ShowingAgainBringsTheSameBannerToTheFront) {
  makeWindow(320, 568);
  VXAdsController::showAdsBanner();
  auto banner = controller()->bannerView();
  // A full-screen view added on top of the banner.
  auto cover = make<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, 320, 568));
  window->addSubview(cover);
  VXAdsController::showAdsBanner();
  // Showing again moves the existing banner to the front, above the cover, without making another.
  EXPECT_EQ(window->subviews().back(), banner);
  EXPECT_EQ(bannersOn(window).size(), 1u);
  EXPECT_EQ(AdBannerView::constructions().size(), 1u);
}

TEST_F(VXAdsControllerTest, WithoutAWindowShowingMakesNoBanner) {
  // With no key window, neither call makes a banner.
  VXAdsController::showAdsBanner();
  VXAdsController::removeAdsBanner();
  EXPECT_TRUE(AdBannerView::constructions().empty());
}

TEST_F(VXAdsControllerTest, PresentsFromTheRootControllerOfTheFirstWindow) {
  makeWindow(320, 568);
  auto banner = controller()->bannerView();
  // Before the window has a root, there is no controller to present from.
  EXPECT_EQ(controller()->viewControllerForPresentingModalView(banner), nullptr);  // no root yet

  auto home = make<UIViewController>(&UIViewController::init);
  auto navigation = make<UINavigationController>(&UINavigationController::initWithRootViewController, home);
  window->setRootViewController(navigation);
  VXAdsController::showAdsBanner();
  // A later window with a root of its own is not the first one.
  auto other = make<UIViewController>(&UIViewController::init);
  // The overlay window is created later, so it is not the first window.
  auto overlay = make<UIWindow>(&UIWindow::initWithFrame, UIScreen::mainScreen().bounds());
  overlay->setRootViewController(other);

  EXPECT_EQ(controller()->viewControllerForPresentingModalView(banner), navigation);
}

TEST_F(VXAdsControllerTest, TheProcessResetForgetsTheSharedController) {
  makeWindow(320, 480);
  auto before = VXAdsController::shareController();
  EXPECT_EQ(VXAdsController::shareController(), before);
  VXAdsController::showAdsBanner();
  resetProcessState();
  EXPECT_NE(VXAdsController::shareController(), before);  // `before` is still alive, so addresses differ
}

}  // namespace
