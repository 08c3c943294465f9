#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/layers/CADisplayLink.h"
#include "platform/uikit/scrolling/UIScrollViewDelegate.h"
#include "platform/uikit/views/UIView.h"

// A view whose bounds origin is the offset of its content: contentOffset
// scrolls, contentSize and contentInset give the range it may rest in. It
// clips to its bounds.
//
// Offsets at rest: x from -inset.left to max(-inset.left, contentSize.width +
// inset.right - bounds.width), y likewise. A different inset on a scroll view
// at rest clamps its offset into the new range at once.
class UIScrollView : public UIView {
 public:
  // An animated setContentOffset: ease-in-out over this time, one step at
  // each frame of the display link.
  static constexpr double kScrollAnimationDuration = 0.3;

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

 protected:
  // The delegate calls go through these, so subclasses can look first.
  virtual void notifyDidScroll();
  virtual void notifyDidEndScrollingAnimation();
  // Neither moving nor being moved: an inset change clamps the offset only then.
  virtual bool isAtRest() const { return !isScrollAnimating() && !dragging_ && !decelerating_; }

  bool dragging_ = false;
  bool decelerating_ = false;

 private:
  struct ScrollAnimation {
    CGPoint from, to;
    std::int64_t start;  // clock nanoseconds
  };

  // Moves the content without touching a running animation.
  void moveContentTo(const CGPoint& offset);
  void startDisplayLink();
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
};
