#include "Clock.h"

#include <chrono>

Clock& Clock::shared() {
  static Clock clock;
  return clock;
}

double Clock::now() const {
  std::lock_guard lock(mutex_);
  if (virtual_) return virtualNow_;
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

bool Clock::isVirtual() const {
  std::lock_guard lock(mutex_);
  return virtual_;
}

void Clock::useVirtualTime(double start) {
  std::lock_guard lock(mutex_);
  virtual_ = true;
  virtualNow_ = start;
}

void Clock::useRealTime() {
  std::lock_guard lock(mutex_);
  virtual_ = false;
}

void Clock::advanceVirtualTo(double time) {
  std::lock_guard lock(mutex_);
  if (virtual_ && time > virtualNow_) virtualNow_ = time;
}
