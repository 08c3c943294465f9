/*
 * Recognises a tap from the first touch of each set: touchesBegan records where it landed in
 * window coordinates, touchesMoved fails once it strays past kAllowableMovement, and touchesEnded
 * picks Recognized or Failed. reset clears the start point.
 */
#include "platform/uikit/views/UITapGestureRecognizer.h"

#include <cmath>

#include "platform/foundation/NSClassRegistry.h"

NS_DEFINE_CLASS(UITapGestureRecognizer, UIGestureRecognizer);

void UITapGestureRecognizer::touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>&) {
  start_ = (*touches.begin())->locationInView(nullptr);
}

void UITapGestureRecognizer::touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>&) {
  if (movedTooFar(touches)) setState(UIGestureRecognizerState::Failed);
}

void UITapGestureRecognizer::touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>&) {
  bool recognized = !movedTooFar(touches) && completesTaps(touches) && numberOfTouchesRequired_ == 1;
  setState(recognized ? UIGestureRecognizerState::Recognized : UIGestureRecognizerState::Failed);
}

void UITapGestureRecognizer::reset() { start_ = CGPointZero; }

bool UITapGestureRecognizer::movedTooFar(const UITouchSet& touches) const {
  CGPoint now = (*touches.begin())->locationInView(nullptr);
  return std::hypot(now.x - start_.x, now.y - start_.y) > kAllowableMovement;
}

bool UITapGestureRecognizer::completesTaps(const UITouchSet& touches) const {
  // Zero required taps never completes. With 2 required, tap counts 2 and 4 complete and 3 does
  // not.
  return numberOfTapsRequired_ > 0 && (*touches.begin())->tapCount() % numberOfTapsRequired_ == 0;
}
