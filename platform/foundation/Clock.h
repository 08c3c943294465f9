#pragma once

#include <mutex>

// The one clock of the process, in seconds since 1970. The executable runs on
// real time; tests switch to virtual time, which moves only when the run loop
// is told to advance.
class Clock {
 public:
  static Clock& shared();

  double now() const;
  bool isVirtual() const;

  void useVirtualTime(double start);
  void useRealTime();

  // Moves virtual time forward to `time`; earlier times are ignored.
  void advanceVirtualTo(double time);

 private:
  mutable std::mutex mutex_;
  bool virtual_ = false;
  double virtualNow_ = 0;
};
