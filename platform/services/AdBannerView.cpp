/*
 * Draws an ad banner of two labels, records every banner made and every report in one process-wide
 * record, and runs a timed request cycle on the main run loop. didMoveToWindow resets the pending
 * handles and, while the banner is in a window, startRequest reports RequestStarted and schedules
 * a Received report and its own next run. Every report, whether timed, tapped or sent from
 * outside, goes through report(), which calls the delegate method for the role and then records
 * it.
 */
#include "platform/services/AdBannerView.h"

#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/RecordWatch.h"
#include "platform/uikit/drawing/UIColor.h"
#include "platform/uikit/text/UIFont.h"
#include "platform/uikit/views/UILabel.h"
#include "platform/uikit/views/UITouch.h"

NS_DEFINE_CLASS(AdBannerView, UIView);

namespace {

struct BannerRecord {
  std::vector<AdBannerView::Construction> constructions;
  std::vector<AdBannerView::Report> reports;
};

// Built on the first call; the static bool makes addResetHook run exactly once, and that hook
// swaps in an empty record, dropping every Construction and Report.
BannerRecord& record() {
  static BannerRecord shared;
  [[maybe_unused]] static const bool kResets =
      ProcessState::addResetHook(ResetStage::Interface, [] { shared = BannerRecord{}; });
  return shared;
}

std::shared_ptr<UILabel> makeLabel(const std::string& text, std::shared_ptr<UIFont> font,
                                   std::shared_ptr<UIColor> colour) {
  auto label = make<UILabel>(&UILabel::initWithFrame, CGRectZero);
  label->setText(text);
  label->setFont(std::move(font));
  label->setTextColor(std::move(colour));
  return label;
}

}  // namespace

void AdBannerView::initWithFrame(const CGRect& frame) {
  UIView::initWithFrame(frame);
  setBackgroundColor(UIColor::colorWithRed(0.95, 0.95, 0.93, 1));
  layer()->setBorderColor(UIColor::colorWithWhite(0.7, 1));
  layer()->setBorderWidth(1);
  setUserInteractionEnabled(true);

  badge_ = makeLabel("Ad", UIFont::boldSystemFontOfSize(14), UIColor::colorWithWhite(1, 1));
  badge_->setTextAlignment(NSTextAlignment::Center);
  badge_->setBackgroundColor(UIColor::colorWithRed(0.95, 0.6, 0.1, 1));
  badge_->layer()->setCornerRadius(4);
  badge_->layer()->setMasksToBounds(true);
  addSubview(badge_);

  title_ = makeLabel("Advertisement", UIFont::systemFontOfSize(15), UIColor::colorWithWhite(0.25, 1));
  addSubview(title_);
}

void AdBannerView::initWithAppKey(const std::string& appKey, AdBannerAdType adType,
                                  const std::weak_ptr<AdBannerViewDelegate>& delegate,
                                  AdBannerPositionType positionType) {
  initWithFrame(CGRectMake(0, 0, kBannerSize.width, kBannerSize.height));
  appKey_ = appKey;
  adType_ = adType;
  positionType_ = positionType;
  delegate_ = delegate;
  // The banner is held weakly here, so being recorded never keeps it alive.
  record().constructions.push_back({appKey, adType, positionType, self<AdBannerView>()});
  RecordWatch::recorded();
}

const std::vector<AdBannerView::Construction>& AdBannerView::constructions() { return record().constructions; }
const std::vector<AdBannerView::Report>& AdBannerView::reports() { return record().reports; }

std::optional<bool> AdBannerView::report(AdBannerRole role) {
  auto banner = self<AdBannerView>();
  // Locked for each report: if the delegate is gone, no method is called, but the role is still
  // recorded, with no answer.
  auto delegate = delegate_.lock();
  std::optional<bool> answer;
  if (delegate) {
    switch (role) {
      case AdBannerRole::PresentingController:
        delegate->viewControllerForPresentingModalView(banner);
        break;
      case AdBannerRole::RequestStarted:
        delegate->didStartRequest(banner);
        break;
      case AdBannerRole::Received:
        delegate->didReceiveAd(banner);
        break;
      case AdBannerRole::ReceiveFailed:
        delegate->didFailToReceiveAd(banner, NSError::withDescription("AdBannerView", -1, "no ad available"));
        break;
      case AdBannerRole::Clicked:
        delegate->didClickAd(banner);
        break;
      case AdBannerRole::Closed:
        delegate->didCloseAd(banner);
        break;
      case AdBannerRole::BrowserWillShow:
        delegate->browserWillShow(banner);
        break;
      case AdBannerRole::BrowserDidShow:
        delegate->browserDidShow(banner);
        break;
      case AdBannerRole::BrowserWillClose:
        delegate->browserWillClose(banner);
        break;
      case AdBannerRole::BrowserDidClose:
        delegate->browserDidClose(banner);
        break;
      case AdBannerRole::DownloadAlert:
        // Only this role yields an answer; the controller returned for PresentingController is
        // dropped.
        answer = delegate->shouldShowDownloadAlert(banner);
        break;
      case AdBannerRole::ShareFromBrowser:
        delegate->shareFromBrowser(banner);
        break;
    }
  }
  // Recorded after the delegate returns, so reports() read inside the callback does not yet hold
  // this one.
  record().reports.push_back({role, banner, answer});
  RecordWatch::recorded();
  return answer;
}

void AdBannerView::didMoveToWindow() {
  UIView::didMoveToWindow();
  // Resetting first means that moving from one window to another restarts the cycle instead of
  // leaving the old handles pending.
  stopRequesting();
  if (window()) startRequest();
}

void AdBannerView::startRequest() {
  // Weak captures make a block do nothing once its banner is destroyed. Trace: at 0
  // RequestStarted, at 0.5 Received, at 30 the next run reports RequestStarted and replaces both
  // handles, at 30.5 Received.
  std::weak_ptr<AdBannerView> weak = self<AdBannerView>();
  auto& loop = RunLoop::main();
  received_ = loop.schedule(kRequestDuration, [weak] {
    if (auto banner = weak.lock()) banner->report(AdBannerRole::Received);
  });
  nextRequest_ = loop.schedule(kRefreshInterval, [weak] {
    if (auto banner = weak.lock()) banner->startRequest();
  });
  // Reported after scheduling, so a delegate that takes the banner out of its window here resets
  // the handles just made.
  report(AdBannerRole::RequestStarted);
}

void AdBannerView::stopRequesting() {
  received_.reset();
  nextRequest_.reset();
}

void AdBannerView::touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
  auto banner = self<AdBannerView>();
  for (const auto& touch : touches) {
    // The first touch that ends inside bounds, measured in the banner's own coordinates, reports
    // one click and skips UIView's handling.
    if (CGRectContainsPoint(bounds(), touch->locationInView(banner))) {
      report(AdBannerRole::Clicked);
      return;
    }
  }
  UIView::touchesEnded(touches, event);
}

void AdBannerView::layoutSubviews() {
  UIView::layoutSubviews();
  CGRect area = bounds();
  // With a height of 50, middle is 25, so both 22-point labels sit at y 14; at width 320 the title
  // runs from x 50 and is 260 wide.
  CGFloat middle = area.size.height / 2;
  badge_->setFrame(CGRectMake(10, middle - 11, 30, 22));
  title_->setFrame(CGRectMake(50, middle - 11, area.size.width - 60, 22));
}
