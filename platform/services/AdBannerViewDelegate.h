#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/NSError.h"

class AdBannerView;
class UIViewController;

// What a banner tells its delegate, on the main thread. Every method is
// optional; the defaults do nothing and answer nothing.
class AdBannerViewDelegate {
 public:
  virtual ~AdBannerViewDelegate() = default;

  // The controller the banner presents its own screens from.
  virtual std::shared_ptr<UIViewController> viewControllerForPresentingModalView(
      const std::shared_ptr<AdBannerView>& /*banner*/) {
    return nullptr;
  }
  virtual void didStartRequest(const std::shared_ptr<AdBannerView>& /*banner*/) {}
  virtual void didReceiveAd(const std::shared_ptr<AdBannerView>& /*banner*/) {}
  virtual void didFailToReceiveAd(const std::shared_ptr<AdBannerView>& /*banner*/, const NSError& /*error*/) {}
  virtual void didClickAd(const std::shared_ptr<AdBannerView>& /*banner*/) {}
  virtual void didCloseAd(const std::shared_ptr<AdBannerView>& /*banner*/) {}
  virtual void browserWillShow(const std::shared_ptr<AdBannerView>& /*banner*/) {}
  virtual void browserDidShow(const std::shared_ptr<AdBannerView>& /*banner*/) {}
  virtual void browserWillClose(const std::shared_ptr<AdBannerView>& /*banner*/) {}
  virtual void browserDidClose(const std::shared_ptr<AdBannerView>& /*banner*/) {}
  // Whether the banner may ask before a download; nothing when not answered.
  virtual std::optional<bool> shouldShowDownloadAlert(const std::shared_ptr<AdBannerView>& /*banner*/) {
    return std::nullopt;
  }
  virtual void shareFromBrowser(const std::shared_ptr<AdBannerView>& /*banner*/) {}
};
