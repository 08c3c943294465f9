#pragma once

#include <cstdlib>
#include <string>

#include "tests/support/LoopbackServer.h"
#include "tools/sample-endpoint/SampleEndpoint.h"

// The search and app-list endpoints on a loopback server, named by
// VEXLO_SEARCH_HOST and VEXLO_APPS_HOST while it lives, and every other host
// sent to a proxy where nothing listens. Screens that load on their own (a
// result page's first search, the app list, a web page) then stay on this
// machine: a request to an outside host fails at once instead of showing its
// error mask over the screen at a moment the test does not choose.
// Needs the test to link vexlo_sample_endpoint.
class LocalSampleEndpoint {
 public:
  // Routes::Own leaves the routes to the test, through server() and sample().
  enum class Routes { Sample, Own };

  explicit LocalSampleEndpoint(Routes routes = Routes::Sample) {
    if (routes == Routes::Sample) sample_.mount(server_.server());
    const std::string proxy = "http://127.0.0.1:" + std::to_string(closedLoopbackPort());
    setenv("VEXLO_SEARCH_HOST", server_.hostAndPort().c_str(), 1);
    setenv("VEXLO_APPS_HOST", server_.hostAndPort().c_str(), 1);
    setenv("http_proxy", proxy.c_str(), 1);
    setenv("https_proxy", proxy.c_str(), 1);
    setenv("no_proxy", "127.0.0.1", 1);
  }
  ~LocalSampleEndpoint() {
    server_.stop();
    for (const char* name : {"VEXLO_SEARCH_HOST", "VEXLO_APPS_HOST", "http_proxy", "https_proxy", "no_proxy"})
      unsetenv(name);
  }
  LocalSampleEndpoint(const LocalSampleEndpoint&) = delete;
  LocalSampleEndpoint& operator=(const LocalSampleEndpoint&) = delete;

  LoopbackServer& server() { return server_; }
  const SampleEndpoint& sample() const { return sample_; }

 private:
  SampleEndpoint sample_{VEXLO_RESOURCES_DIR};
  LoopbackServer server_;
};
