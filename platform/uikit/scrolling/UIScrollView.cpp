#include "platform/uikit/scrolling/UIScrollView.h"

#include <algorithm>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/layers/CAAnimation.h"

NS_DEFINE_CLASS(UIScrollView, UIView);

namespace {

// Clock times are large numbers, so frame times come with rounding errors; a step within half a frame of
// the end is the last one.
constexpr double kEndTolerance = UIScrollView::kFrameInterval / 2;

CGFloat clamp(CGFloat value, CGFloat low, CGFloat high) { return std::min(std::max(value, low), std::max(low, high)); }

}  // namespace

void UIScrollView::initWithFrame(const CGRect& frame) {
  UIView::initWithFrame(frame);
  setClipsToBounds(true);
}

CGPoint UIScrollView::clampedContentOffset(const CGPoint& offset) const {
  CGSize size = bounds().size;
  return {clamp(offset.x, -contentInset_.left, contentSize_.width + contentInset_.right - size.width),
          clamp(offset.y, -contentInset_.top, contentSize_.height + contentInset_.bottom - size.height)};
}

void UIScrollView::setContentOffset(const CGPoint& offset) {
  stopScrollAnimation();
  moveContentTo(offset);
}

void UIScrollView::setContentOffset(const CGPoint& offset, bool animated) {
  if (!animated) return setContentOffset(offset);
  stopScrollAnimation();
  if (offset == contentOffset()) return;
  animation_ = ScrollAnimation{contentOffset(), offset, Clock::shared().now()};
  scheduleAnimationStep();
}

void UIScrollView::setContentInset(const UIEdgeInsets& insets) {
  if (insets == contentInset_) return;
  contentInset_ = insets;
  if (isAtRest()) moveContentTo(clampedContentOffset(contentOffset()));
}

void UIScrollView::moveContentTo(const CGPoint& offset) {
  if (offset == contentOffset()) return;
  setBounds({offset, bounds().size});
  setNeedsLayout();  // what shows depends on the offset: tables lay out their rows
  notifyDidScroll();
}

void UIScrollView::scheduleAnimationStep() {
  std::weak_ptr<UIScrollView> weakSelf = self<UIScrollView>();
  animationTimer_ = RunLoop::main().schedule(kFrameInterval, [weakSelf] {
    if (auto scrollView = weakSelf.lock()) scrollView->animationStep();
  });
}

void UIScrollView::animationStep() {
  animationTimer_.reset();
  if (!animation_) return;
  ScrollAnimation animation = *animation_;
  double elapsed = Clock::shared().now() - animation.start;
  bool done = elapsed >= kScrollAnimationDuration - kEndTolerance;
  double progress = CAAnimation::timingProgress(kCAMediaTimingFunctionEaseInEaseOut,
                                                std::min(elapsed / kScrollAnimationDuration, 1.0));
  CGPoint offset = done ? animation.to
                        : CGPoint{animation.from.x + (animation.to.x - animation.from.x) * progress,
                                  animation.from.y + (animation.to.y - animation.from.y) * progress};
  if (done) animation_.reset();
  moveContentTo(offset);
  if (done) {
    notifyDidEndScrollingAnimation();
  } else {
    scheduleAnimationStep();
  }
}

void UIScrollView::stopScrollAnimation() {
  if (animationTimer_) RunLoop::main().cancel(*animationTimer_);
  animationTimer_.reset();
  animation_.reset();
}

void UIScrollView::notifyDidScroll() {
  if (auto delegate = delegate_.lock()) delegate->scrollViewDidScroll(self<UIScrollView>());
}

void UIScrollView::notifyDidEndScrollingAnimation() {
  if (auto delegate = delegate_.lock()) delegate->scrollViewDidEndScrollingAnimation(self<UIScrollView>());
}
