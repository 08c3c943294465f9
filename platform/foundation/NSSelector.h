#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/foundation/NSObject.h"

// A selector as a message send keeps it: the method's name, which identifies
// it, and the member to run on the receiver with one argument (the sender of
// an action, the object of a delayed perform). Two selectors are the same
// selector when their names are equal.
class NSSelector {
 public:
  using Function =
      std::function<void(const std::shared_ptr<NSObject>& target, const std::shared_ptr<NSObject>& argument)>;

  NSSelector(std::string name, Function function) : name_(std::move(name)), function_(std::move(function)) {}

  // A member taking nothing.
  template <class T>
  NSSelector(std::string name, void (T::*member)()) : name_(std::move(name)) {
    function_ = [member, selector = name_](const std::shared_ptr<NSObject>& target,
                                           const std::shared_ptr<NSObject>& /*argument*/) {
      (receiver<T>(target, selector).get()->*member)();
    };
  }

  // A member taking the argument (nullptr when the argument is not an Argument).
  template <class T, class Argument>
  NSSelector(std::string name, void (T::*member)(const std::shared_ptr<Argument>&)) : name_(std::move(name)) {
    function_ = [member, selector = name_](const std::shared_ptr<NSObject>& target,
                                           const std::shared_ptr<NSObject>& argument) {
      (receiver<T>(target, selector).get()->*member)(std::dynamic_pointer_cast<Argument>(argument));
    };
  }

  const std::string& name() const { return name_; }

  // Sends the message to `target`; nothing to a null target, as a message to nil.
  void operator()(const std::shared_ptr<NSObject>& target, const std::shared_ptr<NSObject>& argument) const {
    if (target) function_(target, argument);
  }

  bool operator==(const NSSelector& other) const { return name_ == other.name_; }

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
