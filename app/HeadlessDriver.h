#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/uikit/geometry/CGGeometry.h"
#include "platform/uikit/scrolling/TouchDriver.h"

class UIScrollView;
class UIView;

// Drives the screens without a window, as a person would, on real time:
// one finger through a TouchDriver whose frames pass on the real clock, the
// keyboard of the focused text field, and the main run loop turned between
// steps. Every wait is bounded.
class HeadlessDriver {
 public:
  HeadlessDriver();

  // Down and up at the middle of the part of `view` inside its window; false
  // when the view is not in a visible window or another view takes the touch.
  bool tap(const std::shared_ptr<UIView>& view);
  // Types into the text field that is first responder in the key window;
  // false when there is none or the text is not UTF-8.
  bool type(const std::string& text);

  // One stroke from the middle of the shown part of `scrollView` by
  // `translation` (the content follows the finger), a move a frame, held
  // still before lifting so it does not glide on. False when another view
  // takes the touch.
  bool drag(const std::shared_ptr<UIScrollView>& scrollView, const CGPoint& translation);
  // Drags by `translation` in strokes of at most half the shown size, each
  // after the one before has come to rest (waited on for at most `timeout`
  // seconds); the last is not waited on. No further stroke starts once
  // `stop` (when given) holds.
  bool scrollBy(const std::shared_ptr<UIScrollView>& scrollView, const CGPoint& translation, double timeout,
                const std::function<bool()>& stop = {});
  // Scrolls until the end of the content (or its bounds, when the content
  // is shorter) is `overshoot` points above the bottom of the bounds.
  bool scrollToEnd(const std::shared_ptr<UIScrollView>& scrollView, CGFloat overshoot, double timeout,
                   const std::function<bool()>& stop = {});

  // Runs the main run loop until `done` holds or `seconds` have passed.
  static bool waitUntil(const std::function<bool()>& done, double seconds);
  // Runs the main run loop for `seconds`.
  static void pass(double seconds);

  // Every visible window as the screen shows them, as PNG at the screen's
  // scale; false when nothing could be written.
  static bool saveScreen(const std::string& path);

 private:
  TouchDriver finger_;
};
