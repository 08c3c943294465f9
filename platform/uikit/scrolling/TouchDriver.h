#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>

#include "platform/uikit/geometry/CGGeometry.h"
#include "platform/uikit/views/UITouchSource.h"

class UIView;

// One finger driven as a person would move it, in screen points, through a
// UITouchSource. The main run loop's pending work runs after each event sent;
// time between moves passes through `advance` (seconds), which the owner
// supplies: the run loop's virtual clock in tests, the real clock run for
// that long in the headless command.
class TouchDriver {
 public:
  using Advance = std::function<void(double seconds)>;

  explicit TouchDriver(Advance advance) : advance_(std::move(advance)) {}

  // Down and up at `point`, `count` times in a row with tap counts 1 to
  // `count`. False when no window takes the touch.
  bool tap(const CGPoint& point, std::size_t count = 1);

  // touchDown is false when no window takes the touch; the others are false
  // without a finger down. A new touchDown cancels an earlier finger.
  bool touchDown(const CGPoint& point, std::size_t tapCount = 1);
  bool touchMove(const CGPoint& point);
  bool touchUp(const CGPoint& point);
  bool touchCancel();
  // Down at `point`, kept only when it lands on `view` or inside it; else
  // the finger is taken away again and the answer is false.
  bool touchDownOn(const std::shared_ptr<UIView>& view, const CGPoint& point);

  // Down at `from`, then `steps` moves (at least two) one frame apart, up
  // where the last move ended, at `from + translation`, with no further time.
  // The last move covers `releaseVelocity` (points per second) times one
  // frame; the moves before it share the rest of the translation evenly.
  bool drag(const CGPoint& from, const CGPoint& translation, const CGPoint& releaseVelocity, std::size_t steps);
  // A pure drag of whatever `view` holds: down at `from` (false when another
  // view takes it), by `translation` in moves a frame apart, held still for
  // a frame before lifting so it does not glide on. A way within the drag
  // threshold first goes past it along its main axis (up for no way at all)
  // and comes back, so the drag begins all the same.
  bool stroke(const std::shared_ptr<UIView>& view, const CGPoint& from, const CGPoint& translation);

  // The view the current finger landed on, if one is down.
  std::shared_ptr<UIView> touchedView() const;

  // Runs what is queued or due now, and the end-of-turn work after it.
  static void runPendingWork();

 private:
  // Runs the pending work when something was sent; gives `sent` back.
  static bool afterSending(bool sent);
  // One frame passes, then the finger moves to `point`.
  void moveAfterAFrame(const CGPoint& point);

  UITouchSource touches_;
  Advance advance_;
};
