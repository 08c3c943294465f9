/*
 * Drives the application delegate's launch through the platform launch entry and checks what it
 * leaves behind: the user-agent default, the settings table, the analytics start, the key window
 * with its navigation controller and banner, the sharing registrations and the rating prompt
 * settings. stepsTaken turns those outward signs into named steps. StartUpRecord samples them
 * whenever the settings database first opens, a service records a call or the window becomes key,
 * so a test can fix the order of the steps. Other tests cover incoming URLs, a launch by URL,
 * life-cycle events, a bundle information file without an identifier text, and the VXMain entry
 * function.
 */
#include "screens/shell/AppDelegate.h"

#include <sqlite3.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "core/VXFunction.h"
#include "core/VXSettingRecode.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/AdBannerView.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/RatingPrompt.h"
#include "platform/services/RecordWatch.h"
#include "platform/services/SharingClient.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/views/UIApplication.h"
#include "platform/uikit/views/UIApplicationMain.h"
#include "platform/uikit/views/UILabel.h"
#include "platform/uikit/views/UIWindow.h"
#include "screens/common/VXAdsController.h"
#include "screens/common/VXAnalyticsKeys.h"
#include "screens/root/VXIndexSwitchViewController.h"
#include "screens/shell/VXMain.h"
#include "screens/web/VXWebViewController.h"
#include "tests/support/PlatformTest.h"
#include "toolkit/controllers/VXNavigationController.h"
#include "toolkit/quick-setup/VXColor.h"

namespace {

using Steps = std::vector<std::string>;

// Renders a colour as lowercase rrggbb, with each channel times 255 and rounded, then "/" and the
// alpha in %g form; white gives "ffffff/1" and a null colour gives "none".
std::string hexOf(const std::shared_ptr<UIColor>& colour) {
  if (!colour) return "none";
  char text[64];
  std::snprintf(text, sizeof text, "%02x%02x%02x/%g", static_cast<int>(std::lround(colour->red() * 255)),
                static_cast<int>(std::lround(colour->green() * 255)),
                static_cast<int>(std::lround(colour->blue() * 255)), colour->alpha());
  return text;
}

// What of the start-up can be seen from outside, each step in the words of
// the sequence; steps not yet taken are left out.
Steps stepsTaken() {
  Steps steps;
  // Only the exact agent text written by the delegate counts; a missing or different value leaves
  // the step out.
  auto agent = NSUserDefaults::standardUserDefaults().stringForKey(AppDelegate::kUserAgentDefaultsKey);
  if (agent == std::string(VXWebViewController::kUserAgent)) steps.push_back("agent default");
  if (VXSettingRecode::hasInstall()) steps.push_back("settings table");
  for (const auto& call : AnalyticsClient::calls()) {
    // Start calls carry the app key as their text, so the step reads "analytics " followed by that
    // key.
    if (call.kind == AnalyticsClient::Kind::Start) steps.push_back("analytics " + call.text);
  }
  auto key = UIWindow::keyWindow();
  // Both conditions must hold; a key window that is still hidden does not yet count as this step.
  if (key && !key->isHidden()) steps.push_back("window key and visible");
  for (const auto& call : SharingClient::calls()) {
    if (call.kind == SharingClient::CallKind::RegisterApp) steps.push_back("sharing app");
    if (call.kind == SharingClient::CallKind::ConnectWeChat) steps.push_back("sharing WeChat");
    if (call.kind == SharingClient::CallKind::ConnectQQ) steps.push_back("sharing QQ");
  }
  // Any number of banner constructions counts as a single step.
  if (!AdBannerView::constructions().empty()) steps.push_back("banner");
  // One step per rating call, named by its argument and kept in call order.
  for (const auto& call : RatingPrompt::calls()) steps.push_back("rating " + call.argument);
  return steps;
}

// Appends the steps that are new since the last look, so the record keeps
// the order in which the looks found them.
void recordNewSteps(Steps& record) {
  for (const auto& step : stepsTaken()) {
    // The linear search keeps each step at the place it was first found; a step seen again by a
    // later look is neither moved nor repeated.
    if (std::find(record.begin(), record.end(), step) == record.end()) record.push_back(step);
  }
}

class AppDelegateTest : public PlatformTest {
 protected:
  // Launches by the delegate's class name; the cast gives null if the launched object is not an
  // AppDelegate.
  std::shared_ptr<AppDelegate> launch(const nlohmann::json& options = nlohmann::json::object()) {
    return std::dynamic_pointer_cast<AppDelegate>(UIApplicationLaunch("AppDelegate", options));
  }

