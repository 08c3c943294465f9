#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/foundation/NSObject.h"

// What the program knows of one class: its name, its superclass and how to
// allocate an instance. One object per class, made by NS_DEFINE_CLASS
// (NSClassRegistry.h); a Class is a pointer to it, as on the platform.
class NSClass {
 public:
  using Factory = std::shared_ptr<NSObject> (*)();

  NSClass(std::string name, Class superclass, Factory factory)
      : name_(std::move(name)), superclass_(superclass), factory_(factory) {}
  NSClass(const NSClass&) = delete;
  NSClass& operator=(const NSClass&) = delete;

  const std::string& name() const { return name_; }
  // nullptr for NSObject.
  Class superclass() const { return superclass_; }
  // True for the class itself and every class it derives from.
  bool isSubclassOfClass(Class other) const;

  // A fresh instance, not yet initialised (the alloc half of alloc/init);
  // nullptr for a class that cannot be allocated (abstract, or a value made
  // whole by its constructor).
  std::shared_ptr<NSObject> alloc() const { return factory_ ? factory_() : nullptr; }
  // Typed as T, a class this one is or derives from; nullptr otherwise.
  template <class T>
  std::shared_ptr<T> alloc() const {
    if (!isSubclassOfClass(T::staticClass())) return nullptr;
    return std::static_pointer_cast<T>(alloc());
  }
  // alloc<T>() and then the initialiser, as ::make<T> does; nullptr stays
  // nullptr, with the initialiser not run.
  template <class T, class B, class... P>
    requires std::derived_from<T, B>
  std::shared_ptr<T> make(void (B::*initialiser)(P...), std::type_identity_t<P>... args) const {
    auto made = alloc<T>();
    if (made) (made.get()->*initialiser)(std::forward<P>(args)...);
    return made;
  }
  // The same for an overloaded initialiser name, picked by its parameter types.
  template <class T, class... P>
    requires(sizeof...(P) > 0)
  std::shared_ptr<T> make(std::type_identity_t<NSInitialiser<T, P...>> initialiser,
                          std::type_identity_t<P>... args) const {
    return make<T, T, P...>(initialiser, std::forward<P>(args)...);
  }

  // The factory for T: ::alloc<T>() when T can be made that way.
  template <class T>
  static Factory factoryFor() {
    if constexpr (std::is_abstract_v<T> || !std::is_default_constructible_v<T>) {
      return nullptr;
    } else {
      return []() -> std::shared_ptr<NSObject> { return ::alloc<T>(); };
    }
  }

 private:
  std::string name_;
  Class superclass_;
  Factory factory_;
};
