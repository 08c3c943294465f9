#include "platform/uikit/views/UITurnPass.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/foundation/RunLoop.h"

namespace {

struct Observer final : RunLoopHandle::Entry {
  Observer(UITurnPass::Phase phase, std::function<void()> work) : phase(phase), work(std::move(work)) {}
  void end() override;

  UITurnPass::Phase phase;
  std::function<void()> work;
  bool removed = false;
};

struct Observers {
  std::vector<std::shared_ptr<Observer>> list;
  RunLoopHandle pass;  // the one run-loop observer, for the process's life
};

Observers& observers() {
  static Observers state;
  return state;
}

void Observer::end() {
  removed = true;
  auto& list = observers().list;
  auto found = std::find_if(list.begin(), list.end(), [this](const auto& o) { return o.get() == this; });
  if (found == list.end()) return;
  auto dropped = std::move(*found);  // destroyed after the list is whole again
  list.erase(found);
}

// Runs the phase's observers; returns whether any ran. Over a copy of the
// list, so that an observer may add or remove others while it runs.
bool runPhase(UITurnPass::Phase phase) {
  std::vector<std::shared_ptr<Observer>> current;
  for (const auto& observer : observers().list) {
    if (observer->phase == phase) current.push_back(observer);
  }
  bool ran = false;
  for (const auto& observer : current) {
    if (observer->removed) continue;
    auto work = observer->work;  // the observer may remove itself while it runs
    work();
    ran = true;
  }
  return ran;
}

}  // namespace

RunLoopHandle UITurnPass::addObserver(Phase phase, std::function<void()> work) {
  auto& state = observers();
  if (!state.pass.isActive()) state.pass = RunLoop::main().addEndOfTurnObserver(&UITurnPass::run);
  auto observer = std::make_shared<Observer>(phase, std::move(work));
  state.list.push_back(observer);
  return RunLoopHandle(observer);
}

void UITurnPass::run() {
  runPhase(Phase::Layout);
  if (runPhase(Phase::Appearance)) runPhase(Phase::Layout);
  runPhase(Phase::Display);
}
