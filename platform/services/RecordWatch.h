#pragma once

#include <functional>

// Tests' one look-in on the recording stand-ins: the watcher runs after each
// record any of them takes (a call, a banner made, a banner's report), so
// records of different stand-ins can be put in one order. Process-wide; the
// process reset drops the watcher. Main thread only.
class RecordWatch {
 public:
  static void setWatcher(std::function<void()> watcher);
  // Called by the stand-ins once a record is taken.
  static void recorded();
};
