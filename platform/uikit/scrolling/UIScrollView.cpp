#include "platform/uikit/scrolling/UIScrollView.h"

#include <algorithm>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/layers/CAAnimation.h"

NS_DEFINE_CLASS(UIScrollView, UIView);

namespace {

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
  animation_ = ScrollAnimation{contentOffset(), offset, Clock::shared().nowNanos()};
  startDisplayLink();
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

void UIScrollView::startDisplayLink() {
  std::weak_ptr<UIScrollView> weakSelf = self<UIScrollView>();
  displayLink_ = CADisplayLink::displayLinkWithStep([weakSelf](CADisplayLink& link) {
    if (auto scrollView = weakSelf.lock()) scrollView->animationStep(link.timestampNanos());
  });
  displayLink_->addToRunLoop();
}

void UIScrollView::animationStep(std::int64_t frameTime) {
  if (!animation_) return;
  ScrollAnimation animation = *animation_;
  std::int64_t elapsed = frameTime - animation.start, duration = Clock::nanosFromSeconds(kScrollAnimationDuration);
  bool done = elapsed >= duration;
  if (done) stopScrollAnimation();
  double progress = CAAnimation::timingProgress(kCAMediaTimingFunctionEaseInEaseOut,
                                                std::min(static_cast<double>(elapsed) / duration, 1.0));
  CGPoint offset = done ? animation.to
                        : CGPoint{animation.from.x + (animation.to.x - animation.from.x) * progress,
                                  animation.from.y + (animation.to.y - animation.from.y) * progress};
  moveContentTo(offset);
  if (done) notifyDidEndScrollingAnimation();
}

void UIScrollView::stopScrollAnimation() {
  if (displayLink_) displayLink_->invalidate();
  displayLink_.reset();
  animation_.reset();
}

void UIScrollView::notifyDidScroll() {
  if (auto delegate = delegate_.lock()) delegate->scrollViewDidScroll(self<UIScrollView>());
}

void UIScrollView::notifyDidEndScrollingAnimation() {
  if (auto delegate = delegate_.lock()) delegate->scrollViewDidEndScrollingAnimation(self<UIScrollView>());
}
