/*
 * Scrolls by moving the bounds origin: drags come from the pan recogniser, the wheel or the touch
 * hooks, and each path ends in moveContentTo, which lays out and tells the delegate. A release
 * builds a Settle (a decaying glide or an ease to a page or back into range), and a scroll
 * animation or a settle is stepped on each display-link frame. animation_ and settle_ share the
 * one display link, which stops only when both are gone. A drag runs beginDragging, followFinger,
 * then endDragging; endDragging may start a settle, and finishSettle ends it with the delegate's
 * end call.
 */
#include "platform/uikit/scrolling/UIScrollView.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/layers/CAAnimation.h"

NS_DEFINE_CLASS(UIScrollView, UIView);

namespace {

// The upper bound is at least low, so content smaller than the bounds pins to low: content 100
// wide in bounds 300 with no insets gives high -200, and every x clamps to 0.
CGFloat clamp(CGFloat value, CGFloat low, CGFloat high) { return std::min(std::max(value, low), std::max(low, high)); }

// A glide's velocity after t ms is v * rate^t, so it covers
// v * (1 - rate^t) * reach points, reach = -1 / ln(rate) (about 499.5 ms).
double glideReach() { return -1.0 / std::log(UIScrollView::kDecelerationRate); }

// When the velocity falls under the minimum (ms); 0 for one already under it.
double glideStopTime(double velocity) {
  // Solves speed * rate^t = minimum for t; a speed of 1 point per ms stops after ln(0.01) /
  // ln(0.998), about 2300 ms.
  double speed = std::abs(velocity);
  if (speed < UIScrollView::kMinimumGlideVelocity) return 0;
  return std::log(UIScrollView::kMinimumGlideVelocity / speed) / std::log(UIScrollView::kDecelerationRate);
}

double glideDistance(double velocity, double millis) {
  // Keeps the velocity's sign; 1 point per ms over its 2300 ms stop time covers about 0.99 *
  // 499.5, some 494.5 points.
  return velocity * (1 - std::pow(UIScrollView::kDecelerationRate, millis)) * glideReach();
}

// The starting velocity of a glide that stops `distance` away.
double glideVelocityFor(double distance) {
  // Inverts glideDistance at the stop time, where rate^t equals minimum / |v|, so the distance is
  // (v - sign * minimum) * reach; 494.5 points gives 0.99 + 0.01 = 1 point per ms.
  if (distance == 0) return 0;
  return distance / glideReach() + std::copysign(UIScrollView::kMinimumGlideVelocity, distance);
}

// Clock times are nanoseconds; glide velocities are per millisecond.
double millisSince(std::int64_t start, std::int64_t now) { return static_cast<double>(now - start) / 1e6; }

// The page nearest to `offset`, or from a flick the next one in its direction,
// at most one page from the page the drag started on. Pages start where the
// range does (`origin`, the negative inset), so a view whose inset clears a
// bar rests below it, page after page.
CGFloat pageOnAxis(CGFloat offset, CGFloat velocity, CGFloat startOffset, CGFloat pageSize, CGFloat origin) {
  // An empty bounds has no pages; the offset stays where it is.
  if (pageSize <= 0) return offset;
  double position = (offset - origin) / pageSize;
  double flick = UIScrollView::kPagingFlickVelocity / 1000;  // points per ms
  // Example with pages of 300 and origin 0: offset 420 is position 1.4; at rest it rounds to page
  // 1 (300), and a forward flick of 0.3 points per ms takes floor + 1 = page 2 (600), which is
  // kept when the drag began on page 1 but cut to page 1 when it began on page 0.
  double page = velocity >= flick    ? std::floor(position) + 1
                : velocity <= -flick ? std::ceil(position) - 1
                                     : std::round(position);
  double startPage = std::round((startOffset - origin) / pageSize);
  return origin + std::clamp(page, startPage - 1, startPage + 1) * pageSize;
}

std::shared_ptr<UIScrollView> nearestScrollViewAround(const std::shared_ptr<UIView>& view) {
  // Starts at the superview, so a scroll view touched on itself is not its own nearest one.
  for (auto ancestor = view ? view->superview() : nullptr; ancestor; ancestor = ancestor->superview()) {
    if (auto scrollView = std::dynamic_pointer_cast<UIScrollView>(ancestor)) return scrollView;
  }
  return nullptr;
}

}  // namespace

