#pragma once

#include <cstdlib>

#include "tests/support/LoopbackServer.h"
#include "tools/sample-endpoint/SampleEndpoint.h"

// The sample search and app-list endpoint on a loopback server, named by
// VEXLO_SEARCH_HOST and VEXLO_APPS_HOST while it lives. Screens that load on
// their own (a result page's first search, the app list) then stay on this
// machine: a request that fails against an unreachable default host would
// show its error mask over the screen at a moment the test does not choose.
// Needs the test to link vexlo_sample_endpoint.
class LocalSampleEndpoint {
 public:
  LocalSampleEndpoint() {
    endpoint_.mount(server_.server());
    setenv("VEXLO_SEARCH_HOST", server_.hostAndPort().c_str(), 1);
    setenv("VEXLO_APPS_HOST", server_.hostAndPort().c_str(), 1);
  }
  ~LocalSampleEndpoint() {
    server_.stop();
    unsetenv("VEXLO_SEARCH_HOST");
    unsetenv("VEXLO_APPS_HOST");
  }
  LocalSampleEndpoint(const LocalSampleEndpoint&) = delete;
  LocalSampleEndpoint& operator=(const LocalSampleEndpoint&) = delete;

  LoopbackServer& server() { return server_; }

 private:
  SampleEndpoint endpoint_{VEXLO_RESOURCES_DIR};
  LoopbackServer server_;
};
