/*
 * Draws the pull-to-refresh header: a base picture holding a pull picture and a loading picture,
 * each built lazily and hidden until a drag begins. The owning table feeds it scroll callbacks;
 * while dragging it scales and turns the pictures and moves between Normal and Pulling around the
 * trigger offset, and a release past that offset starts loading and reports to the delegate.
 * Loading widens the table's top inset and keeps a one-turn rotation looping through the animation
 * delegate. keloRefreshScrollViewDataSourceDidFinishedLoading ends it, restoring the inset after a
 * delay and then hiding the pictures.
 */
#include "toolkit/pull-table/KeloRefreshTableHeaderView.h"

#include <algorithm>
#include <numbers>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/NSDelayedPerform.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/layers/CABasicAnimation.h"
#include "platform/uikit/scrolling/UIScrollView.h"

NS_DEFINE_CLASS(KeloRefreshTableHeaderView, UIView);

namespace {

constexpr CGFloat kPictureSize = 40;
constexpr double kOpenDuration = 0.2;

// The animation holds its delegate strongly; the header is held weakly so
// that a spinning header does not keep itself (and its table) alive.
class LoadingTurnDelegate : public CAAnimationDelegate {
 public:
  explicit LoadingTurnDelegate(std::weak_ptr<KeloRefreshTableHeaderView> header) : header_(std::move(header)) {}
  void animationDidStop(const std::shared_ptr<CAAnimation>& animation, bool finished) override {
    if (auto header = header_.lock()) header->animationDidStop(animation, finished);
  }

 private:
  std::weak_ptr<KeloRefreshTableHeaderView> header_;
};

// Scheduling and cancelling use this same selector with a null argument, so cancelPendingHide
// matches the hide that keloRefreshScrollViewDidScroll queues.
NSSelector hideSelector() { return NSSelector("hideImageViews", &KeloRefreshTableHeaderView::hideImageViews); }

CGFloat clampUnit(CGFloat value) { return std::clamp<CGFloat>(value, 0, 1); }

// Only the top edge changes; the other three insets keep their current values.
void setTopInset(UIScrollView& scrollView, CGFloat top) {
  UIEdgeInsets insets = scrollView.contentInset();
  insets.top = top;
  scrollView.setContentInset(insets);
}

}  // namespace

void KeloRefreshTableHeaderView::initWithFrame(const CGRect& frame) {
  UIView::initWithFrame(frame);
  // The rectangles must exist before loadUI, because the lazy getters build each picture from its
  // stored rectangle.
  loadSetting();
  loadUI();
  defaultEdgeInsets_ = UIEdgeInsetsMake(kDefaultTopInset, 0, 0, 0);
  isLoading_ = false;
  setState(PullRefreshState::Normal);
  setBackgroundColor(UIColor::clearColor());
}

void KeloRefreshTableHeaderView::loadSetting() {
  CGFloat screenWidth = UIScreen::mainScreen().bounds().size.width;
  // The base is centred on the screen width and rests on the header's bottom edge: a 375-point
  // screen and a 600-point header give x = 167.5, y = 560. The inner pictures fill the base from
  // its own origin.
  waitingImageViewRect_ =
      CGRectMake((screenWidth - kPictureSize) * 0.5, bounds().size.height - kPictureSize, kPictureSize, kPictureSize);
  waitingLoadingImageViewRect_ = CGRectMake(0, 0, kPictureSize, kPictureSize);
  waitingPullImageViewRect_ = CGRectMake(0, 0, kPictureSize, kPictureSize);
}

void KeloRefreshTableHeaderView::loadUI() {
  addSubview(waitingImageView());
  waitingImageView()->addSubview(waitingLoadingImageView());
  waitingImageView()->addSubview(waitingPullImageView());
}

