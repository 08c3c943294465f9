/*
 * Checks that resetProcessState throws away the main loop's pending timers and posts before any
 * reset hook runs. It then runs the hooks stage by stage, Interface, then Shared, then Classes,
 * and hooks of one stage run in the order they were added.
 */
#include "platform/foundation/ProcessState.h"

#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "tests/support/PlatformTest.h"

namespace {

std::vector<std::string>& calls() {
  static std::vector<std::string> log;
  return log;
}

void note(const std::string& call) { calls().push_back(call); }

// Hooks stay for the process's life: added once, in an order unlike the stages'.
void addHooksOnce() {
  // The function-local static runs its initializer once, so repeated runs of the test in one
  // process don't add the hooks again and double the notes.
  [[maybe_unused]] static const bool kAdded = [] {
    ProcessState::addResetHook(ResetStage::Classes, [] { note("classes"); });
    ProcessState::addResetHook(ResetStage::Shared, [] { note("shared 1"); });
    ProcessState::addResetHook(ResetStage::Interface, [] {
      note(RunLoop::main().scheduledCount() == 0 ? "interface, no work left" : "interface, work left");
    });
    ProcessState::addResetHook(ResetStage::Shared, [] { note("shared 2"); });
    return true;
  }();
}

using ProcessStateTest = PlatformTest;

TEST_F(ProcessStateTest, PendingWorkGoesFirstThenTheStagesInOrder) {
  addHooksOnce();
  bool ran = false;
  RunLoop::main().schedule(1, [&] { ran = true; }).detach();
  RunLoop::main().post([&] { ran = true; });
  // Cleared after the setup, so only the notes made by the reset are compared.
  calls().clear();

  resetProcessState();

  EXPECT_EQ(calls(), (std::vector<std::string>{"interface, no work left", "shared 1", "shared 2", "classes"}));
  RunLoop::main().advance(2);
  EXPECT_FALSE(ran);
}

}  // namespace
