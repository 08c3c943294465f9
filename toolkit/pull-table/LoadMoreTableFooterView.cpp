/*
 * Builds the load-more footer's label, arrow layer and grey indicator and drives them from the
 * table's scroll callbacks. While the user drags, keloRefreshScrollViewDidScroll moves state_
 * between Normal and Pulling by the distance past the end. A far enough release goes through
 * startAnimatingWithScrollView into Loading and opens the bottom inset, and
 * keloRefreshScrollViewDataSourceDidFinishedLoading closes it and returns to Normal. isLoading_
 * picks the branch each scroll callback takes, and setState compares against the old state_, so
 * state_ changes only there.
 */
#include "toolkit/pull-table/LoadMoreTableFooterView.h"

#include <algorithm>
#include <numbers>

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/drawing/UIImage.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/layers/CATransaction.h"
#include "platform/uikit/scrolling/UIScrollView.h"
#include "platform/uikit/text/UIFont.h"

NS_DEFINE_CLASS(LoadMoreTableFooterView, UIView);

namespace {

constexpr double kArrowTurnDuration = 0.18;
constexpr double kOpenDuration = 0.2;
constexpr double kCloseDuration = 0.3;

void setBottomInset(UIScrollView& scrollView, CGFloat bottom) {
  UIEdgeInsets insets = scrollView.contentInset();
  insets.bottom = bottom;
  scrollView.setContentInset(insets);
}

// Layer changes in one transaction: animated over `duration`, or at once.
void arrowTransaction(std::optional<double> duration, const std::function<void()>& changes) {
  CATransaction::begin();
  if (duration) {
    CATransaction::setAnimationDuration(*duration);
  } else {
    // Without this the layer runs its implicit animation; with it the arrow takes its new look at
    // once.
    CATransaction::setDisableActions(true);
  }
  changes();
  CATransaction::commit();
}

}  // namespace

void LoadMoreTableFooterView::initWithFrame(const CGRect& frame) {
  UIView::initWithFrame(frame);
  statusLabel_ = make<UILabel>(&UILabel::initWithFrame, CGRectMake(0, 15, frame.size.width, 20));
  statusLabel_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
  statusLabel_->setFont(UIFont::boldSystemFontOfSize(13));
  statusLabel_->setShadowOffset(CGSizeMake(0, 1));
  statusLabel_->setBackgroundColor(UIColor::clearColor());
  statusLabel_->setTextAlignment(NSTextAlignment::Center);
  addSubview(statusLabel_);

  arrowImage_ = CALayer::layer();
  arrowImage_->setFrame(CGRectMake(25, 5, 30, 55));
  arrowImage_->setContentsGravity(kCAGravityResizeAspect);
  arrowImage_->setContentsScale(UIScreen::mainScreen().scale());
  layer()->addSublayer(arrowImage_);

  activityView_ = make<UIActivityIndicatorView>(&UIActivityIndicatorView::initWithActivityIndicatorStyle,
                                                UIActivityIndicatorViewStyle::Gray);
  activityView_->setFrame(CGRectMake(25, 17, 20, 20));
  addSubview(activityView_);

  // state_ is already Normal here, so the arrow is shown turned at once, with no animation.
  setState(PullRefreshState::Normal);
  setBackgroundColor(nullptr, nullptr, nullptr);
}

std::string LoadMoreTableFooterView::localizedText(const char* key) {
  return NSBundle::mainBundle().localizedStringForKey(key, std::string(), std::string(kStringsTable));
}

void LoadMoreTableFooterView::setState(PullRefreshState state) {
  switch (state) {
    case PullRefreshState::Pulling:
      statusLabel_->setText(localizedText(kPullingText));
      // Turning back to the identity over 0.18 s undoes the half turn that Normal gives the arrow.
      arrowTransaction(kArrowTurnDuration, [&] { arrowImage_->setTransform(CATransform3DIdentity); });
      break;
    case PullRefreshState::Normal: {
      std::optional<double> turn;
      // Only a step back from Pulling animates the turn; coming from Normal or Loading, the arrow
      // is turned at once.
      if (state_ == PullRefreshState::Pulling) turn = kArrowTurnDuration;
      statusLabel_->setText(localizedText(kNormalText));
      activityView_->stopAnimating();
      arrowTransaction(turn, [&] {
        arrowImage_->setHidden(false);
        arrowImage_->setTransform(CATransform3DMakeRotation(std::numbers::pi, 0, 0, 1));
      });
      break;
    }
    case PullRefreshState::Loading:
      statusLabel_->setText(localizedText(kLoadingText));
      activityView_->startAnimating();
      arrowTransaction(std::nullopt, [&] { arrowImage_->setHidden(true); });
      break;
  }
  // Set last, because the Normal case above reads the previous state.
  state_ = state;
}

