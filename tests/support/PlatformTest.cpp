/*
 * Sets up and tears down the base fixture. Each test gets its home directory, clock, random source
 * and system log redirected. Log entries go to a file-level list under a mutex, so entries written
 * from other threads can be read back safely.
 */
#include "tests/support/PlatformTest.h"

#include <filesystem>
#include <mutex>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/RunLoop.h"

namespace {

std::mutex logMutex;
std::vector<std::string> capturedLog;

}  // namespace

void PlatformTest::SetUp() {
  char pattern[] = "/tmp/vexlo-test-XXXXXX";
  // mkdtemp replaces the XXXXXX in place and creates the directory; the path is copied into home_
  // before the stack buffer goes.
  home_ = mkdtemp(pattern);
  NSHomeDirectorySetForTesting(home_);
  Clock::shared().useVirtualTime(kStartTime);
  resetProcessState();
  Random::arc4randomSetSourceForTesting(nullptr);
  {
    std::lock_guard lock(logMutex);
    capturedLog.clear();
  }
  NSLogSetSink([](const std::string& entry) {
    std::lock_guard lock(logMutex);
    capturedLog.push_back(entry);
  });
}

void PlatformTest::TearDown() {
  resetProcessState();
  NSLogSetSink(nullptr);
  Random::arc4randomSetSourceForTesting(nullptr);
  NSHomeDirectorySetForTesting("");
  std::error_code ignored;
  std::filesystem::remove_all(home_, ignored);
}

bool PlatformTest::runUntil(const std::function<bool()>& done, double timeout) {
  return RunLoop::main().runUntil(done, timeout);
}

std::vector<std::string> PlatformTest::logEntries() const {
  std::lock_guard lock(logMutex);
  return capturedLog;
}
