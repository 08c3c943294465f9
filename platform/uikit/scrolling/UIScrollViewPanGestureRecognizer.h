#pragma once

#include <memory>

#include "platform/uikit/views/UIGestureRecognizer.h"

// A scroll view's drag. It begins once the finger has moved more than
// kDragThreshold points along an axis in which its scroller can scroll,
// changes with each move after that and ends with the touch (a cancelled
// touch cancels it). Being on the innermost view, the innermost scroll view
// that can take the movement begins first and fails the others.
class UIScrollViewPanGestureRecognizer : public UIGestureRecognizer {
 public:
  static constexpr CGFloat kDragThreshold = 10;

  // What the drag asks of the view it moves, and what it tells it besides
  // the actions: a finger coming down (which stops a glide; false keeps the
  // touch from the touched view) and one lifting without a drag.
  class Scroller {
   public:
    virtual ~Scroller() = default;
    virtual bool canScrollHorizontally() const = 0;
    virtual bool canScrollVertically() const = 0;
    virtual bool fingerDown(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) = 0;
    virtual void fingerLiftedWithoutDrag() = 0;
  };

  NS_DECLARE_CLASS(UIScrollViewPanGestureRecognizer)

  // Not owned: the scroll view owns its recogniser.
  void setScroller(const std::weak_ptr<Scroller>& scroller) { scroller_ = scroller; }

  // The finger's movement since it came down, and its speed over its last
  // move (points per second), as vectors in `view`'s coordinates (nullptr:
  // the touch's window).
  CGPoint translationInView(const std::shared_ptr<UIView>& view) const;
  CGPoint velocityInView(const std::shared_ptr<UIView>& view) const;

  void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesCancelled(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void reset() override;

 private:
  bool hasBegun() const;
  // Keeps the latest speed; a sample without time passing changes nothing.
  void sample(const UITouchSet& touches);
  bool movedFarEnough(const Scroller& scroller) const;
  // A vector in window coordinates, in `view`'s.
  CGPoint vectorInView(const CGPoint& vector, const std::shared_ptr<UIView>& view) const;

  std::weak_ptr<Scroller> scroller_;
  // Window coordinates; times are Clock seconds.
  CGPoint start_;
  CGPoint last_;
  double lastTime_ = 0;
  CGPoint velocity_;
};