void UIScrollView::initWithFrame(const CGRect& frame) {
  UIView::initWithFrame(frame);
  setClipsToBounds(true);
  pan_ = make<UIScrollViewPanGestureRecognizer>(&UIScrollViewPanGestureRecognizer::initWithTarget, self<UIScrollView>(),
                                                UIGestureRecognizer::Action("handlePan:", &UIScrollView::handlePan));
  // The aliasing constructor gives the recogniser a pointer to the Scroller base that shares
  // ownership with this view.
  pan_->setScroller(std::shared_ptr<Scroller>(self<UIScrollView>(), static_cast<Scroller*>(this)));
  addGestureRecognizer(pan_);
}

CGPoint UIScrollView::clampedContentOffset(const CGPoint& offset) const {
  CGSize size = bounds().size;
  // Upper bound per axis: content 1000 high, bottom inset 20, bounds 400 gives y up to 620, from
  // -inset.top.
  return {clamp(offset.x, -contentInset_.left, contentSize_.width + contentInset_.right - size.width),
          clamp(offset.y, -contentInset_.top, contentSize_.height + contentInset_.bottom - size.height)};
}

bool UIScrollView::canScrollHorizontally() const {
  return alwaysBounceHorizontal_ || contentSize_.width + contentInset_.left + contentInset_.right > bounds().size.width;
}

bool UIScrollView::canScrollVertically() const {
  return alwaysBounceVertical_ || contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().size.height;
}

void UIScrollView::setContentOffset(const CGPoint& offset) {
  // Ends a scroll animation without scrollViewDidEndScrollingAnimation; a stopped settle gets its
  // end call only after the move, so the delegate reads the new offset.
  stopScrollAnimation();
  bool stoppedSettle = stopSettle();
  moveContentTo(offset);
  if (stoppedSettle) notifyDidEndDecelerating();  // where it was put, as the delegate will read it
}

void UIScrollView::setContentOffset(const CGPoint& offset, bool animated) {
  if (!animated) return setContentOffset(offset);
  stopScrollAnimation();
  // Unlike the unanimated form, a settle running now ends with its end call before the animation
  // starts from the current offset.
  finishSettle();
  if (offset == contentOffset()) return;
  animation_ = ScrollAnimation{contentOffset(), offset, Clock::shared().nowNanos()};
  startDisplayLink();
}

void UIScrollView::setContentInset(const UIEdgeInsets& insets) {
  if (insets == contentInset_) return;
  contentInset_ = insets;
  // While moving, the offset is left alone: an out-of-range ease reads the new range on each step.
  if (isAtRest()) moveContentTo(clampedContentOffset(contentOffset()));
}

// Dragging

void UIScrollView::handlePan(const std::shared_ptr<UIScrollViewPanGestureRecognizer>& pan) {
  if (!pan) return;
  switch (pan->state()) {
    case UIGestureRecognizerState::Began:
      beginDragging();
      return followFinger(pan);
    case UIGestureRecognizerState::Changed:
      return followFinger(pan);
    case UIGestureRecognizerState::Ended: {
      // The recogniser's velocity is per second and follows the finger; the offset moves the other
      // way, in points per millisecond.
      CGPoint fingerVelocity = pan->velocityInView(self<UIView>());
      return endDragging({-fingerVelocity.x / 1000, -fingerVelocity.y / 1000});
    }
    case UIGestureRecognizerState::Cancelled:
      // A cancelled drag still releases, without speed, so content pulled past an edge comes back.
      return endDragging(CGPointZero);
    default:
      return;
  }
}

