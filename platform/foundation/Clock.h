#pragma once

#include <cstdint>
#include <mutex>

// The one clock of the process, in whole nanoseconds since 1970, so that
// virtual time lands exactly on the moments computed for it. The executable
// runs on real time; tests switch to virtual time, which moves only when the
// run loop is told to advance.
class Clock {
 public:
  static Clock& shared();

  std::int64_t nowNanos() const;
  // Seconds, for callers that compute with them (nowNanos() / 1e9).
  double now() const;
  bool isVirtual() const;

  // Seconds to nanoseconds, rounded to the nearest; saturates instead of
  // overflowing, and NaN counts as zero.
  static std::int64_t nanosFromSeconds(double seconds);
  // Nanoseconds to seconds, exact for moments a whole number of nanoseconds
  // past a second as far as a double can tell.
  static double secondsFromNanos(std::int64_t nanos);
  // a + b without overflow.
  static std::int64_t addNanos(std::int64_t a, std::int64_t b);

  void useVirtualTime(double startSeconds);
  void useRealTime();

  // Moves virtual time forward to `nanos`; earlier times are ignored.
  void advanceVirtualTo(std::int64_t nanos);

 private:
  mutable std::mutex mutex_;
  bool virtual_ = false;
  std::int64_t virtualNow_ = 0;
};
