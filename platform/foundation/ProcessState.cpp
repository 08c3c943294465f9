#include "platform/foundation/ProcessState.h"

#include <map>
#include <mutex>
#include <vector>

#include "platform/foundation/NoDestructor.h"
#include "platform/foundation/RunLoop.h"

namespace {

struct Hooks {
  std::mutex mutex;  // shared objects may first be made on a worker
  std::map<ResetStage, std::vector<std::function<void()>>> byStage;
};

// Never destroyed: hooks are added during static initialisation too.
Hooks& hooks() {
  static NoDestructor<Hooks> instance;
  return *instance;
}

}  // namespace

bool ProcessState::addResetHook(ResetStage stage, std::function<void()> hook) {
  std::lock_guard lock(hooks().mutex);
  hooks().byStage[stage].push_back(std::move(hook));
  return true;
}

void ProcessState::reset() {
  RunLoop::main().reset();
  // A copy: a hook may make an object that adds a hook of its own.
  std::map<ResetStage, std::vector<std::function<void()>>> stages;
  {
    std::lock_guard lock(hooks().mutex);
    stages = hooks().byStage;
  }
  for (const auto& [stage, stageHooks] : stages) {
    for (const auto& hook : stageHooks) hook();
  }
}
