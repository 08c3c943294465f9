/*
 * Returns 32-bit values from getrandom() unless a test source is installed; a mutex guards that
 * source, and the system read happens after the lock is released.
 */
#include "platform/foundation/Random.h"

#include <sys/random.h>

#include <mutex>

namespace {

std::mutex& sourceMutex() {
  static std::mutex mutex;
  return mutex;
}

std::function<std::uint32_t()>& testSource() {
  static std::function<std::uint32_t()> source;
  return source;
}

std::uint32_t systemRandom() {
  std::uint32_t value = 0;
  auto* bytes = reinterpret_cast<char*>(&value);
  std::size_t filled = 0;
  // A short read adds only the bytes it got, and a failing call is retried until all four bytes
  // are filled.
  while (filled < sizeof value) {
    ssize_t got = getrandom(bytes + filled, sizeof value - filled, 0);
    if (got > 0) filled += static_cast<std::size_t>(got);
  }
  return value;
}

}  // namespace

std::uint32_t Random::arc4random() {
  {
    std::lock_guard lock(sourceMutex());
    if (testSource()) return testSource()();
  }
  return systemRandom();
}

void Random::arc4randomSetSourceForTesting(std::function<std::uint32_t()> source) {
  std::lock_guard lock(sourceMutex());
  testSource() = std::move(source);
}
