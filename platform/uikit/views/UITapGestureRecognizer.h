#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/uikit/views/UIGestureRecognizer.h"

// A tap: the finger goes up within 10 points of where it came down. It is
// recognised on touch up, on every numberOfTapsRequired-th tap in a row; a
// finger moving further fails it at once.
class UITapGestureRecognizer : public UIGestureRecognizer {
 public:
  NS_DECLARE_CLASS(UITapGestureRecognizer)

  static constexpr CGFloat kAllowableMovement = 10;

  std::size_t numberOfTapsRequired() const { return numberOfTapsRequired_; }
  void setNumberOfTapsRequired(std::size_t taps) { numberOfTapsRequired_ = taps; }
  // One touch at a time reaches a recogniser, so only 1 can be met.
  std::size_t numberOfTouchesRequired() const { return numberOfTouchesRequired_; }
  void setNumberOfTouchesRequired(std::size_t touches) { numberOfTouchesRequired_ = touches; }

  void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void reset() override;

 private:
  bool movedTooFar(const UITouchSet& touches) const;
  bool completesTaps(const UITouchSet& touches) const;

  std::size_t numberOfTapsRequired_ = 1;
  std::size_t numberOfTouchesRequired_ = 1;
  CGPoint start_;
};
