#pragma once

#include <memory>

class UIScrollView;

// What a scroll view tells its delegate; every call is optional.
class UIScrollViewDelegate {
 public:
  virtual ~UIScrollViewDelegate() = default;
  // After each change of the content offset.
  virtual void scrollViewDidScroll(const std::shared_ptr<UIScrollView>& /*scrollView*/) {}
  // After an animated setContentOffset reached its target.
  virtual void scrollViewDidEndScrollingAnimation(const std::shared_ptr<UIScrollView>& /*scrollView*/) {}
};