void UIScrollView::beginDragging() {
  stopScrollAnimation();  // without its end call
  finishSettle();
  // A drag follows the catch, so a lift no longer counts as one without a drag.
  caughtSettle_ = false;
  dragStartOffset_ = contentOffset();
  dragging_ = true;
  notifyWillBeginDragging();
}

void UIScrollView::followFinger(const std::shared_ptr<UIScrollViewPanGestureRecognizer>& pan) {
  // Pan updates are ignored when no drag has begun.
  if (!dragging_) return;
  CGPoint moved = pan->translationInView(self<UIView>());
  CGPoint offset = dragStartOffset_;
  // The whole translation since the drag began is applied to the start offset, on scrollable axes
  // only.
  if (canScrollHorizontally()) offset.x -= moved.x;
  if (canScrollVertically()) offset.y -= moved.y;
  // Without bouncing the finger cannot pull the content past the range.
  moveContentTo(bounces_ ? offset : clampedContentOffset(offset));
}

void UIScrollView::endDragging(CGPoint velocity) {
  if (!dragging_) return;
  if (!canScrollHorizontally()) velocity.x = 0;
  if (!canScrollVertically()) velocity.y = 0;
  CGPoint from = contentOffset();
  Settle settle = settleFrom(from, velocity);
  CGPoint proposed = restingOffset(settle);
  CGPoint target = proposed;
  // The delegate may change the target; the settle is then rebuilt to reach it, a glide with the
  // velocity that stops there.
  notifyWillEndDragging(velocity, &target);
  if (target != proposed) settle = settleTowards(from, target);
  bool willDecelerate = moves(settle);
  notifyDidEndDragging(willDecelerate);
  // Cleared only after scrollViewDidEndDragging, so the delegate still sees isDragging true in
  // both will/did-end calls.
  dragging_ = false;
  // A scroll animation the delegate started on the way takes over.
  if (willDecelerate && !isScrollAnimating()) startSettle(settle);
}

bool UIScrollView::fingerDown(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
  releaseWheelDrag();  // the finger takes over from a wheel pulling past the end
  // Read before finishSettle clears settle_, for fingerLiftedWithoutDrag.
  caughtSettle_ = settle_.has_value();
  finishSettle();
  const auto& content = (*touches.begin())->view();
  // touchesShouldBegin is asked only for a view inside this scroll view with no nearer scroll view
  // around it.
  bool asked = content && content.get() != this && nearestScrollViewAround(content).get() == this;
  return !asked || touchesShouldBegin(touches, event, content);
}

void UIScrollView::fingerLiftedWithoutDrag() {
  // The flag is cleared on every lift; nothing happens unless a settle was caught and no drag or
  // animation took over.
  if (!std::exchange(caughtSettle_, false) || dragging_ || isScrollAnimating()) return;
  dragStartOffset_ = contentOffset();
  // Zero velocity: off range this eases back in, when paging it eases to the page nearest the
  // current offset, and in range otherwise it is a glide that does not move.
  Settle settle = settleFrom(contentOffset(), CGPointZero);
  if (moves(settle)) startSettle(settle);
}

// The wheel

bool UIScrollView::scrollByWheel(const CGPoint& delta) {
  // isWheelDragging means dragging_ came from the wheel, which may go on.
  if (dragging_ && !isWheelDragging()) return false;  // a finger has the content
  if (!std::isfinite(delta.x) || !std::isfinite(delta.y)) return false;
  return wheelMoves(contentOffset(), delta);
}

