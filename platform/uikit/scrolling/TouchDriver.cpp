/*
 * Turns gestures into touch events sent through one UITouchSource, and drains the main run loop
 * after each accepted event so views react before the next one arrives. Taps, drags and strokes
 * are all built from touchDown, touchMove and touchUp. Moves that are spaced in time go through
 * moveAfterAFrame, which advances the owner-supplied clock by one display-link frame before
 * moving.
 */
#include "platform/uikit/scrolling/TouchDriver.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/uikit/layers/CADisplayLink.h"
#include "platform/uikit/scrolling/UIScrollViewPanGestureRecognizer.h"
#include "platform/uikit/views/UIView.h"

bool TouchDriver::tap(const CGPoint& point, std::size_t count) {
  // Each round's tap count is its index, so count 2 sends a down with tapCount 1, an up, then a
  // down with tapCount 2. A refused down stops the run early.
  for (std::size_t tapCount = 1; tapCount <= count; ++tapCount) {
    if (!touchDown(point, tapCount)) return false;
    touchUp(point);
  }
  return true;
}

bool TouchDriver::touchDown(const CGPoint& point, std::size_t tapCount) {
  // Any finger still down is cancelled first, so at most one touch is down at a time.
  touchCancel();
  return afterSending(touches_.begin(point, tapCount));
}

bool TouchDriver::touchMove(const CGPoint& point) { return afterSending(touches_.move(point)); }

bool TouchDriver::touchUp(const CGPoint& point) { return afterSending(touches_.end(point)); }

bool TouchDriver::touchCancel() { return afterSending(touches_.cancel()); }

bool TouchDriver::touchDownOn(const std::shared_ptr<UIView>& view, const CGPoint& point) {
  if (!touchDown(point)) return false;
  auto touched = touchedView();
  if (touched && touched->isDescendantOfView(view)) return true;
  touchCancel();
  return false;
}

bool TouchDriver::drag(const CGPoint& from, const CGPoint& translation, const CGPoint& releaseVelocity,
                       std::size_t steps) {
  steps = std::max<std::size_t>(steps, 2);
  CGPoint to = CGPointMake(from.x + translation.x, from.y + translation.y);
  CGPoint lastMove =
      CGPointMake(releaseVelocity.x * CADisplayLink::kFrameInterval, releaseVelocity.y * CADisplayLink::kFrameInterval);
  // Worked example: steps 3, a translation of 100 and a lastMove of 10 give an approach of 90. The
  // loop moves to 45 and then 90, and the final move goes to 100.
  CGPoint approach = CGPointMake(translation.x - lastMove.x, translation.y - lastMove.y);
  if (!touchDown(from)) return false;
  for (std::size_t step = 1; step < steps; ++step) {
    double part = static_cast<double>(step) / static_cast<double>(steps - 1);
    moveAfterAFrame(CGPointMake(from.x + approach.x * part, from.y + approach.y * part));
  }
  moveAfterAFrame(to);
  return touchUp(to);
}

bool TouchDriver::stroke(const std::shared_ptr<UIView>& view, const CGPoint& from, const CGPoint& translation) {
  if (!touchDownOn(view, from)) return false;
  // Twice the threshold, so the detour point always lies beyond the threshold: same-signed ways
  // grow past it, and a zero way goes to minus twice the threshold.
  constexpr CGFloat kDetour = 2 * UIScrollViewPanGestureRecognizer::kDragThreshold;
  // Ties count as vertical, and that includes no translation at all.
  bool horizontal = std::abs(translation.x) > std::abs(translation.y);
  CGFloat along = horizontal ? translation.x : translation.y;
  if (std::abs(along) <= UIScrollViewPanGestureRecognizer::kDragThreshold) {
    CGFloat detour = along > 0 ? kDetour : -kDetour;  // a zero way: towards the content's end
    moveAfterAFrame(CGPointMake(from.x + translation.x + (horizontal ? detour : 0),
                                from.y + translation.y + (horizontal ? 0 : detour)));
  }
  constexpr int kSteps = 10;
  // Ten even moves from `from` to the target. After a detour, the first of them jumps back near
  // the start.
  for (int step = 1; step <= kSteps; ++step) {
    moveAfterAFrame(CGPointMake(from.x + translation.x * step / kSteps, from.y + translation.y * step / kSteps));
  }
  CGPoint to = CGPointMake(from.x + translation.x, from.y + translation.y);
  moveAfterAFrame(to);  // held still: no speed at release
  return touchUp(to);
}

std::shared_ptr<UIView> TouchDriver::touchedView() const {
  auto touch = touches_.touch();
  return touch ? touch->view() : nullptr;
}

void TouchDriver::runPendingWork() { RunLoop::main().runUntilIdle(); }

bool TouchDriver::afterSending(bool sent) {
  if (sent) runPendingWork();
  return sent;
}

void TouchDriver::moveAfterAFrame(const CGPoint& point) {
  // Time passes first, so each move arrives one frame after the event before it.
  advance_(CADisplayLink::kFrameInterval);
  touchMove(point);
}
