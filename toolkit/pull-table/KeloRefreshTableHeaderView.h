#pragma once

#include <memory>

#include "platform/uikit/layers/CAAnimation.h"
#include "platform/uikit/views/UIImageView.h"
#include "platform/uikit/views/UIView.h"
#include "toolkit/pull-table/KeloRefreshTableHeaderDelegate.h"
#include "toolkit/pull-table/PullRefreshState.h"

class UIScrollView;

// The pull table's refresh header, placed above the content: three stacked
// pictures (a base, a pull mark that turns with the pull, a loading mark that
// spins) instead of a text and an arrow. T below is defaultEdgeInsets().top.
//
// While the user drags, the pictures grow and the pull mark turns with the
// pull; a release at or beyond y = -65 - T triggers a refresh: the header
// loads (top inset T + 55, the loading mark spinning) until the owner ends it,
// and 1.2 s later the top inset goes back to T and the pictures hide.
class KeloRefreshTableHeaderView : public UIView, public CAAnimationDelegate {
 public:
  static constexpr CGFloat kDefaultTopInset = 70;
  // How far beyond -T a release triggers.
  static constexpr CGFloat kTriggerDistance = 65;
  // The top inset added while loading.
  static constexpr CGFloat kLoadingExtraInset = 55;
  static constexpr double kResetDelay = 1.2;
  static constexpr double kResetDuration = 0.3;
  static constexpr double kHideDelay = 1.0;
  static constexpr const char* kLoadingAnimationKey = "waitingLoading";
  static constexpr double kLoadingTurnDuration = 0.75;
  static constexpr double kLastTurnDuration = 1.0;

  // The pictures in place (hidden), insets (T, 0, 0, 0), state Normal, clear.
  void initWithFrame(const CGRect& frame) override;

  NS_DECLARE_CLASS(KeloRefreshTableHeaderView)

  std::shared_ptr<KeloRefreshTableHeaderDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<KeloRefreshTableHeaderDelegate>& delegate) { delegate_ = delegate; }
  UIEdgeInsets defaultEdgeInsets() const { return defaultEdgeInsets_; }
  void setDefaultEdgeInsets(const UIEdgeInsets& insets) { defaultEdgeInsets_ = insets; }
  PullRefreshState state() const { return state_; }
  bool isLoading() const { return isLoading_; }

  // Pulling cancels a pending hide, turns the pull mark back and hides the
  // loading mark; Loading cancels a pending hide and shows the loading mark.
  void setState(PullRefreshState state);
  // Only the background is used: the given colour, clear when absent.
  using UIView::setBackgroundColor;
  void setBackgroundColor(std::shared_ptr<UIColor> backgroundColor, const std::shared_ptr<UIColor>& textColor,
                          const std::shared_ptr<UIImage>& arrowImage);
  // Asks the delegate for the date; nothing shows it.
  void refreshLastUpdatedDate();

  // The table's scroll callbacks.
  void keloRefreshScrollViewDidScroll(const std::shared_ptr<UIScrollView>& scrollView);
  void keloRefreshScrollViewWillBeginDragging(const std::shared_ptr<UIScrollView>& scrollView);
  // At or beyond the threshold and not loading: starts loading, then tells
  // the delegate, so a delegate that ends the refresh at once leaves it at rest.
  void keloRefreshScrollViewDidEndDragging(const std::shared_ptr<UIScrollView>& scrollView);
  // Loading: the top inset opens to T + 55 over 0.2 s; a table at rest
  // (y = -T) scrolls to show the header; the loading mark spins.
  void startAnimatingWithScrollView(const std::shared_ptr<UIScrollView>& scrollView);
  // Back to Normal; 1.2 s later, unless loading again, the top inset goes
  // back to T over 0.3 s (the other insets are left to their owners) and the
  // pictures hide.
  void keloRefreshScrollViewDataSourceDidFinishedLoading(const std::shared_ptr<UIScrollView>& scrollView);

  void hideImageViews();
  // One turn of the loading mark under kLoadingAnimationKey.
  void playLoadingAnimate();
  // A turn that ran its time turns again while loading, else ends with one
  // slower turn. A turn replaced under the key does nothing.
  void animationDidStop(const std::shared_ptr<CAAnimation>& animation, bool finished) override;

  // Made on first use: the base, the pull mark and the loading mark.
  const std::shared_ptr<UIImageView>& waitingImageView();
  const std::shared_ptr<UIImageView>& waitingPullImageView();
  const std::shared_ptr<UIImageView>& waitingLoadingImageView();

 protected:
  // Set-up: loadSetting fixes values and frames before any view is made; loadUI then makes and adds the views.
  virtual void loadSetting();
  virtual void loadUI();

 private:
  std::shared_ptr<UIImageView> makePicture(const CGRect& frame, const char* imageName) const;
  void cancelPendingHide();
  // The base picture scaled by `scale`, its centre `lift` points above the
  // header's bottom edge.
  void placeBase(CGFloat scale, CGFloat lift);
  void loadingScroll(const std::shared_ptr<UIScrollView>& scrollView);
  void draggingScroll(const std::shared_ptr<UIScrollView>& scrollView);
  // After the reset delay: the top inset back, unless loading again.
  void resetTopInset(const std::shared_ptr<UIScrollView>& scrollView);

  PullRefreshState state_ = PullRefreshState::Normal;
  bool isLoading_ = false;
  UIEdgeInsets defaultEdgeInsets_;
  CGRect waitingImageViewRect_;
  CGRect waitingLoadingImageViewRect_;
  CGRect waitingPullImageViewRect_;
  std::shared_ptr<UIImageView> waitingImageView_;
  std::shared_ptr<UIImageView> waitingLoadingImageView_;
  std::shared_ptr<UIImageView> waitingPullImageView_;
  std::weak_ptr<KeloRefreshTableHeaderDelegate> delegate_;
};