bool UIScrollView::wheelMoves(CGPoint offset, const CGPoint& delta) {
  CGPoint start{-contentInset_.left, -contentInset_.top};
  // The far end of the range per axis, found by clamping the largest offset.
  CGPoint end = clampedContentOffset({std::numeric_limits<CGFloat>::max(), std::numeric_limits<CGFloat>::max()});
  bool pulls = isWheelDragging();
  CGPoint moved = offset;
  auto along = [&](CGFloat& position, CGFloat distance, CGFloat low, CGFloat high, bool scrolls) {
    if (distance == 0 || !scrolls) return;
    // Keeps pushing at the end: the pull starts (or goes on) along this axis.
    bool pullsHere = isWheelDragging() || (bounces_ && distance > 0 && position >= high);
    pulls = pulls || pullsHere;
    // The start stays a hard stop. With end 500: at 500 a turn of 30 gives 530, and another of 40
    // stops at 560.
    position = clamp(position + distance, low, pullsHere ? high + kWheelStretch : high);
  };
  along(moved.x, delta.x, start.x, end.x, canScrollHorizontally());
  along(moved.y, delta.y, start.y, end.y, canScrollVertically());
  if (!pulls) {
    if (moved == offset) return false;
    // Inside the range the wheel acts as setContentOffset, ending any animation or settle.
    setContentOffset(moved);
    return true;
  }
  // The drag begins once; each later turn only re-arms the release, even when the stretch is at
  // its cap and nothing moved.
  if (!isWheelDragging()) beginDragging();
  holdWheelDrag();
  if (moved == offset) return false;
  moveContentTo(moved);
  return true;
}

void UIScrollView::holdWheelDrag() {
  std::weak_ptr<UIScrollView> weakSelf = self<UIScrollView>();
  // Fired, the timer is no longer active: the wheel drag is already over.
  wheelRelease_ = RunLoop::main().schedule(kWheelReleaseDelay, [weakSelf] {
    // Weak, so a pending release does not keep the view alive; it ends the drag with zero
    // velocity, which bounces back.
    if (auto scrollView = weakSelf.lock()) scrollView->endDragging(CGPointZero);
  });
}

void UIScrollView::releaseWheelDrag() {
  if (!wheelRelease_.isActive()) return;
  // Reset first, so isWheelDragging is already false during the release.
  wheelRelease_.reset();
  endDragging(CGPointZero);
}

// Settling

UIScrollView::Settle UIScrollView::settleFrom(const CGPoint& from, CGPoint velocity) const {
  if (pagingEnabled_) {
    // Paging eases to the page clamped into the range and ignores bouncing.
    return {Settle::Kind::Ease, from, CGPointZero, clampedContentOffset(pageTarget(from, velocity)), 0};
  }
  if (isOutOfRange(from)) return {Settle::Kind::Ease, from, CGPointZero, std::nullopt, 0};
  if (!bounces_) {
    // Already at an edge, a glide into it would not move.
    CGPoint edge = clampedContentOffset({from.x + velocity.x, from.y + velocity.y});
    if (edge.x == from.x) velocity.x = 0;
    if (edge.y == from.y) velocity.y = 0;
  }
  // Velocities too small to glide are zeroed; a glide with both zero does not move.
  if (std::abs(velocity.x) < kMinimumGlideVelocity) velocity.x = 0;
  if (std::abs(velocity.y) < kMinimumGlideVelocity) velocity.y = 0;
  return {Settle::Kind::Glide, from, velocity, std::nullopt, 0};
}

UIScrollView::Settle UIScrollView::settleTowards(const CGPoint& from, const CGPoint& target) const {
  // Paging eases straight to the delegate's target, clamped into the range.
  if (pagingEnabled_) return {Settle::Kind::Ease, from, CGPointZero, clampedContentOffset(target), 0};
  if (isOutOfRange(from)) return {Settle::Kind::Ease, from, CGPointZero, std::nullopt, 0};
  // Per axis, so the unclamped glide ends at target; restingOffset then clamps it.
  CGPoint velocity{glideVelocityFor(target.x - from.x), glideVelocityFor(target.y - from.y)};
  return {Settle::Kind::Glide, from, velocity, std::nullopt, 0};
}

CGPoint UIScrollView::pageTarget(const CGPoint& from, const CGPoint& velocity) const {
  // A page is the bounds size; an axis that cannot scroll keeps its offset.
  CGSize page = bounds().size;
  CGPoint target = from;
  UIEdgeInsets inset = contentInset();
  if (canScrollHorizontally()) target.x = pageOnAxis(from.x, velocity.x, dragStartOffset_.x, page.width, -inset.left);
  if (canScrollVertically()) target.y = pageOnAxis(from.y, velocity.y, dragStartOffset_.y, page.height, -inset.top);
  return target;
}

