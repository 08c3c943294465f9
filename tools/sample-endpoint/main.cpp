// sample-endpoint [--port N] [--resources DIR]: serves the sample corpus on
// 127.0.0.1 until SIGTERM or SIGINT.
#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>

#include "tools/sample-endpoint/SampleEndpoint.h"

namespace {

// The server binds only to the loopback interface.
constexpr const char* kHost = "127.0.0.1";

struct Options {
  int port = 0;
  std::string resources;
};

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A non-empty VEXLO_BUNDLE overrides the built-in VEXLO_RESOURCES_DIR.
std::string defaultResources() {
  const char* bundle = std::getenv("VEXLO_BUNDLE");
  return bundle && *bundle ? bundle : VEXLO_RESOURCES_DIR;
}

// At most five digits keeps stoi within int range; "0" passes and means any free port, while
// "65536" fails.
int parsePort(const std::string& text) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos ||
      std::stoi(text) > 65535) {
    throw UsageError("bad port \"" + text + "\"");
  }
  return std::stoi(text);
}

Options parseArguments(int argc, char** argv) {
  Options options{0, defaultResources()};
  // Arguments come in flag-value pairs, and a repeated flag overrides the earlier value.
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument != "--port" && argument != "--resources") throw UsageError("unknown argument \"" + argument + "\"");
    if (i + 1 >= argc) throw UsageError(argument + " needs a value");
    std::string value = argv[++i];
    if (argument == "--port") {
      options.port = parsePort(value);
    } else {
      options.resources = value;
    }
  }
  return options;
}

// Returns the port actually bound, or a non-positive value that serve reports as a bind failure.
int bindServer(httplib::Server& server, int port) {
  if (port == 0) return server.bind_to_any_port(kHost);
  return server.bind_to_port(kHost, port) ? port : -1;
}

sigset_t stopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  return signals;
}

// Waits for a stop signal, then stops the server once it runs (a stop before
// the listen loop starts would be lost). Returns when the server has finished.
void stopOnSignal(httplib::Server& server, const std::atomic<bool>& finished) {
  sigset_t signals = stopSignals();
  while (!finished) {
    timespec tick{0, 100'000'000};
    // The 100 ms timeout lets the loop notice finished and return when the server ends on its own.
    if (sigtimedwait(&signals, nullptr, &tick) < 0) continue;
    while (!finished && !server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server.stop();
    return;
  }
}

int serve(const Options& options) {
  SampleEndpoint endpoint(options.resources);
  httplib::Server server;
  endpoint.mount(server);
  int port = bindServer(server, options.port);
  if (port <= 0) throw std::runtime_error("cannot bind " + std::string(kHost) + ":" + std::to_string(options.port));

  // Set only after listen_after_bind returns, which ends the signal thread's wait.
  std::atomic<bool> finished = false;
  std::thread signalThread(stopOnSignal, std::ref(server), std::cref(finished));
  std::cout << "listening on " << kHost << ":" << port << std::endl;
  // Blocks until stop() is called from the signal thread or listening fails.
  server.listen_after_bind();
  finished = true;
  signalThread.join();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Every thread leaves the stop signals to sigwait.
  sigset_t signals = stopSignals();
  // This runs before any thread starts, because new threads inherit this mask; a thread created
  // earlier could take the signal's default action instead of leaving it to sigtimedwait.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  try {
    return serve(parseArguments(argc, argv));
  } catch (const UsageError& error) {
    std::cerr << "sample-endpoint: " << error.what() << std::endl;
    // Usage errors exit with 2, while load and bind failures exit with 1.
    return 2;
  } catch (const std::exception& error) {
    std::cerr << "sample-endpoint: " << error.what() << std::endl;
    return 1;
  }
}
