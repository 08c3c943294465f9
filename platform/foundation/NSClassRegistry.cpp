#include "platform/foundation/NSClassRegistry.h"

#include <cassert>
#include <map>
#include <mutex>

#include "platform/foundation/NoDestructor.h"
#include "platform/foundation/ProcessState.h"

namespace {

struct Registry {
  std::mutex mutex;  // any thread may look a class up
  std::map<std::string, Class> declared;
  std::map<std::string, Class> registered;
};

// Made during static initialisation and never destroyed, so that classes may
// be declared from any translation unit in any order.
Registry& registry() {
  static NoDestructor<Registry> instance;
  [[maybe_unused]] static const bool kResets =
      ProcessState::addResetHook(ResetStage::Classes, NSClassRegistry::removeRegisteredClasses);
  return *instance;
}

}  // namespace

Class NSClassRegistry::declareClass(Class cls) {
  std::lock_guard lock(registry().mutex);
  [[maybe_unused]] bool added = registry().declared.emplace(cls->name(), cls).second;
  assert(added && "two classes declared under one name");
  return cls;
}

void NSClassRegistry::registerClass(Class cls) {
  if (!cls) return;
  std::lock_guard lock(registry().mutex);
  registry().registered[cls->name()] = cls;
}

void NSClassRegistry::removeRegisteredClasses() {
  std::lock_guard lock(registry().mutex);
  registry().registered.clear();
}

Class NSClassRegistry::classNamed(const std::string& name) {
  std::lock_guard lock(registry().mutex);
  for (const auto* classes : {&registry().registered, &registry().declared}) {
    auto found = classes->find(name);
    if (found != classes->end()) return found->second;
  }
  return nullptr;
}
