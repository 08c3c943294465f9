#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/RunLoopHandle.h"
#include "platform/uikit/layers/CADisplayLink.h"
#include "platform/uikit/scrolling/UIScrollViewDelegate.h"
#include "platform/uikit/scrolling/UIScrollViewPanGestureRecognizer.h"
#include "platform/uikit/views/UIView.h"

// A view whose bounds origin is the offset of its content: contentOffset
// scrolls, contentSize and contentInset give the range it may rest in. It
// clips to its bounds.
//
// Offsets at rest: x from -inset.left to max(-inset.left, contentSize.width +
// inset.right - bounds.width), y likewise. A different inset on a scroll view
// at rest clamps its offset into the new range at once.
//
// A finger drags the content (panGestureRecognizer); on release it settles on
// the display link's frames: to a page when paging, else it glides on with
// the release velocity and bounces back into range from past an edge.
// docs/platform-scrolling.md has the whole story.
class UIScrollView : public UIView, private UIScrollViewPanGestureRecognizer::Scroller {
 public:
  // An animated setContentOffset: ease-in-out over this time, one step at
  // each frame of the display link.
  static constexpr double kScrollAnimationDuration = 0.3;
  // Settling on a page and bouncing back into range: ease-out over this time.
  static constexpr double kSettleDuration = 0.3;
  // A release at least this fast (points per second) along a paging axis
  // turns to the next page that way.
  static constexpr double kPagingFlickVelocity = 200;
  // A glide's velocity keeps this part of itself each millisecond, and it
  // stops under kMinimumGlideVelocity (points per millisecond).
  static constexpr double kDecelerationRate = 0.998;
  static constexpr double kMinimumGlideVelocity = 0.01;
  // The wheel past the end (scrollByWheel): how far it may pull the content
  // beyond the range, and how long after its last turn the pull lets go.
  static constexpr CGFloat kWheelStretch = 60;
  static constexpr double kWheelReleaseDelay = 0.2;

  void initWithFrame(const CGRect& frame) override;

  NS_DECLARE_CLASS(UIScrollView)

  CGPoint contentOffset() const { return bounds().origin; }
  // Stops a scroll animation; scrollViewDidScroll when the offset changed.
  virtual void setContentOffset(const CGPoint& offset);
  // Animated: scrollViewDidScroll at each step, then one
  // scrollViewDidEndScrollingAnimation. An offset equal to the current one
  // animates nothing and ends nothing.
  void setContentOffset(const CGPoint& offset, bool animated);
  CGSize contentSize() const { return contentSize_; }
  virtual void setContentSize(const CGSize& size) { contentSize_ = size; }
  UIEdgeInsets contentInset() const { return contentInset_; }
  virtual void setContentInset(const UIEdgeInsets& insets);

  std::shared_ptr<UIScrollViewDelegate> delegate() const { return delegate_.lock(); }
  virtual void setDelegate(const std::weak_ptr<UIScrollViewDelegate>& delegate) { delegate_ = delegate; }

