#include "platform/foundation/RunLoopHandle.h"

RunLoopHandle& RunLoopHandle::operator=(RunLoopHandle&& other) noexcept {
  if (this != &other) {
    reset();
    entry_ = std::move(other.entry_);
  }
  return *this;
}

void RunLoopHandle::reset() {
  // Held until end() has returned: the entry may go out of its owner there.
  if (auto entry = std::exchange(entry_, {}).lock()) entry->end();
}
