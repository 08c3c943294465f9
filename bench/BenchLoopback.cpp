/*
 * Runs a loopback HTTP server on its own thread and points the home directory at a fresh temporary
 * directory. The constructor makes the home, mounts the routes, binds and waits for serving; the
 * destructor stops the thread and removes the home. served_ is shared by the serving thread and
 * stopServing.
 */
#include "bench/BenchLoopback.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/foundation/NSPathUtilities.h"

namespace {

constexpr auto kStartLimit = std::chrono::seconds(5);

std::string makeScratchHome() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vexlo-bench-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place, so pattern becomes the made directory's path.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch home under " + pattern);
  return pattern;
}

}  // namespace

BenchLoopback::BenchLoopback(const std::function<void(httplib::Server&)>& mount) : home_(makeScratchHome()) {
  try {
    startServing(mount);
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
    throw;
  }
  NSHomeDirectorySetForTesting(home_);
}

BenchLoopback::~BenchLoopback() {
  stopServing();
  std::error_code ignored;
  std::filesystem::remove_all(home_, ignored);
}

std::string BenchLoopback::hostAndPort() const { return "127.0.0.1:" + std::to_string(port_); }

void BenchLoopback::startServing(const std::function<void(httplib::Server&)>& mount) {
  mount(server_);
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("cannot bind a loopback port");
  thread_ = std::thread([this] {
    server_.listen_after_bind();
    // Set once listen returns, even when it fails at once, so stopServing knows the accept loop
    // has ended.
    served_ = true;
  });
  auto limit = std::chrono::steady_clock::now() + kStartLimit;
  // served_ ends the wait early when listen returned without ever running.
  while (!server_.is_running() && !served_ && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (server_.is_running()) return;
  // Joins the thread before throwing, so no thread outlives the failed constructor.
  stopServing();
  throw std::runtime_error("the loopback server did not start serving");
}

void BenchLoopback::stopServing() {
  // stop() is ignored until the accept loop runs, so it is repeated until the loop has ended.
  while (!served_) {
    server_.stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  thread_.join();
}
