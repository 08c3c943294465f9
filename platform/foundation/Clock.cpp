#include "platform/foundation/Clock.h"

#include <chrono>
#include <cmath>
#include <limits>

namespace {

constexpr std::int64_t kMaxNanos = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMinNanos = std::numeric_limits<std::int64_t>::min();

}  // namespace

Clock& Clock::shared() {
  static Clock clock;
  return clock;
}

std::int64_t Clock::nowNanos() const {
  {
    std::lock_guard lock(mutex_);
    if (virtual_) return virtualNow_;
  }
  using namespace std::chrono;
  return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

double Clock::now() const { return secondsFromNanos(nowNanos()); }

double Clock::secondsFromNanos(std::int64_t nanos) {
  // Whole seconds and the fraction apart: a date in nanoseconds has more
  // digits than a double keeps, and 0.25 s past a whole second must read so.
  const std::int64_t whole = nanos / 1'000'000'000;
  return static_cast<double>(whole) + static_cast<double>(nanos % 1'000'000'000) / 1e9;
}

bool Clock::isVirtual() const {
  std::lock_guard lock(mutex_);
  return virtual_;
}

std::int64_t Clock::nanosFromSeconds(double seconds) {
  double nanos = seconds * 1e9;
  if (std::isnan(nanos)) return 0;
  // 2^63 is exactly representable; anything at or past it saturates.
  if (nanos >= 9223372036854775808.0) return kMaxNanos;
  if (nanos <= -9223372036854775808.0) return kMinNanos;
  return std::llround(nanos);
}

std::int64_t Clock::addNanos(std::int64_t a, std::int64_t b) {
  std::int64_t sum;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? kMaxNanos : kMinNanos;
}

void Clock::useVirtualTime(double startSeconds) {
  std::lock_guard lock(mutex_);
  virtual_ = true;
  virtualNow_ = nanosFromSeconds(startSeconds);
}

void Clock::useRealTime() {
  std::lock_guard lock(mutex_);
  virtual_ = false;
}

void Clock::advanceVirtualTo(std::int64_t nanos) {
  std::lock_guard lock(mutex_);
  if (virtual_ && nanos > virtualNow_) virtualNow_ = nanos;
}