std::shared_ptr<UIImageView> KeloRefreshTableHeaderView::makePicture(const CGRect& frame, const char* imageName) const {
  auto picture = make<UIImageView>(&UIImageView::initWithFrame, frame);
  picture->setImage(UIImage::imageNamed(std::string(imageName)));
  picture->setHidden(true);
  return picture;
}

const std::shared_ptr<UIImageView>& KeloRefreshTableHeaderView::waitingImageView() {
  if (!waitingImageView_) waitingImageView_ = makePicture(waitingImageViewRect_, "刷新底_.png");
  return waitingImageView_;
}

const std::shared_ptr<UIImageView>& KeloRefreshTableHeaderView::waitingLoadingImageView() {
  if (!waitingLoadingImageView_) waitingLoadingImageView_ = makePicture(waitingLoadingImageViewRect_, "刷新logo0_.png");
  return waitingLoadingImageView_;
}

const std::shared_ptr<UIImageView>& KeloRefreshTableHeaderView::waitingPullImageView() {
  if (!waitingPullImageView_) waitingPullImageView_ = makePicture(waitingPullImageViewRect_, "刷新下拉_.png");
  return waitingPullImageView_;
}

// States

void KeloRefreshTableHeaderView::setState(PullRefreshState state) {
  switch (state) {
    case PullRefreshState::Pulling:
      // Entering Pulling or Loading cancels a queued hide so the pictures stay up while in use;
      // Normal only records the state.
      cancelPendingHide();
      waitingPullImageView()->setTransform(CGAffineTransformIdentity);
      waitingLoadingImageView()->setHidden(true);
      break;
    case PullRefreshState::Normal:
      break;
    case PullRefreshState::Loading:
      cancelPendingHide();
      waitingLoadingImageView()->setHidden(false);
      break;
  }
  state_ = state;
}

void KeloRefreshTableHeaderView::setBackgroundColor(std::shared_ptr<UIColor> backgroundColor,
                                                    const std::shared_ptr<UIColor>& /*textColor*/,
                                                    const std::shared_ptr<UIImage>& /*arrowImage*/) {
  // A null colour falls back to clear; this header does not use the text colour or arrow image.
  setBackgroundColor(backgroundColor ? std::move(backgroundColor) : UIColor::clearColor());
}

void KeloRefreshTableHeaderView::refreshLastUpdatedDate() {
  if (auto delegate = this->delegate())
    delegate->keloRefreshTableHeaderDataSourceLastUpdated(self<KeloRefreshTableHeaderView>());
}

// Scrolling

void KeloRefreshTableHeaderView::keloRefreshScrollViewDidScroll(const std::shared_ptr<UIScrollView>& scrollView) {
  if (!scrollView) return;
  // While loading, every scroll (decelerating too) updates the inset; otherwise only a
  // finger-driven scroll moves the pictures.
  if (state_ == PullRefreshState::Loading) {
    loadingScroll(scrollView);
  } else if (scrollView->isDragging()) {
    draggingScroll(scrollView);
  }
  // Back at rest: the pictures go a moment later, unless a drag or a load comes first.
  if (scrollView->contentOffset().y == -defaultEdgeInsets_.top) {
    // Each scroll at rest queues another hide; hideImageViews cancels the others when the first
    // one runs.
    performSelector(self<NSObject>(), hideSelector(), nullptr, kHideDelay);
  }
}

void KeloRefreshTableHeaderView::loadingScroll(const std::shared_ptr<UIScrollView>& scrollView) {
  CGFloat y = scrollView->contentOffset().y, top = defaultEdgeInsets_.top;
  // Pulled to an offset y, the inset becomes top + min(max(-y, 0), kLoadingExtraInset), so at y >=
  // 0 it is back to top and the rows are not pushed down.
  setTopInset(*scrollView, std::min<CGFloat>(std::max<CGFloat>(-y, 0), kLoadingExtraInset) + top);
  // k runs from 0 at y = -80 - top to 1 at y = -55 - top, scaling the base from 0.7 to 1.0; the
  // lift is half the pull beyond rest but at least 26, e.g. 50 at y = -100 - top.
  CGFloat k = clampUnit((y + 80 + top) / 25);
  placeBase(0.7 + 0.3 * k, std::max<CGFloat>((-y - top) * 0.5, 26));
}