  // Null if the window's root view controller is not a VXNavigationController.
  std::shared_ptr<VXNavigationController> navigationOf(const std::shared_ptr<AppDelegate>& delegate) {
    return std::dynamic_pointer_cast<VXNavigationController>(delegate->window()->rootViewController());
  }

  std::shared_ptr<UIApplication> application = UIApplication::sharedApplication();
};

// The start-up's record, taken at each moment inside the sequence that can
// be watched: the settings database first opened, every record a service
// stand-in takes, and the window becoming key. Each look appends what is new.
class StartUpRecord {
 public:
  // current_ is set first, because the database hook is a plain function pointer with no user data
  // and can reach the record only through it.
  StartUpRecord() {
    current_ = this;
    // An automatic extension runs for each database connection opened after this point in the
    // process, which is how the first opening is noticed.
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&databaseOpened));
    // Every call recorded by a service triggers a look.
    RecordWatch::setWatcher([this] { look(); });
    // The look runs before the marker is appended, so steps already visible land before "-- became
    // key" and later steps land after it.
    keyObserver_ = NSNotificationCenter::defaultCenter().addObserver(UIWindowDidBecomeKeyNotification, nullptr,
                                                                     [this](const NSNotification&) {
                                                                       look();
                                                                       steps.push_back("-- became key");
                                                                     });
  }
  // Removes the two process-wide hooks and clears current_, so later database openings and
  // recordings no longer reach this record.
  ~StartUpRecord() {
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&databaseOpened));
    RecordWatch::setWatcher(nullptr);
    current_ = nullptr;
  }
  // Not copyable, because the hooks capture this object's address and current_ points at it.
  StartUpRecord(const StartUpRecord&) = delete;
  StartUpRecord& operator=(const StartUpRecord&) = delete;

  // Looking opens the database itself: a look inside a look sees nothing new.
  void look() {
    // Re-entrancy guard: recordNewSteps reads the settings table, which can open the database and
    // record calls, and each of those would call look again.
    if (looking_) return;
    looking_ = true;
    recordNewSteps(steps);
    looking_ = false;
  }

  Steps steps;

 private:
  static int databaseOpened(sqlite3* /*database*/, char** /*error*/, const sqlite3_api_routines* /*api*/) {
    // Only the first opening outside a look is marked; once opened_ is true, later connections add
    // nothing.
    if (current_ && !current_->looking_ && !current_->opened_) {
      // Looks before setting opened_ and appending the marker, so the steps taken before the
      // database opened come before "-- database opened".
      current_->look();
      current_->opened_ = true;
      current_->steps.push_back("-- database opened");
    }
    // SQLITE_OK lets the connection open normally.
    return SQLITE_OK;
  }

  // The record that the database hook reports to; null while no record exists.
  static inline StartUpRecord* current_ = nullptr;
  bool looking_ = false;
  bool opened_ = false;
  NSNotificationObserver keyObserver_;
};

TEST_F(AppDelegateTest, StartUpTakesItsStepsInTheirFixedOrder) {
  StartUpRecord record;
  ASSERT_NE(launch(), nullptr);
  // A final look catches steps taken after the last hook fired.
  record.look();

  const std::string analytics = std::string("analytics ") + VXAnalyticsKeys::kAppKey;
  // Each step sits where the first look to see it placed it, so this comparison fixes the order:
  // the agent default before the database, the window before the sharing registrations, and the
  // banner and rating settings last.
  EXPECT_EQ(record.steps, (Steps{"agent default", "-- database opened", "settings table", analytics,
                                 "window key and visible", "-- became key", "sharing app", "sharing WeChat",
                                 "sharing QQ", "banner", "rating com.vexlo.app", "rating 5", "rating 3"}));
}

