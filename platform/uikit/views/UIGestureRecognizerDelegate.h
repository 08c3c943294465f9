#pragma once

#include <memory>
#include <optional>

class UIGestureRecognizer;
class UITouch;

// What a recogniser asks its delegate. Every method is optional: unanswered
// (nullopt), the recogniser takes the platform's answer, given with each.
class UIGestureRecognizerDelegate {
 public:
  virtual ~UIGestureRecognizerDelegate() = default;

  // Asked when the recogniser is about to leave Possible; NO fails it.
  // Unanswered: YES.
  virtual std::optional<bool> shouldBegin(const std::shared_ptr<UIGestureRecognizer>& /*recognizer*/) {
    return std::nullopt;
  }
  // Asked at touch down; NO leaves the touch to the views as if the
  // recogniser were not there. Unanswered: YES.
  virtual std::optional<bool> shouldReceiveTouch(const std::shared_ptr<UIGestureRecognizer>& /*recognizer*/,
                                                 const std::shared_ptr<UITouch>& /*touch*/) {
    return std::nullopt;
  }
  // YES lets both recognise from the same touch; either side's YES is enough.
  // Unanswered: NO.
  virtual std::optional<bool> shouldRecognizeSimultaneouslyWithGestureRecognizer(
      const std::shared_ptr<UIGestureRecognizer>& /*recognizer*/,
      const std::shared_ptr<UIGestureRecognizer>& /*other*/) {
    return std::nullopt;
  }
};
