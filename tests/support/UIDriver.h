#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/uikit/geometry/CGGeometry.h"
#include "platform/uikit/views/UITouch.h"

class UIEvent;
class UITextField;
class UIView;

// Drives the interface as a person would: one finger on the screen, the
// keyboard of the focused text input and the passing of time. Points are
// screen coordinates; the topmost visible window whose hit test finds a view
// takes each touch. Touches are stamped with the Clock, and one run-loop turn
// (runUntilIdle) follows each event.
class UIDriver {
 public:
  // Down and up at `point`, `count` times in a row with tap counts 1 to
  // `count`. False when no window takes the touch.
  bool tap(const CGPoint& point, std::size_t count = 1);

  // One finger. touchDown is false when no window takes the touch; the others
  // are false without a finger down. A new touchDown cancels an earlier finger.
  bool touchDown(const CGPoint& point, std::size_t tapCount = 1);
  bool touchMove(const CGPoint& point);
  bool touchUp(const CGPoint& point);
  bool touchCancel();

  // Down at `from`, `steps` moves spread evenly over `translation` and over
  // `duration` seconds of the clock, then up where the last move ended.
  bool drag(const CGPoint& from, const CGPoint& translation, std::size_t steps = 10, double duration = 0.25);

  // The view the current finger landed on, if one is down.
  std::shared_ptr<UIView> touchedView() const;

  // The keyboard of the text field that is first responder in the key
  // window; false when there is none.
  bool type(const std::string& text);
  bool deleteBackward();
  bool pressReturn();
  std::shared_ptr<UITextField> focusedTextField() const;

  // Pictures, as PNG files (a scale of 0 is the screen's): the key window
  // alone, or every visible window as the screen shows them. False when
  // nothing could be written.
  bool renderPNG(const std::string& path, CGFloat scale = 0) const;
  bool renderScreenPNG(const std::string& path, CGFloat scale = 0) const;

  // RunLoop::main().advance(seconds): timers, animations and layout passes.
  void advance(double seconds);
  // One run-loop turn: queued work, then the layout pass.
  void runTurn();

 private:
  bool update(const CGPoint& point, UITouchPhase phase);
  void send(const std::shared_ptr<UIEvent>& event);

  std::shared_ptr<UITouch> touch_;
  std::shared_ptr<UIEvent> event_;
};
