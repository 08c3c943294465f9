// A search beside its floors, on loopback against the sample endpoint, in two rows:
// - new URLs, as the application asks: every search through the core's request builder
//   (VXSearchURLRequest, a fresh nocache and gl each time) and the caching manager, and the plain
//   manager, beside a bare libcurl GET of a new URL of the same shape and that GET plus the JSON
//   parse the client does;
// - the same URL every iteration, through both managers and the same two floors.
// A search answered from the reply cache is no search: the caching rows count cache answers and
// fail the run on the first. Then the cache key, the MD5, the JSON round trip and a cache store of
// a ten-hit reply on their own. The ratios, printed after the table, are of medians when run with
// --benchmark_repetitions.

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <functional>

#include "bench/BenchLoopback.h"
#include "bench/FloorRatioReporter.h"
#include "core/VXDictionary.h"
#include "core/VXEndpoints.h"
#include "core/VXHTTPRequestOperationManager.h"
#include "core/VXSearchURLRequest.h"
#include "core/VXString.h"
#include "platform/foundation/NSJSONSerialization.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/RunLoop.h"
#include "platform/network/DiskCache.h"
#include "tools/sample-endpoint/SampleEndpoint.h"

namespace {

const std::string kKeyWord = "电影";

// The sample endpoint on a loopback port for the whole run, with its scratch home; the core's
// search URLs name it.
class Loopback {
 public:
  Loopback() : endpoint_(VEXLO_RESOURCES_DIR), server_([this](httplib::Server& server) { endpoint_.mount(server); }) {
    setenv("VEXLO_SEARCH_HOST", server_.hostAndPort().c_str(), 1);
  }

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

std::string lowercase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A URL of the shape the core builds, new each call: base, nocache, keyword, start, gl, sig, cx.
std::string newSearchURL() {
  static unsigned long long count = 0;
  std::string base = VXSearchURLRequest::baseURL();
  std::string gl;
  for (int i = 0; i < 4; ++i) gl += (i ? "." : "") + std::to_string(arc4random() % 255);
  return base + "&nocache=" + std::to_string(1700000000000ULL + ++count) +
         "&q=" + NSString::stringByAddingPercentEncodingForQueryComponent(kKeyWord) + "&start=0&gl=" + gl +
         "&sig=" + lowercase(VXString::md5Encode(base)) + "&cx=" + VXEndpoints::engineIdentifierForPanType(0);
}

// Processor time of every thread of the process (the loopback server's too) per iteration, as the
// counter process_cpu_us: the cache's file work on the worker pool shows there, not in the main
// thread's time.
class ProcessTime {
 public:
  explicit ProcessTime(benchmark::State& state) : state_(state), start_(now()) {}
  ~ProcessTime() {
    if (state_.iterations() > 0)
      state_.counters["process_cpu_us"] = (now() - start_) * 1e6 / static_cast<double>(state_.iterations());
  }
  ProcessTime(const ProcessTime&) = delete;
  ProcessTime& operator=(const ProcessTime&) = delete;

