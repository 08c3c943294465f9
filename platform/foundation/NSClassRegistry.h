#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/NSObject.h"

// A class as the registry knows it: a factory giving a fresh, not yet
// initialised instance (the alloc half of alloc/init).
using NSClassFactory = std::function<std::shared_ptr<NSObject>()>;

// Classes by name. Each class registers itself from its own source file.
class NSClassRegistry {
 public:
  // Replaces an earlier registration of the same name. Returns true so that a
  // namespace-scope constant can register at start-up.
  static bool registerClass(const std::string& name, NSClassFactory factory);
  static NSClassFactory classNamed(const std::string& name);
};

// The factory registered under `name`, or an empty one.
inline NSClassFactory NSClassFromString(const std::string& name) { return NSClassRegistry::classNamed(name); }
