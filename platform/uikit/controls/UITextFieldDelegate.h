#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSRange.h"

class UITextField;

// What a text field asks and tells its delegate; every method is optional.
// An unanswered question (nullopt) gets the platform's answer: YES.
class UITextFieldDelegate {
 public:
  virtual ~UITextFieldDelegate() = default;
  virtual std::optional<bool> textFieldShouldBeginEditing(const std::shared_ptr<UITextField>& /*textField*/) {
    return std::nullopt;
  }
  virtual void textFieldDidBeginEditing(const std::shared_ptr<UITextField>& /*textField*/) {}
  virtual std::optional<bool> textFieldShouldEndEditing(const std::shared_ptr<UITextField>& /*textField*/) {
    return std::nullopt;
  }
  virtual void textFieldDidEndEditing(const std::shared_ptr<UITextField>& /*textField*/) {}
  // `range` (UTF-16 units) of the text is about to become `replacement`.
  virtual std::optional<bool> shouldChangeCharactersInRange(const std::shared_ptr<UITextField>& /*textField*/,
                                                            NSRange /*range*/, const std::string& /*replacement*/) {
    return std::nullopt;
  }
  virtual std::optional<bool> textFieldShouldClear(const std::shared_ptr<UITextField>& /*textField*/) {
    return std::nullopt;
  }
  // Asked when the return key is pressed; YES sends EditingDidEndOnExit.
  virtual std::optional<bool> textFieldShouldReturn(const std::shared_ptr<UITextField>& /*textField*/) {
    return std::nullopt;
  }
};
