#pragma once

#include <any>
#include <concepts>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

struct NSKeyValueObservationRecord;
class NSClass;

// A class object (NSClass.h), as the platform's Class.
using Class = const NSClass*;

// Declares a class's identity; put it first under `public:` in the class body,
// and NS_DEFINE_CLASS(Name, Superclass) in the class's source file (see
// NSClassRegistry.h). It gives Name::staticClass() and makes dynamicClass(),
// className() and copies answer Name for every instance of Name.
#define NS_DECLARE_CLASS(Name)                                                \
  static Class staticClass();                                                 \
  Class dynamicClass() const override {                                       \
    static_assert(std::is_same_v<std::remove_cvref_t<decltype(*this)>, Name>, \
                  "NS_DECLARE_CLASS(" #Name ") in another class");            \
    return staticClass();                                                     \
  }

// Root of the platform's object model. Objects are made in two phases:
// alloc<T>() constructs the fields only, then the virtual initialiser (init,
// initWithFrame, ...) runs, calling its base first. make<T>(initialiser, ...)
// does both in one expression.
class NSObject : public std::enable_shared_from_this<NSObject> {
 public:
  NSObject() = default;
  NSObject(const NSObject&) = delete;
  NSObject& operator=(const NSObject&) = delete;
  virtual ~NSObject() = default;

  virtual void init() {}

  // The class object of NSObject itself; every class declared with
  // NS_DECLARE_CLASS has its own.
  static Class staticClass();
  // The class the object was made as, whatever type it is held as.
  virtual Class dynamicClass() const { return staticClass(); }
  // The dynamic class's name.
  std::string className() const;
  // Whether the dynamic class is `cls` or derives from it; nullptr never matches.
  bool isKindOfClass(Class cls) const;
  // Whether the dynamic class is exactly `cls`.
  bool isMemberOfClass(Class cls) const { return cls && dynamicClass() == cls; }

  // Associated values: a keyed store freed with the object. Keys are addresses
  // of process-wide variables, as on the platform; an empty value removes the key.
  void setAssociatedObject(const void* key, std::any value) {
    if (value.has_value()) {
      associatedObjects_[key] = std::move(value);
    } else {
      associatedObjects_.erase(key);
    }
  }
  // The stored value, or an empty one.
  std::any associatedObject(const void* key) const {
    auto found = associatedObjects_.find(key);
    return found == associatedObjects_.end() ? std::any() : found->second;
  }

  // Tells the observers of `key` that its setter ran. Setters call it after the
  // store, on every call, equal value or not (see NSKeyValueObserving.h).
  void didChangeValueForKey(const std::string& key);

 protected:
  // shared_from_this() typed as the caller's class.
  template <class T>
  std::shared_ptr<T> self() {
    return std::static_pointer_cast<T>(shared_from_this());
  }
  // Getters hand out the object itself, which stays mutable as on the platform.
  template <class T>
  std::shared_ptr<T> self() const {
    return std::static_pointer_cast<T>(std::const_pointer_cast<NSObject>(shared_from_this()));
  }

 private:
  friend class NSKeyValueObservation;

  std::map<const void*, std::any> associatedObjects_;
  // Weak: an observation ends when its token goes, whichever side dies first.
  std::vector<std::weak_ptr<NSKeyValueObservationRecord>> observations_;
};

template <class T>
std::shared_ptr<T> alloc() {
  return std::make_shared<T>();
}

// T's initialiser taking P..., as a member-function pointer type.
template <class T, class... P>
using NSInitialiser = void (T::*)(P...);

// A T, allocated and initialised: make<UILabel>(&UILabel::initWithFrame, frame).
// The initialiser may be declared in a base of T. The arguments are converted
// to its parameters, so a braced list works too.
template <class T, class B, class... P>
  requires std::derived_from<T, B>
std::shared_ptr<T> make(void (B::*initialiser)(P...), std::type_identity_t<P>... args) {
  auto made = alloc<T>();
  (made.get()->*initialiser)(std::forward<P>(args)...);
  return made;
}

// The same when the initialiser's name is overloaded: its parameter types,
// named after T, pick one: make<UITableView, const CGRect&>(&UITableView::initWithFrame, frame).
template <class T, class... P>
  requires(sizeof...(P) > 0)
std::shared_ptr<T> make(std::type_identity_t<NSInitialiser<T, P...>> initialiser, std::type_identity_t<P>... args) {
  return make<T, T, P...>(initialiser, std::forward<P>(args)...);
}