TEST_F(AppDelegateTest, TheWindowShowsTheNavigationControllerOverTheRootContainerWithTheBannerOnTop) {
  auto delegate = launch();
  ASSERT_NE(delegate, nullptr);
  auto window = delegate->window();
  ASSERT_NE(window, nullptr);
  // The delegate's window is the application's first window.
  EXPECT_EQ(application->windows().front(), window);
  EXPECT_EQ(UIWindow::keyWindow(), window);
  EXPECT_FALSE(window->isHidden());
  EXPECT_EQ(window->frame(), UIScreen::mainScreen().bounds());
  EXPECT_EQ(hexOf(window->backgroundColor()), "ffffff/1");

  auto navigation = navigationOf(delegate);
  ASSERT_NE(navigation, nullptr);
  ASSERT_EQ(navigation->viewControllers().size(), 1u);
  auto root = navigation->viewControllers().front();
  EXPECT_TRUE(root->isMemberOfClass(VXIndexSwitchViewController::staticClass()));
  EXPECT_EQ(hexOf(navigation->navigationBar()->tintColor()), "888888/1");
  EXPECT_EQ(navigation->navigationBar()->barTintColor(), nullptr);  // the bar keeps its own background

  // Exactly two subviews, the navigation view below and the banner above, since later subviews
  // draw on top.
  ASSERT_EQ(window->subviews().size(), 2u);
  EXPECT_EQ(window->subviews()[0], navigation->view());
  EXPECT_EQ(window->subviews()[1], VXAdsController::shareController()->bannerView());
  // The ad controller presents from the navigation controller, whatever view is passed in.
  EXPECT_EQ(VXAdsController::shareController()->viewControllerForPresentingModalView(nullptr), navigation);

  // Appearance has only begun during launch; it completes once the main run loop has drained.
  EXPECT_TRUE(root->isAppearing());
  RunLoop::main().runUntilIdle();
  EXPECT_TRUE(navigation->hasAppeared());
  EXPECT_TRUE(root->hasAppeared());
}

TEST_F(AppDelegateTest, TheAgentDefaultLivesOnlyInTheRegistrationDomain) {
  launch();
  EXPECT_EQ(NSUserDefaults::standardUserDefaults().stringForKey("UserAgent"),
            std::string(VXWebViewController::kUserAgent));
  NSUserDefaults::standardUserDefaults().setBool(true, "SomethingElse");  // writes the application domain

  resetProcessState();  // a new process reads only what was saved
  EXPECT_TRUE(NSUserDefaults::standardUserDefaults().boolForKey("SomethingElse"));
  // After the restart the registered default is gone, so it was never saved to the application
  // domain.
  EXPECT_EQ(NSUserDefaults::standardUserDefaults().objectForKey("UserAgent"), std::nullopt);
}

TEST_F(AppDelegateTest, TheSharingClientAndTheRatingPromptGetTheCompiledInValues) {
  launch();
  using Kind = SharingClient::CallKind;
  // The calls in order with their arguments; each connect call carries fixed library names after
  // its keys.
  EXPECT_EQ(
      SharingClient::calls(),
      (std::vector<SharingClient::Call>{
          {Kind::RegisterApp, {VXAnalyticsKeys::kSharingAppKey}},
          {Kind::ConnectWeChat, {VXAnalyticsKeys::kWeChatAppId, VXAnalyticsKeys::kWeChatAppSecret, "WeChatLibrary"}},
          {Kind::ConnectQQ, {VXAnalyticsKeys::kQqAppKey, "QQLibrary", "QQLibrary"}}}));
  // Rating arguments are recorded as text, so the numbers appear as "5" and "3".
  EXPECT_EQ(RatingPrompt::calls(), (std::vector<RatingPrompt::Call>{{RatingPrompt::Kind::SetAppID, "com.vexlo.app"},
                                                                    {RatingPrompt::Kind::SetUsesUntilPrompt, "5"},
                                                                    {RatingPrompt::Kind::SetDaysUntilPrompt, "3"}}));
  // Exactly one analytics call: the start with the app key.
  EXPECT_EQ(AnalyticsClient::calls(),
            (std::vector<AnalyticsClient::Call>{{AnalyticsClient::Kind::Start, VXAnalyticsKeys::kAppKey}}));
}

