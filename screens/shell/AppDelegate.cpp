/*
 * Runs the app's launch sequence and routes incoming URLs to the sharing client.
 * didFinishLaunchingWithOptions calls its steps in a fixed order that later steps rely on. The
 * window must be key and visible before the banner is shown, and the agent default is registered
 * before the window and its controllers are made. After launch, both URL callbacks turn the NSURL
 * into text and pass it on. Each returns the sharing client's answer unchanged.
 */
#include "screens/shell/AppDelegate.h"

#include "core/VXSettingRecode.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/QQLibrary.h"
#include "platform/services/RatingPrompt.h"
#include "platform/services/SharingClient.h"
#include "platform/services/WeChatLibrary.h"
#include "platform/uikit/drawing/UIColor.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "screens/common/VXAdsController.h"
#include "screens/common/VXAnalyticsKeys.h"
#include "screens/root/VXIndexSwitchViewController.h"
#include "screens/web/VXWebViewController.h"
#include "toolkit/controllers/VXNavigationController.h"
#include "toolkit/quick-setup/VXColor.h"

NS_DEFINE_CLASS(AppDelegate, UIResponder);

namespace {

// A null URL maps to nullopt, not to an empty string.
std::optional<std::string> text(const std::shared_ptr<NSURL>& url) {
  return url ? std::optional<std::string>(url->absoluteString()) : std::nullopt;
}

}  // namespace

std::optional<bool> AppDelegate::didFinishLaunchingWithOptions(const std::shared_ptr<UIApplication>& /*application*/,
                                                               const nlohmann::json& /*launchOptions*/) {
  // First, so the agent default is already registered when buildWindow creates any controller.
  updateUA();
  VXSettingRecode::initDB();
  AnalyticsClient::startWithAppkey(VXAnalyticsKeys::kAppKey);
  buildWindow();
  initPlatform();
  VXAdsController::showAdsBanner();  // the window is visible by now, so the banner goes onto it
  configureRatingPrompt();
  return true;
}

void AppDelegate::updateUA() {
  // registerDefaults writes only the registration domain, so a value already stored under this key
  // in the user's defaults still takes precedence.
  NSUserDefaults::standardUserDefaults().registerDefaults({{kUserAgentDefaultsKey, VXWebViewController::kUserAgent}});
}

void AppDelegate::buildWindow() {
  // The root container becomes the navigation controller's first screen, so its viewDidLoad runs
  // only when that controller loads its view.
  auto root = make<VXIndexSwitchViewController>(&VXIndexSwitchViewController::init);
  auto navigation = make<VXNavigationController>(&VXNavigationController::initWithRootViewController, root);
  navigation->navigationBar()->setTintColor(VXColor::colorWithHex(kNavigationBarTintHex));
  auto window = make<UIWindow>(&UIWindow::initWithFrame, UIScreen::mainScreen().bounds());
  // The delegate keeps the strong reference; no local here holds the window once buildWindow
  // returns.
  setWindow(window);
  window->setRootViewController(navigation);
  window->setBackgroundColor(UIColor::whiteColor());
  // Last of the window's set-up, after the root controller and the background colour are in place.
  window->makeKeyAndVisible();
}

void AppDelegate::initPlatform() {
  SharingClient::registerApp(VXAnalyticsKeys::kSharingAppKey);
  SharingClient::connectWeChat(VXAnalyticsKeys::kWeChatAppId, VXAnalyticsKeys::kWeChatAppSecret,
                               WeChatLibrary::staticClass());
  // The QQ library stand-in is one class for both the API and the login handle.
  SharingClient::connectQQ(VXAnalyticsKeys::kQqAppKey, QQLibrary::staticClass(), QQLibrary::staticClass());
}

void AppDelegate::configureRatingPrompt() {
  // The rating prompt is keyed by the bundle identifier.
  const auto& info = NSBundle::mainBundle().infoDictionary();
  auto identifier = info.find("CFBundleIdentifier");
  // If the identifier is missing or not a string, the ID is left unset and only a log line records
  // it.
  if (identifier != info.end() && identifier->is_string()) {
    RatingPrompt::setAppID(identifier->get<std::string>());
  } else {
    NSLog("AppDelegate: the bundle's information has no CFBundleIdentifier text");
  }
  // Both thresholds are set whether or not an ID was found.
  RatingPrompt::setUsesUntilPrompt(kUsesUntilRatingPrompt);
  RatingPrompt::setDaysUntilPrompt(kDaysUntilRatingPrompt);
}

std::optional<bool> AppDelegate::handleOpenURL(const std::shared_ptr<UIApplication>& /*application*/,
                                               const std::shared_ptr<NSURL>& url) {
  // The short form has no source or annotation, so only the URL text is passed.
  return SharingClient::handleOpenURL(text(url));
}

std::optional<bool> AppDelegate::openURL(const std::shared_ptr<UIApplication>& /*application*/,
                                         const std::shared_ptr<NSURL>& url,
                                         const std::optional<std::string>& sourceApplication,
                                         const nlohmann::json& annotation) {
  std::optional<nlohmann::json> passed;
  // A JSON null annotation is passed as nullopt, so the client receives no annotation rather than
  // a null value.
  if (!annotation.is_null()) passed = annotation;
  return SharingClient::handleOpenURL(text(url), sourceApplication, passed);
}
