#pragma once

#include <functional>

#include "platform/foundation/RunLoopHandle.h"

// The interface's work at the end of every run-loop turn: one run-loop
// observer that runs named phases in a fixed order.
//   Layout      every window's tree is laid out (the first window adds this)
//   Appearance  controllers hear their appearance callbacks
//   Layout      again, when appearance work ran: what it changed is laid out
//               in the same turn
//   Display     what shows the screen draws it (a window host)
// Observers run in the order added within their phase, until their handle is
// reset or destroyed; removing one during a pass keeps it from running later
// in that pass.
class UITurnPass {
 public:
  enum class Phase { Layout, Appearance, Display };

  // The first observer installs the pass on the main run loop.
  [[nodiscard]] static RunLoopHandle addObserver(Phase phase, std::function<void()> work);

  // One pass, as the run loop runs it at the end of a turn.
  static void run();
};
