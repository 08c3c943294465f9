#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/geometry/CGGeometry.h"
#include "platform/uikit/layers/CADisplayLink.h"
#include "platform/uikit/scrolling/TouchDriver.h"

struct NSIndexPath;
class UICollectionView;
class UINavigationBar;
class UIScrollView;
class UITableView;
class UITextField;
class UIView;

// Drives the interface as a person would: one finger on the screen, the
// keyboard of the focused text input and the passing of time. Touches go
// through a TouchDriver on the run loop's virtual clock (screen points; the
// topmost visible window whose hit test finds a view takes each one), and the
// run loop's pending work runs after each event and each key.
class UIDriver {
 public:
  UIDriver();

  // Down and up at `point`, `count` times in a row with tap counts 1 to
  // `count`. False when no window takes the touch.
  bool tap(const CGPoint& point, std::size_t count = 1);

  // One finger. touchDown is false when no window takes the touch; the others
  // are false without a finger down. A new touchDown cancels an earlier finger.
  bool touchDown(const CGPoint& point, std::size_t tapCount = 1);
  bool touchMove(const CGPoint& point);
  bool touchUp(const CGPoint& point);
  bool touchCancel();

  // Down at `from`, then `steps` moves (at least two) one frame apart, up
  // where the last move ended, at `from + translation`, with no further time.
  // The last move covers `releaseVelocity` (points per second) times one
  // frame, so its distance over its time step is the velocity at release;
  // the moves before it share the rest of the translation evenly.
  bool drag(const CGPoint& from, const CGPoint& translation, const CGPoint& releaseVelocity = CGPointZero,
            std::size_t steps = 10);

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
  // Runs what is queued or due now, and the end-of-turn work after it, until
  // nothing is left; the clock does not move.
  void runPendingWork();

  // The middle of the view's bounds in screen points; nullopt when the view
  // is not in a window.
  static std::optional<CGPoint> middleOnScreen(const std::shared_ptr<UIView>& view);
  // Taps that middle; false when the view is not in a window or no window
  // takes the touch.
  bool tapView(const std::shared_ptr<UIView>& view);
  // Taps the centre of the item's part inside the collection view's bounds;
  // false when the item has no cell shown in a window.
  bool tapItem(const std::shared_ptr<UICollectionView>& collectionView, const NSIndexPath& indexPath);
  // A flick: `translation` in even moves over 0.1 s, released at the speed
  // it moved, so a scroll view glides on after it.
  bool swipe(const CGPoint& from, const CGPoint& translation);
  // Drags `scrollView` until the end of its content, or its bounds' height
  // when the content is shorter, is at the bottom of its bounds, `overshoot`
  // points past that; released with zero velocity, so it stays a pure drag.
  // False when the view is not in a visible window or another view takes
  // the touch.
  bool scrollToEnd(const std::shared_ptr<UIScrollView>& scrollView, CGFloat overshoot = 0);
  // After the pending work, taps the centre of the row's part inside the
  // table's bounds; false when the row has no cell in view.
  bool tapRow(const std::shared_ptr<UITableView>& table, const NSIndexPath& indexPath);
  // The first navigation bar in the key window (depth first), if any.
  std::shared_ptr<UINavigationBar> navigationBar() const;
  // Taps the middle of that bar's back button; false when there is none.
  bool tapBackButton();

 private:
  TouchDriver finger_;
};
