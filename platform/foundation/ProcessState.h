#pragma once

#include <functional>

// The order in which process-wide objects go back to their first state. The
// main run loop drops its queued work before any stage, so that no task runs
// into a half-reset object; then objects that hold views and callbacks go
// before the stores they use.
enum class ResetStage {
  Interface,  // the application and its windows, animations, presenters
  Shared,     // notification centre, pasteboard, screen, caches, bundle
  Classes,    // classes registered while running
};

// One reset for every process-wide object. Each object adds its hook where it
// is made, so a lower layer never names a higher one; tests call
// resetProcessState() before and after each case.
class ProcessState {
 public:
  // Hooks of one stage run in the order added. Returns true so that a
  // function-local constant can add a hook once.
  static bool addResetHook(ResetStage stage, std::function<void()> hook);
  static void reset();
};

inline void resetProcessState() { ProcessState::reset(); }