CGPoint UIScrollView::restingOffset(const Settle& settle) const {
  // An ease without a page rests at the start clamped into the range as it is now; a glide rests
  // where both axes stop, clamped.
  if (settle.kind == Settle::Kind::Ease) return settle.to.value_or(clampedContentOffset(settle.from));
  CGPoint end{settle.from.x + glideDistance(settle.velocity.x, glideStopTime(settle.velocity.x)),
              settle.from.y + glideDistance(settle.velocity.y, glideStopTime(settle.velocity.y))};
  return clampedContentOffset(end);
}

bool UIScrollView::moves(const Settle& settle) const {
  if (settle.kind == Settle::Kind::Ease) return restingOffset(settle) != settle.from;
  return settle.velocity != CGPointZero;
}

bool UIScrollView::isOutOfRange(const CGPoint& offset) const { return clampedContentOffset(offset) != offset; }

void UIScrollView::startSettle(Settle settle) {
  // Restarts from the offset now, which the delegate may have moved during the end-drag calls.
  settle.from = contentOffset();
  settle.start = Clock::shared().nowNanos();
  settle_ = settle;
  decelerating_ = true;
  notifyWillBeginDecelerating();
  // A delegate may stop the settle in scrollViewWillBeginDecelerating; then no display link is
  // started.
  if (settle_) startDisplayLink();
}

void UIScrollView::settleStep(std::int64_t frameTime) {
  // A copy, since a step may replace or clear settle_ through bounceFrom or finishSettle.
  Settle settle = *settle_;
  if (settle.kind == Settle::Kind::Glide) return glideStep(settle, frameTime);
  easeStep(settle, frameTime);
}

void UIScrollView::glideStep(const Settle& settle, std::int64_t frameTime) {
  double millis = millisSince(settle.start, frameTime);
  double stopX = glideStopTime(settle.velocity.x), stopY = glideStopTime(settle.velocity.y);
  // Each axis freezes at its own stop time; the settle ends when the slower one stops.
  CGPoint offset{settle.from.x + glideDistance(settle.velocity.x, std::min(millis, stopX)),
                 settle.from.y + glideDistance(settle.velocity.y, std::min(millis, stopY))};
  bool stopped = millis >= std::max(stopX, stopY);
  if (isOutOfRange(offset)) {
    // Past an edge: a bouncing view comes back from there, another stops at it.
    if (!bounces_) {
      moveContentTo(clampedContentOffset(offset));
      return finishSettle();
    }
    moveContentTo(offset);
    // The glide turns into an ease back into range from this frame, with no end call between them.
    return bounceFrom(offset, frameTime);
  }
  moveContentTo(offset);
  if (stopped) finishSettle();
}

void UIScrollView::easeStep(const Settle& settle, std::int64_t frameTime) {
  std::int64_t elapsed = frameTime - settle.start, duration = Clock::nanosFromSeconds(kSettleDuration);
  bool done = elapsed >= duration;
  double progress = CAAnimation::timingProgress(
      kCAMediaTimingFunctionEaseOut, std::min(static_cast<double>(elapsed) / static_cast<double>(duration), 1.0));
  CGPoint to = restingOffset(settle);  // a bounce reads the range as it is now
  moveContentTo(done ? to
                     : CGPoint{settle.from.x + (to.x - settle.from.x) * progress,
                               settle.from.y + (to.y - settle.from.y) * progress});
  if (done) finishSettle();
}

void UIScrollView::bounceFrom(const CGPoint& from, std::int64_t start) {
  // moveContentTo calls scrollViewDidScroll first, which may have stopped the settle.
  if (!settle_) return;  // a delegate stopped it while it moved
  settle_ = Settle{Settle::Kind::Ease, from, CGPointZero, std::nullopt, start};
}

bool UIScrollView::stopSettle() {
  if (!settle_) return false;
  settle_.reset();
  stopDisplayLinkWhenIdle();
  decelerating_ = false;
  return true;
}

