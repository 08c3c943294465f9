/*
 * Holds one process-wide watcher, which the process reset clears. recorded() runs it when one is
 * set, and setWatcher replaces any earlier watcher.
 */
#include "platform/services/RecordWatch.h"

#include <utility>

#include "platform/foundation/ProcessState.h"

namespace {

std::function<void()>& watcher() {
  static std::function<void()> shared;
  [[maybe_unused]] static const bool kResets = ProcessState::addResetHook(ResetStage::Shared, [] { shared = nullptr; });
  return shared;
}

}  // namespace

void RecordWatch::setWatcher(std::function<void()> watcher) { ::watcher() = std::move(watcher); }

void RecordWatch::recorded() {
  // A copy: the watcher may replace itself.
  if (auto watch = watcher()) watch();
}
