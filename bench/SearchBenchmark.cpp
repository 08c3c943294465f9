// A search GET through the caching manager and through the plain manager
// beside its floors: a bare libcurl GET of the same URL, and that GET plus the
// JSON parse the client does, on loopback against the sample endpoint; then the
// cache key, the MD5 and the JSON round trip of a ten-hit reply on their own.

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <cstdio>
#include <exception>

#include "bench/BenchLoopback.h"
#include "core/VXDictionary.h"
#include "core/VXEndpoints.h"
#include "core/VXHTTPRequestOperationManager.h"
#include "core/VXString.h"
#include "platform/foundation/NSJSONSerialization.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/DiskCache.h"
#include "tools/sample-endpoint/SampleEndpoint.h"

namespace {

// The sample endpoint on a loopback port for the whole run, with its scratch home.
class Loopback {
 public:
  Loopback() : endpoint_(VEXLO_RESOURCES_DIR), server_([this](httplib::Server& server) { endpoint_.mount(server); }) {}

  std::string searchURL() const {
    return "http://" + server_.hostAndPort() +
           "/uds/GwebSearch?rsz=filtered_cse&hl=zh_CN&q=%E7%94%B5%E5%BD%B1&start=0&cx=" +
           VXEndpoints::engineIdentifierForPanType(0);
  }

 private:
  SampleEndpoint endpoint_;
  BenchLoopback server_;
};

Loopback& loopback() {
  static Loopback instance;
  return instance;
}

void BM_SearchThroughCachingManager(benchmark::State& state) {
  std::string url = loopback().searchURL();
  for (auto _ : state) {
    bool done = false;
    bool failed = false;
    VXHTTPRequestOperationManager::manager()->GET(
        url, std::nullopt, CacheMethod::NetworkElseCache, [&](auto&, auto&) { done = true; },
        [&](auto&, auto&) {
          failed = true;
          done = true;
        });
    // A failed or unanswered search ends the run: the next would wait again.
    if (!RunLoop::main().runUntil([&] { return done; }, 10) || failed) {
      state.SkipWithError(failed ? "search failed" : "no answer within 10 s");
      return;
    }
  }
}
BENCHMARK(BM_SearchThroughCachingManager)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The HTTP client alone, without the reply cache, to show what the cache costs.
void BM_SearchThroughPlainManager(benchmark::State& state) {
  std::string url = loopback().searchURL();
  for (auto _ : state) {
    bool done = false;
    bool failed = false;
    HTTPRequestOperationManager::manager()->GET(
        url, std::nullopt, [&](auto&, auto&) { done = true; },
        [&](auto&, auto&) {
          failed = true;
          done = true;
        });
    // A failed or unanswered search ends the run: the next would wait again.
    if (!RunLoop::main().runUntil([&] { return done; }, 10) || failed) {
      state.SkipWithError(failed ? "search failed" : "no answer within 10 s");
      return;
    }
  }
}
BENCHMARK(BM_SearchThroughPlainManager)->Unit(benchmark::kMicrosecond)->UseRealTime();

size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

size_t keep(char* data, size_t size, size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

// One easy handle reused across iterations, as the client reuses its connection.
CURL* bareGetHandle(const std::string& url) {
  CURL* easy = curl_easy_init();
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip");  // as the HTTP client asks
  return easy;
}

void BM_BareCurlGet(benchmark::State& state) {
  CURL* easy = bareGetHandle(loopback().searchURL());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discard);
  for (auto _ : state) {
    if (curl_easy_perform(easy) != CURLE_OK) {
      state.SkipWithError("GET failed");
      break;
    }
  }
  curl_easy_cleanup(easy);
}
BENCHMARK(BM_BareCurlGet)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The floor of a search: the bare GET and the parse that no client can skip.
void BM_BareCurlGetAndParse(benchmark::State& state) {
  CURL* easy = bareGetHandle(loopback().searchURL());
  std::string body;
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, keep);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
  for (auto _ : state) {
    body.clear();
    if (curl_easy_perform(easy) != CURLE_OK || !NSJSONSerialization::JSONObjectWithData(body)) {
      state.SkipWithError("GET failed or its reply did not parse");
      break;
    }
  }
  curl_easy_cleanup(easy);
}
BENCHMARK(BM_BareCurlGetAndParse)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_CacheKey(benchmark::State& state) {
  std::string url = loopback().searchURL();
  for (auto _ : state)
    benchmark::DoNotOptimize(
        VXString::md5Encode(VXHTTPRequestOperationManager::cacheKeyText("GET", url, std::nullopt)));
}
BENCHMARK(BM_CacheKey);

void BM_MD5(benchmark::State& state) {
  std::string text = loopback().searchURL();
  for (auto _ : state) benchmark::DoNotOptimize(VXString::md5Encode(text));
}
BENCHMARK(BM_MD5);

nlohmann::json tenHitReply() {
  SampleEndpoint endpoint(VEXLO_RESOURCES_DIR);
  return endpoint.searchReply("电影", 0, VXEndpoints::engineIdentifierForPanType(0));
}

void BM_JSONRoundTrip(benchmark::State& state) {
  nlohmann::json reply = tenHitReply();
  for (auto _ : state) benchmark::DoNotOptimize(VXString::objectValue(VXDictionary::stringValue(reply)));
  state.SetLabel(std::to_string(VXDictionary::stringValue(reply).size()) + " bytes");
}
BENCHMARK(BM_JSONRoundTrip);

// One reply-cache store of a ten-hit reply: temporary file, write, rename.
void BM_CacheStore(benchmark::State& state) {
  loopback();  // the scratch sandbox
  std::string text = VXDictionary::stringValue(tenHitReply());
  for (auto _ : state) DiskCache::sharedCache().setData(text, "bench-entry");
}
BENCHMARK(BM_CacheStore)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  NSLogSetSink([](const std::string&) {});
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  try {
    loopback();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "search_bench: %s\n", error.what());
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