void UIScrollView::finishSettle() {
  if (stopSettle()) notifyDidEndDecelerating();
}

// Frames

void UIScrollView::moveContentTo(const CGPoint& offset) {
  // The same offset does nothing: no layout and no scrollViewDidScroll.
  if (offset == contentOffset()) return;
  setBounds({offset, bounds().size});
  setNeedsLayout();  // what shows depends on the offset: tables lay out their rows
  notifyDidScroll();
}

void UIScrollView::startDisplayLink() {
  // One link serves both a scroll animation and a settle.
  if (displayLink_) return;
  std::weak_ptr<UIScrollView> weakSelf = self<UIScrollView>();
  displayLink_ = CADisplayLink::displayLinkWithStep([weakSelf](CADisplayLink& link) {
    if (auto scrollView = weakSelf.lock()) scrollView->frameStep(link.timestampNanos());
  });
  displayLink_->addToRunLoop();
}

void UIScrollView::stopDisplayLinkWhenIdle() {
  // Kept while either still needs frames.
  if (animation_ || settle_ || !displayLink_) return;
  displayLink_->invalidate();
  displayLink_.reset();
}

void UIScrollView::frameStep(std::int64_t frameTime) {
  // A scroll animation takes the frame before a settle.
  if (animation_) return animationStep(frameTime);
  if (settle_) return settleStep(frameTime);
  stopDisplayLinkWhenIdle();
}

void UIScrollView::animationStep(std::int64_t frameTime) {
  ScrollAnimation animation = *animation_;
  std::int64_t elapsed = frameTime - animation.start, duration = Clock::nanosFromSeconds(kScrollAnimationDuration);
  bool done = elapsed >= duration;
  // Cleared before the last move, so that scrollViewDidScroll already sees isScrollAnimating
  // false; the copy keeps the end offset.
  if (done) stopScrollAnimation();
  double progress = CAAnimation::timingProgress(
      kCAMediaTimingFunctionEaseInEaseOut, std::min(static_cast<double>(elapsed) / static_cast<double>(duration), 1.0));
  CGPoint offset = done ? animation.to
                        : CGPoint{animation.from.x + (animation.to.x - animation.from.x) * progress,
                                  animation.from.y + (animation.to.y - animation.from.y) * progress};
  moveContentTo(offset);
  if (done) notifyDidEndScrollingAnimation();
}

void UIScrollView::stopScrollAnimation() {
  // No end call here; only animationStep sends scrollViewDidEndScrollingAnimation.
  animation_.reset();
  stopDisplayLinkWhenIdle();
}

// Delegate calls

void UIScrollView::notifyDidScroll() {
  // The delegate is weak; when it is gone, each notify does nothing.
  if (auto delegate = delegate_.lock()) delegate->scrollViewDidScroll(self<UIScrollView>());
}

void UIScrollView::notifyDidEndScrollingAnimation() {
  if (auto delegate = delegate_.lock()) delegate->scrollViewDidEndScrollingAnimation(self<UIScrollView>());
}

void UIScrollView::notifyWillBeginDragging() {
  if (auto delegate = delegate_.lock()) delegate->scrollViewWillBeginDragging(self<UIScrollView>());
}

void UIScrollView::notifyWillEndDragging(CGPoint velocity, CGPoint* targetContentOffset) {
  if (auto delegate = delegate_.lock())
    delegate->scrollViewWillEndDragging(self<UIScrollView>(), velocity, targetContentOffset);
}

void UIScrollView::notifyDidEndDragging(bool willDecelerate) {
  if (auto delegate = delegate_.lock()) delegate->scrollViewDidEndDragging(self<UIScrollView>(), willDecelerate);
}

void UIScrollView::notifyWillBeginDecelerating() {
  if (auto delegate = delegate_.lock()) delegate->scrollViewWillBeginDecelerating(self<UIScrollView>());
}

void UIScrollView::notifyDidEndDecelerating() {
  if (auto delegate = delegate_.lock()) delegate->scrollViewDidEndDecelerating(self<UIScrollView>());
}