 private:
  static double now() {
    timespec time{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
  }
  benchmark::State& state_;
  double start_;
};

using Handler = VXHTTPRequestOperationManager::Success;
using FailureHandler = VXHTTPRequestOperationManager::Failure;

// Runs `send` once per iteration and waits for its answer. A failure, no answer within 10 s or an
// answer from the cache (no operation) ends the run with an error.
void searchLoop(benchmark::State& state, const std::function<void(Handler, FailureHandler)>& send) {
  ProcessTime processTime(state);
  long cacheAnswers = 0;
  for (auto _ : state) {
    bool done = false, failed = false;
    send(
        [&](const auto& operation, const auto&) {
          if (!operation) ++cacheAnswers;
          done = true;
        },
        [&](const auto&, const auto&) { failed = done = true; });
    if (!RunLoop::main().runUntil([&] { return done; }, 10) || failed || cacheAnswers > 0) {
      state.SkipWithError(failed ? "search failed" : cacheAnswers > 0 ? "answered from the cache" : "no answer in 10 s");
      break;
    }
  }
  state.counters["cache_answers"] = static_cast<double>(cacheAnswers);
  // The last batch of reply stores (under DiskCache::kStoresPerBatch of a thousand or more) is
  // written here, untimed, rather than inside whichever row runs next.
  DiskCache::sharedCache().waitForPendingStores();
}

// --- New URLs, as the application asks.

void BM_NewURLSearch(benchmark::State& state) {
  searchLoop(state, [](Handler success, const FailureHandler& failure) {
    VXSearchURLRequest::apiSearchWithSouceType(0, 0, kKeyWord, 0, std::move(success), failure);
  });
}
BENCHMARK(BM_NewURLSearch)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The HTTP client alone, without the reply cache.
void BM_NewURLThroughPlainManager(benchmark::State& state) {
  searchLoop(state, [](Handler success, FailureHandler failure) {
    HTTPRequestOperationManager::manager()->GET(newSearchURL(), std::nullopt, std::move(success), std::move(failure));
  });
}
BENCHMARK(BM_NewURLThroughPlainManager)->Unit(benchmark::kMicrosecond)->UseRealTime();

size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

size_t keep(char* data, size_t size, size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

// One easy handle reused across iterations, as the client reuses its connection.
CURL* bareGetHandle() {
  CURL* easy = curl_easy_init();
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip");  // as the HTTP client asks
  return easy;
}

// A bare GET per iteration of the URL `next` gives, its body kept in `body` when given; with
// `parse`, the body is parsed as the client parses it.
void bareGetLoop(benchmark::State& state, const std::function<std::string()>& next, bool parse) {
  ProcessTime processTime(state);
  CURL* easy = bareGetHandle();
  std::string body;
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, parse ? keep : discard);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
  for (auto _ : state) {
    body.clear();
    std::string url = next();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    if (curl_easy_perform(easy) != CURLE_OK || (parse && !NSJSONSerialization::JSONObjectWithData(body))) {
      state.SkipWithError("GET failed or its reply did not parse");
      break;
    }
  }
  curl_easy_cleanup(easy);
}

void BM_NewURLBareCurlGet(benchmark::State& state) { bareGetLoop(state, newSearchURL, false); }
BENCHMARK(BM_NewURLBareCurlGet)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The floor of a search: the bare GET and the parse that no client can skip.
void BM_NewURLBareCurlGetAndParse(benchmark::State& state) { bareGetLoop(state, newSearchURL, true); }
BENCHMARK(BM_NewURLBareCurlGetAndParse)->Unit(benchmark::kMicrosecond)->UseRealTime();

// --- The same URL every iteration: the cache store only renews its entry.

void BM_SameURLThroughCachingManager(benchmark::State& state) {
  std::string url = loopback().searchURL();
  searchLoop(state, [&](Handler success, FailureHandler failure) {
    VXHTTPRequestOperationManager::manager()->GET(url, std::nullopt, CacheMethod::NetworkElseCache,
                                                  std::move(success), std::move(failure));
  });
}
BENCHMARK(BM_SameURLThroughCachingManager)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SameURLThroughPlainManager(benchmark::State& state) {
  std::string url = loopback().searchURL();
  searchLoop(state, [&](Handler success, FailureHandler failure) {
    HTTPRequestOperationManager::manager()->GET(url, std::nullopt, std::move(success), std::move(failure));
  });
}
BENCHMARK(BM_SameURLThroughPlainManager)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SameURLBareCurlGet(benchmark::State& state) {
  std::string url = loopback().searchURL();
  bareGetLoop(state, [&] { return url; }, false);
}
BENCHMARK(BM_SameURLBareCurlGet)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SameURLBareCurlGetAndParse(benchmark::State& state) {
  std::string url = loopback().searchURL();
  bareGetLoop(state, [&] { return url; }, true);
}
BENCHMARK(BM_SameURLBareCurlGetAndParse)->Unit(benchmark::kMicrosecond)->UseRealTime();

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

// One reply-cache store of a ten-hit reply under the same key: the entry is renewed.
void BM_CacheStore(benchmark::State& state) {
  loopback();  // the scratch sandbox
  std::string text = VXDictionary::stringValue(tenHitReply());
  for (auto _ : state) DiskCache::sharedCache().setData(text, "bench-entry");
}
BENCHMARK(BM_CacheStore)->Unit(benchmark::kMicrosecond);

// One store under a new key, as each search makes: the file made and written in place.
void BM_CacheStoreNewKey(benchmark::State& state) {
  loopback();
  std::string text = VXDictionary::stringValue(tenHitReply());
  long count = 0;
  for (auto _ : state) DiskCache::sharedCache().setData(text, VXString::md5Encode(std::to_string(++count)));
}
BENCHMARK(BM_CacheStoreNewKey)->Unit(benchmark::kMicrosecond);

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
  FloorRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  reporter.printRatio("search, new URL (goal 1.15 x)", "BM_NewURLSearch", "BM_NewURLBareCurlGetAndParse");
  reporter.printRatio("search, new URL, beside the GET alone", "BM_NewURLSearch", "BM_NewURLBareCurlGet");
  reporter.printRatio("plain manager, new URL", "BM_NewURLThroughPlainManager", "BM_NewURLBareCurlGetAndParse");
  reporter.printRatio("caching manager, same URL", "BM_SameURLThroughCachingManager",
                      "BM_SameURLBareCurlGetAndParse");
  reporter.printRatio("plain manager, same URL", "BM_SameURLThroughPlainManager", "BM_SameURLBareCurlGetAndParse");
  reporter.printRatio("bare GET + parse beside the GET alone, new URL", "BM_NewURLBareCurlGetAndParse",
                      "BM_NewURLBareCurlGet");
  benchmark::Shutdown();
  return 0;
}
