#pragma once

#include <string>
#include <vector>

#include "platform/foundation/ProcessLauncher.h"

// posix_spawnp with the argument vector as given: no shell ever reads it. The
// child gets its own session, /dev/null for its standard streams, none of
// this process's other descriptors and default signal handling; a thread
// waits for it, so no child is left a zombie and the caller never blocks.
class SpawnLauncher : public ProcessLauncher {
 public:
  bool launch(const std::vector<std::string>& arguments) override;
};
