#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/foundation/NSObject.h"

// A selector as target-action keeps it: the method's name, which identifies the
// action, and the member to run on the target with the sender. Two actions are
// the same action when their names are equal.
class UIControlAction {
 public:
  using Function =
      std::function<void(const std::shared_ptr<NSObject>& target, const std::shared_ptr<NSObject>& sender)>;

  UIControlAction(std::string name, Function function) : name_(std::move(name)), function_(std::move(function)) {}

  // A member taking nothing.
  template <class T>
  UIControlAction(std::string name, void (T::*member)()) : name_(std::move(name)) {
    function_ = [member, selector = name_](const std::shared_ptr<NSObject>& target,
                                           const std::shared_ptr<NSObject>& /*sender*/) {
      (receiver<T>(target, selector).get()->*member)();
    };
  }

  // A member taking the sender (nullptr when the sender is not a Sender).
  template <class T, class Sender>
  UIControlAction(std::string name, void (T::*member)(const std::shared_ptr<Sender>&)) : name_(std::move(name)) {
    function_ = [member, selector = name_](const std::shared_ptr<NSObject>& target,
                                           const std::shared_ptr<NSObject>& sender) {
      (receiver<T>(target, selector).get()->*member)(std::dynamic_pointer_cast<Sender>(sender));
    };
  }

  const std::string& name() const { return name_; }

  // Sends the action to `target`; nothing to a null target, as a message to nil.
  void operator()(const std::shared_ptr<NSObject>& target, const std::shared_ptr<NSObject>& sender) const {
    if (target) function_(target, sender);
  }

  bool operator==(const UIControlAction& other) const { return name_ == other.name_; }

 private:
  // The target as the member's class; a target of another class does not
  // understand the selector, which the platform raises as an invalid argument.
  template <class T>
  static std::shared_ptr<T> receiver(const std::shared_ptr<NSObject>& target, const std::string& selector) {
    auto typed = std::dynamic_pointer_cast<T>(target);
    if (!typed) throwUnrecognizedSelector(selector, *target);
    return typed;
  }
  [[noreturn]] static void throwUnrecognizedSelector(const std::string& selector, const NSObject& target);

  std::string name_;
  Function function_;
};
