/*
 * Shows one ad banner over the app's first window through a process-wide shared instance. The
 * static showAdsBanner and removeAdsBanner calls go to that instance. The banner view is built on
 * first show and dropped on removal, so a later show builds a new one. The banner's callbacks land
 * here: a received ad is placed centred near the screen's bottom, receipts and clicks are counted
 * in analytics, and the other callbacks only log. The shared instance is cleared at the interface
 * reset stage.
 */
#include "screens/common/VXAdsController.h"

#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/ProcessState.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/uikit/controllers/UIViewController.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/views/UIApplication.h"
#include "platform/uikit/views/UIWindow.h"
#include "screens/common/VXAnalyticsKeys.h"

NS_DEFINE_CLASS(VXAdsController, NSObject);

namespace {

// Returns nullptr when the application has no windows.
std::shared_ptr<UIWindow> firstWindow() {
  auto windows = UIApplication::sharedApplication()->windows();
  return windows.empty() ? nullptr : windows.front();
}

}  // namespace

std::shared_ptr<VXAdsController> VXAdsController::shareController() {
  static std::shared_ptr<VXAdsController> shared;
  // The static initialiser registers the hook only once. After a reset, the next call to
  // shareController builds a new instance.
  [[maybe_unused]] static const bool kResets = ProcessState::addResetHook(ResetStage::Interface, [] { shared.reset(); });
  if (!shared) {
    shared = make<VXAdsController>(&VXAdsController::init);
  }
  return shared;
}

void VXAdsController::showAdsBanner() { shareController()->showBanner(); }

void VXAdsController::removeAdsBanner() { shareController()->removeBanner(); }

// True only for a screen exactly 480 points tall.
bool VXAdsController::isSmallScreen() { return UIScreen::mainScreen().bounds().size.height == 480; }

void VXAdsController::showBanner() {
  auto window = firstWindow();
  if (!window) {
    NSLog("VXAdsController: no window to show the banner on");
    return;
  }
  // A banner already there is only brought to the front.
  window->addSubview(bannerView());
}

void VXAdsController::removeBanner() {
  // Does nothing when no banner exists. Clearing the pointer makes the next showBanner build a new
  // banner.
  if (!bannerView_) return;
  bannerView_->removeFromSuperview();
  bannerView_ = nullptr;
}

const std::shared_ptr<AdBannerView>& VXAdsController::bannerView() {
  if (!bannerView_) {
    // This controller is passed in along with the custom position type. didReceiveAd then sets
    // where the banner sits.
    auto banner = make<AdBannerView>(&AdBannerView::initWithAppKey, kAdAppKey, AdBannerAdType::Banner,
                                     self<VXAdsController>(), AdBannerPositionType::Custom);
    bannerView_ = banner;
  }
  return bannerView_;
}

// The first window's root controller: the navigation controller.
std::shared_ptr<UIViewController> VXAdsController::viewControllerForPresentingModalView(
    const std::shared_ptr<AdBannerView>& /*banner*/) {
  auto window = firstWindow();
  // Returns nullptr when there is no window, or when its root controller is not a
  // UIViewController.
  return window ? std::dynamic_pointer_cast<UIViewController>(window->rootViewController()) : nullptr;
}

void VXAdsController::didStartRequest(const std::shared_ptr<AdBannerView>& /*banner*/) { NSLog("广告开始请求回调"); }

void VXAdsController::didReceiveAd(const std::shared_ptr<AdBannerView>& banner) {
  AnalyticsClient::event(VXAnalyticsKeys::kAdReceivedEvent);
  CGRect frame = banner->frame();
  NSLog(NSStringFromCGRect(frame));
  CGRect screen = UIScreen::mainScreen().bounds();
  // The banner is centred horizontally, with its top kBannerInset points above the screen's
  // bottom. For example, a 300-wide banner on a 320-wide screen gets x = (320 - 300) * 0.5 = 10.
  frame.origin = CGPointMake((screen.size.width - frame.size.width) * 0.5, screen.size.height - kBannerInset);
  banner->setFrame(frame);
  NSLog("广告接收成功回调");
}

void VXAdsController::didFailToReceiveAd(const std::shared_ptr<AdBannerView>& /*banner*/, const NSError& /*error*/) {
  NSLog("广告接收失败回调");
}

void VXAdsController::didClickAd(const std::shared_ptr<AdBannerView>& /*banner*/) {
  AnalyticsClient::event(VXAnalyticsKeys::kAdClickedEvent);
  NSLog("点击广告回调");
}

void VXAdsController::didCloseAd(const std::shared_ptr<AdBannerView>& /*banner*/) { NSLog("广告关闭回调"); }

void VXAdsController::browserWillShow(const std::shared_ptr<AdBannerView>& /*banner*/) { NSLog("浏览器将要展示"); }

void VXAdsController::browserDidShow(const std::shared_ptr<AdBannerView>& /*banner*/) { NSLog("浏览器已经展示"); }

void VXAdsController::browserWillClose(const std::shared_ptr<AdBannerView>& /*banner*/) { NSLog("浏览器将要关闭"); }

void VXAdsController::browserDidClose(const std::shared_ptr<AdBannerView>& /*banner*/) { NSLog("浏览器已经关闭"); }

std::optional<bool> VXAdsController::shouldShowDownloadAlert(const std::shared_ptr<AdBannerView>& /*banner*/) {
  // Always answers false, never nullopt.
  return false;
}

void VXAdsController::shareFromBrowser(const std::shared_ptr<AdBannerView>& /*banner*/) {}
