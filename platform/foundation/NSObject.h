#pragma once

#include <memory>

// Root of the platform's object model. Objects are made in two phases:
// alloc<T>() constructs the fields only, then the caller runs the virtual
// initialiser (init, initWithFrame, ...), which calls its base first.
class NSObject : public std::enable_shared_from_this<NSObject> {
 public:
  NSObject() = default;
  NSObject(const NSObject&) = delete;
  NSObject& operator=(const NSObject&) = delete;
  virtual ~NSObject() = default;

  virtual void init() {}

 protected:
  // shared_from_this() typed as the caller's class.
  template <class T>
  std::shared_ptr<T> self() {
    return std::static_pointer_cast<T>(shared_from_this());
  }
};

template <class T>
std::shared_ptr<T> alloc() {
  return std::make_shared<T>();
}