TEST_F(AppDelegateTest, AnInfoWithoutAnIdentifierTextIsLoggedAndThePromptKeepsItsOwnID) {
  struct Case {
    const char* name;
    const char* info;
  };
  // Neither info gives CFBundleIdentifier a text value; the first omits it and the second makes it
  // a number.
  const Case cases[] = {
      {"absent", R"({"CFBundleShortVersionString": "1.0"})"},
      {"a number", R"({"CFBundleIdentifier": 42})"},
  };
  const std::filesystem::path shipped = NSBundle::mainBundle().resourcePath();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The shipped resources (the start-up needs its fonts and images) with
    // only the information replaced.
    std::string bundle = home() + "/bundle-" + std::to_string(&c - cases);
    std::filesystem::create_directories(bundle);
    for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
      // Every shipped entry is linked except the information file, which is written fresh below.
      if (entry.path().filename() != "Info.json") {
        std::filesystem::create_symlink(entry.path(), std::filesystem::path(bundle) / entry.path().filename());
      }
    }
    std::ofstream(bundle + "/Info.json") << c.info;
    NSBundle::mainBundle().setResourcePathForTesting(bundle);
    // Counts the log entries from before the launch, so only this launch's entries are searched.
    const std::size_t logged = logEntries().size();
    ASSERT_NE(launch(), nullptr);
    // The SetAppID call is left out, while the other two settings are still made.
    EXPECT_EQ(RatingPrompt::calls(), (std::vector<RatingPrompt::Call>{{RatingPrompt::Kind::SetUsesUntilPrompt, "5"},
                                                                      {RatingPrompt::Kind::SetDaysUntilPrompt, "3"}}));
    auto entries = logEntries();
    EXPECT_TRUE(std::any_of(entries.begin() + logged, entries.end(), [](const std::string& entry) {
      return entry.find("CFBundleIdentifier") != std::string::npos;
    }));
    // A fresh process state, so the next case launches anew.
    resetProcessState();
  }
}

TEST_F(AppDelegateTest, TheCompiledInKeysHaveTheShapesTheServicesExpect) {
  struct Case {
    const char* value;
    const char* shape;
  };
  // Each compiled-in key is checked against a pattern for its service; regex_match must cover the
  // whole string, not just part of it.
  const std::vector<Case> cases = {
      {VXAnalyticsKeys::kAppKey, "[0-9a-f]{24}"},        {VXAnalyticsKeys::kSharingAppKey, "[0-9a-z]{5}"},
      {VXAnalyticsKeys::kWeChatAppId, "wx[0-9a-f]{16}"}, {VXAnalyticsKeys::kWeChatAppSecret, "[0-9a-f]{32}"},
      {VXAnalyticsKeys::kQqAppKey, "[0-9]{10}"},         {VXAdsController::kAdAppKey, "[0-9a-f]{32}"},
  };
  for (const auto& c : cases) EXPECT_TRUE(std::regex_match(c.value, std::regex(c.shape))) << c.value;
  // The user-agent text is exactly 150 characters long.
  EXPECT_EQ(std::string(VXWebViewController::kUserAgent).size(), 150u);
}

TEST_F(AppDelegateTest, IncomingURLsGoToTheSharingClientWhoseAnswerIsReturned) {
  struct Case {
    std::string url;
    bool handled;
  };
  // The first two use the registered WeChat and QQ schemes; an ordinary web link and a
  // WeChat-shaped id that is not the registered one are answered false.
  const std::vector<Case> cases = {
      {std::string(VXAnalyticsKeys::kWeChatAppId) + "://platformId=wechat", true},
      {std::string("tencent") + VXAnalyticsKeys::kQqAppKey + "://qzapp/mqzone/0", true},
      {"https://pan.baidu.com/s/1abc", false},
      {"wx0000000000000000://oauth", false},
  };
  auto delegate = launch();
  for (const auto& c : cases) {
    auto url = NSURL::URLWithString(c.url);
    ASSERT_NE(url, nullptr) << c.url;
    // Through the application, the sharing client receives the URL, the source application and the
    // options as compact JSON.
    EXPECT_EQ(application->deliverIncomingURL(url, "com.tencent.xin", {{"from", "test"}}), c.handled) << c.url;
    EXPECT_EQ(SharingClient::calls().back(), (SharingClient::Call{SharingClient::CallKind::HandleOpenURL,
                                                                  {c.url, "com.tencent.xin", R"({"from":"test"})"}}));
    // The two-argument entry passes only the URL and returns the same answer.
    EXPECT_EQ(delegate->handleOpenURL(application, url), c.handled) << c.url;
    EXPECT_EQ(SharingClient::calls().back(), (SharingClient::Call{SharingClient::CallKind::HandleOpenURL, {c.url}}));
  }
}

