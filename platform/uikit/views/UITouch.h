#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/uikit/geometry/CGGeometry.h"

class UIEvent;
class UIGestureRecognizer;
class UIView;
class UIWindow;

enum class UITouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Cancelled = 4 };

// One finger on the screen, from down to up. Its view and window are fixed at
// touch down: the touch stays with the view it landed on wherever it moves.
class UITouch : public NSObject {
 public:
  NS_DECLARE_CLASS(UITouch)

  // The touch source's side (UITouchSource): a touch that lands on `view` of
  // `window` at `location` (window coordinates), phase Began, stamped now.
  void initWithView(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& window, const CGPoint& location,
                    std::size_t tapCount);
  // The next phase at `location`; the old location becomes the previous one.
  void updateLocation(const CGPoint& location, UITouchPhase phase);

  const std::shared_ptr<UIView>& view() const { return view_; }
  std::shared_ptr<UIWindow> window() const;
  // The touch's window as a view, for converting points.
  const std::shared_ptr<UIView>& windowView() const { return window_; }
  // In `view`'s coordinates; nullptr means the touch's window.
  CGPoint locationInView(const std::shared_ptr<UIView>& view) const;
  CGPoint previousLocationInView(const std::shared_ptr<UIView>& view) const;
  std::size_t tapCount() const { return tapCount_; }
  UITouchPhase phase() const { return phase_; }
  // Clock time of the last change.
  double timestamp() const { return timestamp_; }
  // The recognisers that receive this touch, the touched view's first.
  const std::vector<std::shared_ptr<UIGestureRecognizer>>& gestureRecognizers() const { return gestureRecognizers_; }

 private:
  friend class UIWindow;
  friend class UIGestureRecognizer;

  CGPoint inView(const CGPoint& location, const std::shared_ptr<UIView>& view) const;
  // The view hears touchesCancelled once and nothing more of this touch.
  void takeFromView(const std::shared_ptr<UIEvent>& event);

  std::shared_ptr<UIView> view_;
  std::shared_ptr<UIView> window_;
  CGPoint location_;
  CGPoint previousLocation_;
  std::size_t tapCount_ = 0;
  UITouchPhase phase_ = UITouchPhase::Began;
  double timestamp_ = 0;
  std::vector<std::shared_ptr<UIGestureRecognizer>> gestureRecognizers_;
  bool takenFromView_ = false;
};
