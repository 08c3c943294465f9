#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/RunLoopHandle.h"
#include "platform/services/AdBannerViewDelegate.h"
#include "platform/uikit/views/UIView.h"

class UILabel;

// What the ad service's numbers select belongs to the service; these are the
// ones the application passes.
enum class AdBannerAdType { Banner = 1 };
// The banner never moves itself; its owner places it.
enum class AdBannerPositionType { Custom = 128 };

// Everything a banner tells its delegate, in the delegate's order.
enum class AdBannerRole {
  PresentingController,
  RequestStarted,
  Received,
  ReceiveFailed,
  Clicked,
  Closed,
  BrowserWillShow,
  BrowserDidShow,
  BrowserWillClose,
  BrowserDidClose,
  DownloadAlert,
  ShareFromBrowser,
};

// The ad banner stand-in: a 320 x 50 view drawn here, with an "Ad" badge,
// that fetches nothing. Once in a window it reports a request started at
// once and an ad received requestDuration seconds later on the clock, and
// does so again every refreshInterval seconds while it stays in a window;
// leaving the window stops that. A tap reports a click. Every banner made and
// every report is recorded; the process reset forgets them. Main thread only.
class AdBannerView : public UIView {
 public:
  struct Construction {
    std::string appKey;
    AdBannerAdType adType;
    AdBannerPositionType positionType;
    std::weak_ptr<AdBannerView> banner;
  };

  struct Report {
    AdBannerRole role;
    std::weak_ptr<AdBannerView> banner;
    std::optional<bool> answer;  // the delegate's, for DownloadAlert
  };

  static constexpr double kRequestDuration = 0.5;
  static constexpr double kRefreshInterval = 30;
  static constexpr CGSize kBannerSize{320, 50};

  // At (0, 0) with bannerSize. The delegate is held weakly.
  virtual void initWithAppKey(const std::string& appKey, AdBannerAdType adType,
                              const std::weak_ptr<AdBannerViewDelegate>& delegate, AdBannerPositionType positionType);
  void initWithFrame(const CGRect& frame) override;

  NS_DECLARE_CLASS(AdBannerView)

  const std::string& appKey() const { return appKey_; }
  std::shared_ptr<AdBannerViewDelegate> delegate() const { return delegate_.lock(); }

  // Tells the delegate (when there is one) and records it; the answer of
  // DownloadAlert is given back. Tests send the reports the stand-in cannot
  // cause by itself (failure, close, browser steps).
  std::optional<bool> report(AdBannerRole role);

  static const std::vector<Construction>& constructions();
  static const std::vector<Report>& reports();

  void didMoveToWindow() override;
  void touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void layoutSubviews() override;

 private:
  void startRequest();
  void stopRequesting();

  std::string appKey_;
  AdBannerAdType adType_ = AdBannerAdType::Banner;
  AdBannerPositionType positionType_ = AdBannerPositionType::Custom;
  std::weak_ptr<AdBannerViewDelegate> delegate_;
  std::shared_ptr<UILabel> badge_;
  std::shared_ptr<UILabel> title_;
  RunLoopHandle received_;  // the pending receive
  RunLoopHandle nextRequest_;
};
