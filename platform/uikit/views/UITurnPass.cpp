#include "platform/uikit/views/UITurnPass.h"

#include <algorithm>
#include <vector>

#include "platform/foundation/RunLoop.h"

namespace {

struct Observer {
  UITurnPass::ObserverID id;
  UITurnPass::Phase phase;
  std::function<void()> work;
};

struct Observers {
  std::vector<Observer> list;
  UITurnPass::ObserverID nextID = 1;
  bool installed = false;
};

Observers& observers() {
  static Observers state;
  return state;
}

// Runs the phase's observers; returns whether any ran. By id, so that an
// observer may add or remove others while it runs.
bool runPhase(UITurnPass::Phase phase) {
  std::vector<UITurnPass::ObserverID> ids;
  for (const auto& observer : observers().list) {
    if (observer.phase == phase) ids.push_back(observer.id);
  }
  bool ran = false;
  for (auto id : ids) {
    auto& list = observers().list;
    auto found = std::find_if(list.begin(), list.end(), [id](const Observer& o) { return o.id == id; });
    if (found == list.end()) continue;
    auto work = found->work;  // the observer may remove itself while it runs
    work();
    ran = true;
  }
  return ran;
}

}  // namespace

UITurnPass::ObserverID UITurnPass::addObserver(Phase phase, std::function<void()> work) {
  auto& state = observers();
  if (!state.installed) {
    state.installed = true;
    RunLoop::main().addEndOfTurnObserver(&UITurnPass::run);
  }
  ObserverID id = state.nextID++;
  state.list.push_back({id, phase, std::move(work)});
  return id;
}

void UITurnPass::removeObserver(ObserverID observer) {
  std::erase_if(observers().list, [observer](const Observer& o) { return o.id == observer; });
}

void UITurnPass::run() {
  runPhase(Phase::Layout);
  if (runPhase(Phase::Appearance)) runPhase(Phase::Layout);
  runPhase(Phase::Display);
}
