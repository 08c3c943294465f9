#pragma once

#include <memory>

#include "platform/uikit/geometry/CGGeometry.h"

class UIScrollView;

// What a scroll view tells its delegate; every call is optional. Protocols
// that extend this one (table and collection delegates) inherit it virtually,
// so one object can adopt several of them.
class UIScrollViewDelegate {
 public:
  virtual ~UIScrollViewDelegate() = default;
  // After each change of the content offset.
  virtual void scrollViewDidScroll(const std::shared_ptr<UIScrollView>& /*scrollView*/) {}
  // After an animated setContentOffset reached its target.
  virtual void scrollViewDidEndScrollingAnimation(const std::shared_ptr<UIScrollView>& /*scrollView*/) {}

  // Dragging: the finger starts moving the content, then lifts with a velocity
  // (points per millisecond); the delegate may change where the content will
  // come to rest. Deceleration follows a release that keeps moving.
  virtual void scrollViewWillBeginDragging(const std::shared_ptr<UIScrollView>& /*scrollView*/) {}
  virtual void scrollViewWillEndDragging(const std::shared_ptr<UIScrollView>& /*scrollView*/, CGPoint /*velocity*/,
                                         CGPoint* /*targetContentOffset*/) {}
  virtual void scrollViewDidEndDragging(const std::shared_ptr<UIScrollView>& /*scrollView*/, bool /*decelerate*/) {}
  virtual void scrollViewWillBeginDecelerating(const std::shared_ptr<UIScrollView>& /*scrollView*/) {}
  virtual void scrollViewDidEndDecelerating(const std::shared_ptr<UIScrollView>& /*scrollView*/) {}
};