  bool showsHorizontalScrollIndicator() const { return showsHorizontalScrollIndicator_; }
  void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontalScrollIndicator_ = shows; }
  bool showsVerticalScrollIndicator() const { return showsVerticalScrollIndicator_; }
  void setShowsVerticalScrollIndicator(bool shows) { showsVerticalScrollIndicator_ = shows; }

  // Paging settles on whole bounds-sized pages; bouncing lets a drag or a
  // glide pass the range's edge and come back; always-bounce lets a drag move
  // content that fits along that axis.
  bool isPagingEnabled() const { return pagingEnabled_; }
  void setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }
  bool bounces() const { return bounces_; }
  void setBounces(bool bounces) { bounces_ = bounces; }
  bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
  void setAlwaysBounceVertical(bool bounces) { alwaysBounceVertical_ = bounces; }
  bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
  void setAlwaysBounceHorizontal(bool bounces) { alwaysBounceHorizontal_ = bounces; }

  // Asked when a finger comes down on `contentView` inside the scroll view,
  // before the view gets the touch: NO keeps the touch from it.
  virtual bool touchesShouldBegin(const UITouchSet& /*touches*/, const std::shared_ptr<UIEvent>& /*event*/,
                                  const std::shared_ptr<UIView>& /*contentView*/) {
    return true;
  }

  bool isScrollAnimating() const { return animation_.has_value(); }
  // A finger is moving the content / the content moves on after a release.
  bool isDragging() const { return dragging_; }
  bool isDecelerating() const { return decelerating_; }
  // The offset nearest to `offset` within the range at rest.
  CGPoint clampedContentOffset(const CGPoint& offset) const;

  // The drag; made and added by initWithFrame.
  std::shared_ptr<UIScrollViewPanGestureRecognizer> panGestureRecognizer() const { return pan_; }
  // Whether a drag may move the content along the axis: content plus insets
  // beyond the bounds, or always-bounce.
  bool canScrollHorizontally() const override;
  bool canScrollVertically() const override;
  // Neither dragged, gliding nor moving by animation: an inset change clamps
  // the offset only then.
  bool isAtRest() const { return !isScrollAnimating() && !dragging_ && !decelerating_; }

  // A desktop wheel or touchpad turned by `delta` points (positive y shows
  // content further down). Inside the range it moves the content like
  // setContentOffset, stopping at the range's edge. Pushed on from the end
  // of an axis (bottom, right) of a bouncing view, it drags the content past
  // the end as a finger would, up to kWheelStretch: willBeginDragging, the
  // moves, and kWheelReleaseDelay after the last turn a release without
  // speed (willEndDragging, didEndDragging, the bounce back). The start of
  // the range stays a hard stop. False when nothing moved or a finger drags.
  bool scrollByWheel(const CGPoint& delta);
  bool isWheelDragging() const { return wheelRelease_.isActive(); }

 protected:
  // The delegate calls go through these, so subclasses can look first.
  virtual void notifyDidScroll();
  virtual void notifyDidEndScrollingAnimation();
  virtual void notifyWillBeginDragging();
  virtual void notifyWillEndDragging(CGPoint velocity, CGPoint* targetContentOffset);
  virtual void notifyDidEndDragging(bool willDecelerate);
  virtual void notifyWillBeginDecelerating();
  virtual void notifyDidEndDecelerating();
  bool dragging_ = false;
  bool decelerating_ = false;

 private:
  struct ScrollAnimation {
    CGPoint from, to;
    std::int64_t start;  // clock nanoseconds
  };
  // How the content moves after a release. A glide carries on with a
  // velocity per axis (points per millisecond) that decays; an ease goes to
  // a page (`to`) or, without one, back into the range as it is at each step.
  struct Settle {
    enum class Kind { Glide, Ease };
    Kind kind = Kind::Glide;
    CGPoint from;
    CGPoint velocity;
    std::optional<CGPoint> to;
    std::int64_t start = 0;  // clock nanoseconds
  };

  // The drag's side (the pan recogniser and its action).
  void handlePan(const std::shared_ptr<UIScrollViewPanGestureRecognizer>& pan);
  void beginDragging();
  void followFinger(const std::shared_ptr<UIScrollViewPanGestureRecognizer>& pan);
  // `velocity` in points per millisecond, in the direction the offset moves.
  void endDragging(CGPoint velocity);
  // A finger down stops a settle where it is and asks touchesShouldBegin
  // when this is the nearest scroll view around the touched view; lifting
  // it without a drag settles a view left off its range or its page.
  bool fingerDown(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void fingerLiftedWithoutDrag() override;
  // The wheel's side: each turn pushes the release back.
  bool wheelMoves(CGPoint offset, const CGPoint& delta);
  void holdWheelDrag();
  void releaseWheelDrag();

  Settle settleFrom(const CGPoint& from, CGPoint velocity) const;
  Settle settleTowards(const CGPoint& from, const CGPoint& target) const;
  CGPoint pageTarget(const CGPoint& from, const CGPoint& velocity) const;
  CGPoint restingOffset(const Settle& settle) const;
  bool moves(const Settle& settle) const;
  bool isOutOfRange(const CGPoint& offset) const;
  void startSettle(Settle settle);
  void settleStep(std::int64_t frameTime);
  void glideStep(const Settle& settle, std::int64_t frameTime);
  void easeStep(const Settle& settle, std::int64_t frameTime);
  void bounceFrom(const CGPoint& from, std::int64_t start);
  // Ends a settle: isDecelerating turns NO, then scrollViewDidEndDecelerating.
  void finishSettle();
  // The same without the end call; false when there was no settle.
  bool stopSettle();

  // Moves the content without touching a running animation.
  void moveContentTo(const CGPoint& offset);
  void startDisplayLink();
  void stopDisplayLinkWhenIdle();
  void frameStep(std::int64_t frameTime);
  void animationStep(std::int64_t frameTime);
  void stopScrollAnimation();

  CGSize contentSize_;
  UIEdgeInsets contentInset_;
  std::weak_ptr<UIScrollViewDelegate> delegate_;
  bool showsHorizontalScrollIndicator_ = true;
  bool showsVerticalScrollIndicator_ = true;
  bool pagingEnabled_ = false;
  bool bounces_ = true;
  bool alwaysBounceVertical_ = false;
  bool alwaysBounceHorizontal_ = false;
  std::optional<ScrollAnimation> animation_;
  std::shared_ptr<CADisplayLink> displayLink_;
  std::shared_ptr<UIScrollViewPanGestureRecognizer> pan_;
  std::optional<Settle> settle_;
  CGPoint dragStartOffset_;
  bool caughtSettle_ = false;   // a finger down stopped a settle
  RunLoopHandle wheelRelease_;  // the timer ending a wheel drag
};