TEST_F(AppDelegateTest, ALaunchByURLRunsTheSameSequenceAndTheURLArrivesAfterIt) {
  launch();
  // The steps of a plain launch, taken before the process is reset for the launch by URL.
  const Steps plain = stepsTaken();
  resetProcessState();

  const std::string url = std::string(VXAnalyticsKeys::kWeChatAppId) + "://oauth?code=1";
  const nlohmann::json options = {{UIApplicationLaunchOptionsURLKey, url},
                                  {UIApplicationLaunchOptionsSourceApplicationKey, "com.tencent.xin"}};
  auto delegate = launch(options);
  ASSERT_NE(delegate, nullptr);
  EXPECT_EQ(stepsTaken(), plain);
  EXPECT_EQ(SharingClient::calls().back(),
            (SharingClient::Call{SharingClient::CallKind::HandleOpenURL, {url, "com.tencent.xin", "(null)"}}));
  EXPECT_EQ(SharingClient::calls().size(), 4u);  // three registrations, then the URL
}

TEST_F(AppDelegateTest, LeavingAndComingBackChangesNothing) {
  auto delegate = launch();
  RunLoop::main().runUntilIdle();
  auto navigation = navigationOf(delegate);
  const auto subviews = delegate->window()->subviews();
  const auto controllers = navigation->viewControllers();
  const Steps before = stepsTaken();
  const auto analytics = AnalyticsClient::calls();
  const auto banners = AdBannerView::constructions().size();

  // The full cycle, ending in termination.
  for (auto event : {UIApplicationLifeCycleEvent::WillResignActive, UIApplicationLifeCycleEvent::DidEnterBackground,
                     UIApplicationLifeCycleEvent::WillEnterForeground, UIApplicationLifeCycleEvent::DidBecomeActive,
                     UIApplicationLifeCycleEvent::WillTerminate}) {
    application->sendLifeCycleEvent(event);
  }
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(delegate->window()->subviews(), subviews);
  EXPECT_EQ(navigation->viewControllers(), controllers);
  // Nothing runs again: the same steps, no new analytics start and no new banner.
  EXPECT_EQ(stepsTaken(), before);
  EXPECT_EQ(AnalyticsClient::calls(), analytics);
  EXPECT_EQ(AdBannerView::constructions().size(), banners);
  EXPECT_TRUE(navigation->hasAppeared());
}

TEST_F(AppDelegateTest, TheEntryFunctionLaunchesTheDelegateAndReturnsWhenTheLoopStops) {
  // Queued before VXMain, so the first turn of the main loop stops it and VXMain can return.
  RunLoop::main().post([] { RunLoop::main().stop(); });
  char name[] = "vexlo";
  char* argv[] = {name, nullptr};
  // VXMain returns 0 once the loop has stopped.
  EXPECT_EQ(VXMain(1, argv), 0);
  auto delegate = std::dynamic_pointer_cast<AppDelegate>(application->delegate());
  ASSERT_NE(delegate, nullptr);
  EXPECT_EQ(UIWindow::keyWindow(), delegate->window());
}

TEST_F(AppDelegateTest, TheEntryFunctionInstallsTheWindowToast) {
  RunLoop::main().post([] { RunLoop::main().stop(); });
  char name[] = "vexlo";
  char* argv[] = {name, nullptr};
  ASSERT_EQ(VXMain(1, argv), 0);
  showToast("查无结果");
  // The toast is added as the first window's topmost subview.
  auto toast = std::dynamic_pointer_cast<UILabel>(application->windows().front()->subviews().back());
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->text(), "查无结果");
}

}  // namespace
