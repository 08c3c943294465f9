/*
 * Routes log entries to a replaceable sink, or to stderr with a local timestamp, milliseconds and
 * process id; one mutex guards the sink and is held through each write or sink call.
 */
#include "platform/foundation/NSLog.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace {

std::mutex& sinkMutex() {
  static std::mutex mutex;
  return mutex;
}

NSLogSink& currentSink() {
  static NSLogSink sink;
  return sink;
}

void writeToStderr(const std::string& entry) {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t seconds = system_clock::to_time_t(now);
  // The fraction of the current second: 1234567 ms since the epoch gives 567, printed as .567.
  auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  std::fprintf(stderr, "%s.%03lld vexlo[%d] %s\n", stamp, static_cast<long long>(millis), static_cast<int>(getpid()),
               entry.c_str());
}

}  // namespace

void NSLog(const std::string& entry) {
  std::lock_guard lock(sinkMutex());
  if (currentSink())
    currentSink()(entry);
  else
    writeToStderr(entry);
}

NSLogSink NSLogSetSink(NSLogSink sink) {
  std::lock_guard lock(sinkMutex());
  std::swap(currentSink(), sink);
  return sink;
}
