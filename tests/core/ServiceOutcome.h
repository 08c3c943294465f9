#pragma once

#include <optional>

#include "platform/foundation/NSError.h"

// How one service call came back to its caller.
struct ServiceOutcome {
  int successes = 0;
  int failures = 0;
  std::optional<NSError> error;
  bool done() const { return successes + failures > 0; }
};
