#pragma once

#include <cstddef>
#include <memory>

#include "platform/uikit/geometry/CGGeometry.h"
#include "platform/uikit/views/UITouch.h"

class UIEvent;

// Where touches come from: turns one finger on the screen into UITouch and
// UIEvent objects and sends them through UIApplication::sendEvent. Used by
// whatever stands for the screen (a window host, the UI test driver). Points
// are screen coordinates; touches are stamped with the Clock when made or
// moved. One finger at a time: beginning a new one cancels the one still down.
// Sending does not run the run loop; the caller decides when turns run.
class UITouchSource {
 public:
  // The finger comes down at `point`: the topmost visible window whose hit
  // test finds a view takes it. False (and nothing sent) when none does.
  bool begin(const CGPoint& point, std::size_t tapCount = 1);
  // The finger moves to, lifts at, or is taken away from the screen. False
  // without a finger down.
  bool move(const CGPoint& point);
  bool end(const CGPoint& point);
  bool cancel();

  // The touch of the finger that is down, if any.
  std::shared_ptr<UITouch> touch() const { return touch_; }

 private:
  bool update(const CGPoint& point, UITouchPhase phase);

  std::shared_ptr<UITouch> touch_;
  std::shared_ptr<UIEvent> event_;
};