void LoadMoreTableFooterView::setBackgroundColor(std::shared_ptr<UIColor> backgroundColor,
                                                 std::shared_ptr<UIColor> textColor,
                                                 std::shared_ptr<UIImage> arrowImage) {
  if (!textColor) textColor = UIColor::colorWithRed(0.52, 0.51, 0.51, 1);
  if (!arrowImage) arrowImage = UIImage::imageNamed(std::string("blueArrow.png"));
  setBackgroundColor(backgroundColor ? std::move(backgroundColor) : UIColor::clearColor());
  statusLabel_->setTextColor(textColor);
  statusLabel_->setShadowColor(textColor->colorWithAlphaComponent(0.1));
  arrowImage_->setContents(std::move(arrowImage));
}

// Distances

CGFloat LoadMoreTableFooterView::scrollViewOffsetFromBottom(const UIScrollView& scrollView) {
  // When the content is shorter than the bounds, the end is where the content ends. Content 1000,
  // bounds 600, y 430 gives 1000 - (430 + 600) = -30, which is 30 points past the end. Content
  // 300, bounds 600, y 25 gives 300 - (25 + 300) = -25.
  CGFloat contentHeight = scrollView.contentSize().height;
  return contentHeight - (scrollView.contentOffset().y + std::min(scrollView.bounds().size.height, contentHeight));
}

CGFloat LoadMoreTableFooterView::visibleTableHeightDiffWithBoundsHeight(const UIScrollView& scrollView) {
  CGFloat boundsHeight = scrollView.bounds().size.height;
  // Bounds 600 with content 300 gives 300; content at least as tall as the bounds gives 0.
  return boundsHeight - std::min(boundsHeight, scrollView.contentSize().height);
}

// Scrolling

void LoadMoreTableFooterView::keloRefreshScrollViewDidScroll(const std::shared_ptr<UIScrollView>& scrollView) {
  if (!scrollView) return;
  CGFloat distance = scrollViewOffsetFromBottom(*scrollView);
  if (isLoading_) {
    // While loading, the inset covers only what is shown past the end, at most 50. A distance of
    // -30 gives 30 plus the empty part. A table back above the end (distance 0 or more) gets inset
    // 0, so no gap stays below the content.
    CGFloat shown = std::min<CGFloat>(std::max<CGFloat>(-distance, 0), kLoadingInset);
    setBottomInset(*scrollView, shown == 0 ? 0 : shown + visibleTableHeightDiffWithBoundsHeight(*scrollView));
    return;
  }
  // Only a drag changes the state; deceleration and animated scrolls leave it as it is.
  if (!scrollView->isDragging()) return;
  // Pulling falls back only between -20 and 0, and Normal pulls only beyond -20. At -25 Normal
  // becomes Pulling, and at -15 it goes back. Exactly -20 changes nothing, though a release there
  // still triggers.
  if (state_ == PullRefreshState::Pulling && distance > -kTriggerDistance && distance < 0) {
    setState(PullRefreshState::Normal);
  } else if (state_ == PullRefreshState::Normal && distance < -kTriggerDistance) {
    setState(PullRefreshState::Pulling);
  }
  if (scrollView->contentInset().bottom != 0) setBottomInset(*scrollView, 0);
}

void LoadMoreTableFooterView::keloRefreshScrollViewDidEndDragging(const std::shared_ptr<UIScrollView>& scrollView) {
  // A distance of -20 or less triggers: -20 does, -19 does not.
  if (!scrollView || isLoading_ || scrollViewOffsetFromBottom(*scrollView) > -kTriggerDistance) return;
  startAnimatingWithScrollView(scrollView);
  if (auto delegate = this->delegate())
    delegate->loadMoreTableFooterDidTriggerLoadMore(self<LoadMoreTableFooterView>());
}

void LoadMoreTableFooterView::startAnimatingWithScrollView(const std::shared_ptr<UIScrollView>& scrollView) {
  // Set before the inset and offset change, so the did-scroll calls they cause take the loading
  // branch.
  isLoading_ = true;
  setState(PullRefreshState::Loading);
  if (!scrollView) return;
  UIView::animateWithDuration(kOpenDuration, [&] {
    // The inset is the empty part of the bounds plus 50, e.g. 300 + 50 = 350 for content 300 in
    // bounds 600.
    setBottomInset(*scrollView, visibleTableHeightDiffWithBoundsHeight(*scrollView) + kLoadingInset);
  });
  // A distance of exactly 0 means the table rests at the end: with content 1000 and bounds 600, y
  // 400 moves, animated, to y 420.
  if (scrollViewOffsetFromBottom(*scrollView) == 0) {
    CGPoint offset = scrollView->contentOffset();
    scrollView->setContentOffset(CGPointMake(offset.x, offset.y + kTriggerDistance), true);
  }
}

void LoadMoreTableFooterView::keloRefreshScrollViewDataSourceDidFinishedLoading(
    const std::shared_ptr<UIScrollView>& scrollView) {
  // Cleared before the close, so did-scroll calls during it no longer set the inset from the
  // loading branch.
  isLoading_ = false;
  if (scrollView) UIView::animateWithDuration(kCloseDuration, [&] { setBottomInset(*scrollView, 0); });
  setState(PullRefreshState::Normal);
}
