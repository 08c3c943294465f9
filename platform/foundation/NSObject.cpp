/*
 * Defines NSObject's class object, declared with the registry once on first call and forced at
 * static initialisation by kDeclared, and answers class queries through the dynamic class.
 */
#include "platform/foundation/NSObject.h"

#include "platform/foundation/NSClass.h"
#include "platform/foundation/NSClassRegistry.h"

Class NSObject::staticClass() {
  static const NSClass kObject("NSObject", nullptr, NSClass::factoryFor<NSObject>());
  static const Class kDeclared = NSClassRegistry::declareClass(&kObject);
  return kDeclared;
}

namespace {

[[maybe_unused]] const Class kDeclared = NSObject::staticClass();

}  // namespace

std::string NSObject::className() const { return dynamicClass()->name(); }

bool NSObject::isKindOfClass(Class cls) const { return cls && dynamicClass()->isSubclassOfClass(cls); }
