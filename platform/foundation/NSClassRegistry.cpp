#include "platform/foundation/NSClassRegistry.h"

#include <map>
#include <mutex>

namespace {

struct Registry {
  std::mutex mutex;  // any thread may look a class up
  std::map<std::string, NSClassFactory> classes;
};

Registry& registry() {
  static Registry* instance = new Registry();
  return *instance;
}

}  // namespace

bool NSClassRegistry::registerClass(const std::string& name, NSClassFactory factory) {
  std::lock_guard lock(registry().mutex);
  registry().classes[name] = std::move(factory);
  return true;
}

NSClassFactory NSClassRegistry::classNamed(const std::string& name) {
  std::lock_guard lock(registry().mutex);
  auto found = registry().classes.find(name);
  return found == registry().classes.end() ? NSClassFactory() : found->second;
}
