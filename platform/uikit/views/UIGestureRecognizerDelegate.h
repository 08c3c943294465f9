#pragma once

#include <memory>

class UIGestureRecognizer;
class UITouch;

// What a recogniser asks its delegate. Every method is optional: the defaults
// are the platform's answers when the delegate does not implement it.
class UIGestureRecognizerDelegate {
 public:
  virtual ~UIGestureRecognizerDelegate() = default;

  // Asked when the recogniser is about to leave Possible; NO fails it.
  virtual bool shouldBegin(const std::shared_ptr<UIGestureRecognizer>& /*recognizer*/) { return true; }
  // Asked at touch down; NO leaves the touch to the views as if the
  // recogniser were not there.
  virtual bool shouldReceiveTouch(const std::shared_ptr<UIGestureRecognizer>& /*recognizer*/,
                                  const std::shared_ptr<UITouch>& /*touch*/) {
    return true;
  }
  // YES lets both recognise from the same touch; either side's YES is enough.
  virtual bool shouldRecognizeSimultaneouslyWithGestureRecognizer(
      const std::shared_ptr<UIGestureRecognizer>& /*recognizer*/,
      const std::shared_ptr<UIGestureRecognizer>& /*other*/) {
    return false;
  }
};
