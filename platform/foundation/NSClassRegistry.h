#pragma once

#include <string>
#include <type_traits>

#include "platform/foundation/NSClass.h"
#include "platform/foundation/NSObject.h"

// Defines the class object of a class declared with NS_DECLARE_CLASS and
// registers it by name before main runs. One line in the class's source file,
// at namespace scope (inside the anonymous namespace for a file-local class).
// `Superclass` is the class it derives from directly.
#define NS_DEFINE_CLASS(Name, Superclass)                                                       \
  static_assert(std::is_base_of_v<Superclass, Name> && !std::is_same_v<Superclass, Name>,       \
                #Name " does not derive from " #Superclass);                                    \
  Class Name::staticClass() {                                                                   \
    static const NSClass object(#Name, Superclass::staticClass(), NSClass::factoryFor<Name>()); \
    static const Class declared = NSClassRegistry::declareClass(&object);                       \
    return declared;                                                                            \
  }                                                                                             \
  [[maybe_unused]] static const Class Name##ClassDeclared = Name::staticClass()

// Classes by name. The classes the program is built with are declared once
// each, before main; a class registered while running (a test's) lasts until
// the next process reset.
class NSClassRegistry {
 public:
  // Two declared classes of one name are a fault (asserted). Returns `cls`.
  static Class declareClass(Class cls);
  // Hides a declared class of the same name until removeRegisteredClasses().
  static void registerClass(Class cls);
  static void removeRegisteredClasses();
  // nullptr for an unknown name.
  static Class classNamed(const std::string& name);
};

// The class registered under `name`, or nullptr.
inline Class NSClassFromString(const std::string& name) { return NSClassRegistry::classNamed(name); }
