#pragma once

#include <memory>
#include <string>

#include "platform/foundation/NSRange.h"

class UITextField;

// What a text field asks and tells its delegate. Unanswered questions get the
// platform's answer: YES.
class UITextFieldDelegate {
 public:
  virtual ~UITextFieldDelegate() = default;
  virtual bool textFieldShouldBeginEditing(const std::shared_ptr<UITextField>& /*textField*/) { return true; }
  virtual void textFieldDidBeginEditing(const std::shared_ptr<UITextField>& /*textField*/) {}
  virtual bool textFieldShouldEndEditing(const std::shared_ptr<UITextField>& /*textField*/) { return true; }
  virtual void textFieldDidEndEditing(const std::shared_ptr<UITextField>& /*textField*/) {}
  // `range` (UTF-16 units) of the text is about to become `replacement`.
  virtual bool shouldChangeCharactersInRange(const std::shared_ptr<UITextField>& /*textField*/, NSRange /*range*/,
                                             const std::string& /*replacement*/) {
    return true;
  }
  virtual bool textFieldShouldClear(const std::shared_ptr<UITextField>& /*textField*/) { return true; }
  // Asked when the return key is pressed; YES sends EditingDidEndOnExit.
  virtual bool textFieldShouldReturn(const std::shared_ptr<UITextField>& /*textField*/) { return true; }
};