void KeloRefreshTableHeaderView::draggingScroll(const std::shared_ptr<UIScrollView>& scrollView) {
  CGFloat y = scrollView->contentOffset().y, top = defaultEdgeInsets_.top;
  // Pulling falls back to Normal only while still pulled down (y < 0) short of the threshold;
  // Normal becomes Pulling just past it. Neither happens during a load.
  CGFloat threshold = -kTriggerDistance - top;
  if (state_ == PullRefreshState::Pulling && y > threshold && y < 0 && !isLoading_) {
    setState(PullRefreshState::Normal);
  } else if (state_ == PullRefreshState::Normal && y < threshold && !isLoading_) {
    setState(PullRefreshState::Pulling);
  }
  CGFloat lift = std::max<CGFloat>((-y - top) * 0.5, 24);
  // Short of the threshold, k goes from 0 there to 1 one kTriggerDistance above it, scaling 0.82
  // to 1.2 with the pull picture upright; from the threshold on, k goes from 0 at y = -80 - top to
  // 1 at y = -65 - top, scaling 0.7 to 0.82 while the pull picture turns from a half turn back
  // upright.
  if (y - threshold > 0) {
    CGFloat k = std::min<CGFloat>((y - threshold) / kTriggerDistance, 1);
    placeBase(0.82 + 0.38 * k, lift);
    waitingPullImageView()->setTransform(CGAffineTransformIdentity);
  } else {
    CGFloat k = clampUnit((y + 80 + top) / 15);
    placeBase(0.7 + 0.12 * k, lift);
    waitingPullImageView()->setTransform(CGAffineTransformMakeRotation((1 - k) * std::numbers::pi));
  }
  // A drag that is not a load puts the top inset back to its resting value.
  if (scrollView->contentInset().top != 0) setTopInset(*scrollView, top);
}

void KeloRefreshTableHeaderView::placeBase(CGFloat scale, CGFloat lift) {
  const auto& base = waitingImageView();
  base->setTransform(CGAffineTransformMakeScale(scale, scale));
  base->setCenter(CGPointMake(base->center().x, bounds().size.height - lift));
}

void KeloRefreshTableHeaderView::keloRefreshScrollViewWillBeginDragging(
    const std::shared_ptr<UIScrollView>& /*scrollView*/) {
  cancelPendingHide();
  waitingImageView()->setHidden(false);
  waitingPullImageView()->setHidden(false);
  waitingLoadingImageView()->setHidden(true);
  refreshLastUpdatedDate();
}

void KeloRefreshTableHeaderView::keloRefreshScrollViewDidEndDragging(const std::shared_ptr<UIScrollView>& scrollView) {
  if (!scrollView || isLoading_) return;
  // A release exactly at the threshold still triggers: with trigger distance D and top T, y = -D -
  // T goes on, y = -D - T + 1 returns.
  if (scrollView->contentOffset().y > -kTriggerDistance - defaultEdgeInsets_.top) return;
  // Loading starts before the delegate hears of it, so the table sets its flag only after the
  // header is already Loading.
  startAnimatingWithScrollView(scrollView);
  if (auto delegate = this->delegate())
    delegate->keloRefreshTableHeaderDidTriggerRefresh(self<KeloRefreshTableHeaderView>());
}

// Loading

