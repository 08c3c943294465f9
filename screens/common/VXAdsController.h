#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/NSObject.h"
#include "platform/services/AdBannerView.h"
#include "platform/services/AdBannerViewDelegate.h"

class UIViewController;

// The one banner ad of the application, on the first window. The controller
// makes the banner, puts it on the window and takes it away again, places it
// each time an ad arrives and records the banner's events. Process-wide (the
// process reset forgets it); main thread only.
class VXAdsController : public NSObject, public AdBannerViewDelegate {
 public:
  NS_DECLARE_CLASS(VXAdsController)

  // The ad service's key of this application.
  static constexpr const char* kAdAppKey = "57a4d9d275fba0ba8d9f06ee08572278";
  // The banner's top edge sits this far above the bottom of the screen.
  static constexpr CGFloat kBannerInset = 50;

  // Made on first use and kept.
  static std::shared_ptr<VXAdsController> shareController();
  // The shared instance's showBanner and removeBanner; what the screens call.
  static void showAdsBanner();
  static void removeAdsBanner();
  // Whether the main screen is exactly 480 points high: there the root
  // container holds the banner, elsewhere the web page moves it.
  static bool isSmallScreen();

  // Adds the banner (made when there is none) to the first window, or brings
  // it to the front. Without any window nothing is made.
  void showBanner();
  // Takes the banner off its window and drops it, so the next show makes a
  // new one. Without a banner nothing happens.
  void removeBanner();

  // Makes the banner when there is none.
  const std::shared_ptr<AdBannerView>& bannerView();
  void setBannerView(const std::shared_ptr<AdBannerView>& bannerView) { bannerView_ = bannerView; }

  // AdBannerViewDelegate.
  std::shared_ptr<UIViewController> viewControllerForPresentingModalView(
      const std::shared_ptr<AdBannerView>& banner) override;
  void didStartRequest(const std::shared_ptr<AdBannerView>& banner) override;
  void didReceiveAd(const std::shared_ptr<AdBannerView>& banner) override;
  void didFailToReceiveAd(const std::shared_ptr<AdBannerView>& banner, const NSError& error) override;
  void didClickAd(const std::shared_ptr<AdBannerView>& banner) override;
  void didCloseAd(const std::shared_ptr<AdBannerView>& banner) override;
  void browserWillShow(const std::shared_ptr<AdBannerView>& banner) override;
  void browserDidShow(const std::shared_ptr<AdBannerView>& banner) override;
  void browserWillClose(const std::shared_ptr<AdBannerView>& banner) override;
  void browserDidClose(const std::shared_ptr<AdBannerView>& banner) override;
  std::optional<bool> shouldShowDownloadAlert(const std::shared_ptr<AdBannerView>& banner) override;
  void shareFromBrowser(const std::shared_ptr<AdBannerView>& banner) override;

 private:
  std::shared_ptr<AdBannerView> bannerView_;
};