void KeloRefreshTableHeaderView::startAnimatingWithScrollView(const std::shared_ptr<UIScrollView>& scrollView) {
  // isLoading_ is raised first so scroll callbacks during the inset animation see a load in
  // progress.
  isLoading_ = true;
  setState(PullRefreshState::Loading);
  if (scrollView) {
    CGFloat top = defaultEdgeInsets_.top;
    UIView::animateWithDuration(kOpenDuration, [&] { setTopInset(*scrollView, top + kLoadingExtraInset); });
    CGPoint offset = scrollView->contentOffset();
    // When the table sits exactly at rest, as when the owner starts a load without a pull, it is
    // scrolled to the trigger offset so the spinning picture comes into view.
    if (offset.y == -top) scrollView->setContentOffset(CGPointMake(offset.x, -kTriggerDistance - top), true);
  }
  playLoadingAnimate();
}

void KeloRefreshTableHeaderView::playLoadingAnimate() {
  // One full turn per run; animationDidStop starts the next while Loading, so the spin ends only
  // at a turn boundary.
  auto turn = CABasicAnimation::animationWithKeyPath("transform.rotation.z");
  turn->setToValue(2 * std::numbers::pi);
  turn->setDuration(kLoadingTurnDuration);
  turn->setRepeatCount(1);
  turn->setRemovedOnCompletion(true);
  turn->setFillMode(kCAFillModeForwards);
  turn->setDelegate(std::make_shared<LoadingTurnDelegate>(self<KeloRefreshTableHeaderView>()));
  waitingLoadingImageView()->layer()->addAnimation(turn, std::string(kLoadingAnimationKey));
}

void KeloRefreshTableHeaderView::animationDidStop(const std::shared_ptr<CAAnimation>& /*animation*/, bool finished) {
  if (!finished) return;  // replaced: whoever replaced it owns the key now
  if (state_ == PullRefreshState::Loading) return playLoadingAnimate();
  // Outside Loading the loop closes with one eased-out turn that has no delegate, so nothing
  // follows it.
  auto lastTurn = CABasicAnimation::animationWithKeyPath("transform.rotation.z");
  lastTurn->setToValue(2 * std::numbers::pi);
  lastTurn->setDuration(kLastTurnDuration);
  lastTurn->setTimingFunction(kCAMediaTimingFunctionEaseOut);
  waitingLoadingImageView()->layer()->addAnimation(lastTurn, std::string(kLoadingAnimationKey));
}

void KeloRefreshTableHeaderView::keloRefreshScrollViewDataSourceDidFinishedLoading(
    const std::shared_ptr<UIScrollView>& scrollView) {
  isLoading_ = false;
  setState(PullRefreshState::Normal);
  // Both are held weakly across the delay, so a header or table released meanwhile is skipped
  // rather than kept alive.
  std::weak_ptr<KeloRefreshTableHeaderView> weakHeader = self<KeloRefreshTableHeaderView>();
  std::weak_ptr<UIScrollView> weakTable = scrollView;
  dispatch_after(kResetDelay, dispatch_get_main_queue(), [weakHeader, weakTable] {
    auto header = weakHeader.lock();
    auto table = weakTable.lock();
    if (header && table) header->resetTopInset(table);
  });
}

void KeloRefreshTableHeaderView::resetTopInset(const std::shared_ptr<UIScrollView>& scrollView) {
  if (isLoading_) return;  // a new refresh owns the inset now
  // The completion hides the pictures only if no new load began while the inset animated back.
  std::weak_ptr<KeloRefreshTableHeaderView> weakHeader = self<KeloRefreshTableHeaderView>();
  UIView::animateWithDuration(
      kResetDuration, [&] { setTopInset(*scrollView, defaultEdgeInsets_.top); },
      [weakHeader](bool /*finished*/) {
        auto header = weakHeader.lock();
        if (header && !header->isLoading_) header->hideImageViews();
      });
}

void KeloRefreshTableHeaderView::hideImageViews() {
  cancelPendingHide();
  waitingImageView()->setHidden(true);
  waitingLoadingImageView()->setHidden(true);
  waitingPullImageView()->setHidden(true);
}

void KeloRefreshTableHeaderView::cancelPendingHide() {
  cancelPreviousPerformRequestsWithTarget(self<NSObject>(), hideSelector(), nullptr);
}
