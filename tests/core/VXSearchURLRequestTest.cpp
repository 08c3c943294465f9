/*
 * Tests VXSearchURLRequest::apiSearchWithSouceType against a loopback server that the search host
 * environment variable points at. The server answers every GwebSearch request with an empty result
 * list. Each test runs a search through the fixture's search helper, which waits on the run loop
 * for either callback and then splits the received query string into ordered raw pairs. Random
 * values can be scripted through the Random testing source, so the query parameters derived from
 * them can be predicted. The disk cache and the error callbacks are checked directly.
 */
#include "core/VXSearchURLRequest.h"

#include <cstdlib>
#include <map>
#include <regex>

#include "core/VXEndpoints.h"
#include "core/VXString.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/RunLoop.h"
#include "platform/network/DiskCache.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/PlatformTest.h"

namespace {

class VXSearchURLRequestTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // Setting the host before any request sends baseURL and every search to the loopback server;
    // the overwrite flag 1 replaces any value already in the environment.
    setenv("VEXLO_SEARCH_HOST", server.hostAndPort().c_str(), 1);
    // The body is a result list with no entries, so any search that reaches the server succeeds.
    server.server().Get("/uds/GwebSearch", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(R"({"responseData":{"results":[]}})", "text/javascript; charset=utf-8");
    });
  }
  void TearDown() override {
    // Removed so that later tests in the process do not see this server's address.
    unsetenv("VEXLO_SEARCH_HOST");
    PlatformTest::TearDown();
  }

  // Sends one search and gives the query the server received, split into its
  // raw (still escaped) values in order.
  std::vector<std::pair<std::string, std::string>> search(const std::string& keyWord, std::size_t panType = 0,
                                                          std::int64_t start = 0) {
    // Counting requests before the call lets the check below prove that each search sent exactly
    // one request.
    std::size_t seen = server.requestCount();
    bool done = false;
    // Both callbacks only set done, because the helper checks what was sent, not the outcome; data
    // source 0 is one that sends a request.
    VXSearchURLRequest::apiSearchWithSouceType(
        0, panType, keyWord, start, [&](auto&, auto&) { done = true; }, [&](auto&, auto&) { done = true; });
    EXPECT_TRUE(runUntil([&] { return done; }));
    auto requests = server.requests();
    EXPECT_EQ(requests.size(), seen + 1);
    lastTarget = requests.back().target;
    std::vector<std::pair<std::string, std::string>> query;
    // With no '?', find gives npos, npos + 1 wraps to 0, and the whole target is parsed as the
    // query.
    std::string rest = lastTarget.substr(lastTarget.find('?') + 1);
    // The <= bound yields a final empty pair after a trailing '&' or for an empty query, and from
    // = end + 1 past the last pair ends the loop; for example "a=1&b" gives ("a","1") and
    // ("b","").
    for (std::size_t from = 0; from <= rest.size();) {
      std::size_t end = rest.find('&', from);
      if (end == std::string::npos) end = rest.size();
      std::string pair = rest.substr(from, end - from);
      std::size_t equals = pair.find('=');
      // A pair without '=' keeps its whole text as the name and gets an empty value.
      query.emplace_back(pair.substr(0, equals), equals == std::string::npos ? "" : pair.substr(equals + 1));
      from = end + 1;
    }
    return query;
  }

  // Returns the first value with that name; the marker for an absent name makes a failed
  // comparison show that the name was missing rather than empty.
  static std::string value(const std::vector<std::pair<std::string, std::string>>& query, const std::string& name) {
    for (const auto& [key, v] : query)
      if (key == name) return v;
    return "<missing>";
  }

  // A random source that gives the listed values, then zeros.
  void useRandomValues(std::vector<std::uint32_t> values) {
    // The lambda holds its own copy of the list and its own cursor, so each installed source
    // starts at the first value and then returns 0 for every later draw.
    Random::arc4randomSetSourceForTesting(
        [values, next = std::size_t{0}]() mutable { return next < values.size() ? values[next++] : 0u; });
  }

  LoopbackServer server;
  std::string lastTarget;
};

TEST_F(VXSearchURLRequestTest, SendsTheFixedQueryThenTheSixParametersInOrder) {
  // The first value is 123 more than a multiple of 999, and nocache is expected to end in 123; the
  // next four reduce modulo 255 to 1, 254, 0 and 0, which matches the expected gl.
  useRandomValues({999 * 7 + 123, 255 + 1, 254, 4294967295u, 510});
  auto query = search("电影", 3, 20);
  std::vector<std::string> names;
  names.reserve(query.size());
  for (const auto& pair : query) names.push_back(pair.first);
  EXPECT_EQ(names, (std::vector<std::string>{"rsz", "hl", "source", "gss", "safe", "filter", "qid", "context", "key",
                                             "v", "nocache", "q", "start", "gl", "sig", "cx"}));
  // Everything before nocache must equal the path and query of baseURL, so the fixed parameters up
  // to v come from baseURL alone.
  EXPECT_EQ(lastTarget.substr(0, lastTarget.find("&nocache=")),
            VXSearchURLRequest::baseURL().substr(VXSearchURLRequest::baseURL().find("/uds/")));
  EXPECT_EQ(value(query, "nocache"), "1765000000123");
  // The keyword is sent as its UTF-8 bytes, percent-escaped.
  EXPECT_EQ(value(query, "q"), "%E7%94%B5%E5%BD%B1");
  EXPECT_EQ(value(query, "start"), "20");
  EXPECT_EQ(value(query, "gl"), "1.254." + std::to_string(4294967295u % 255) + ".0");
  EXPECT_EQ(value(query, "cx"), VXEndpoints::engineIdentifierForPanType(3));
}

TEST_F(VXSearchURLRequestTest, SignatureIsTheLowerCaseMD5OfTheBaseURL) {
  std::string base = VXSearchURLRequest::baseURL();
  // rfind(..., 0) == 0 is a prefix test: baseURL begins with the loopback host and the fixed
  // leading parameters.
  EXPECT_EQ(base.rfind("http://" + server.hostAndPort() + "/uds/GwebSearch?rsz=filtered_cse&hl=zh_CN", 0), 0u);
  std::string sig = value(search("a"), "sig");
  EXPECT_TRUE(std::regex_match(sig, std::regex("[0-9a-f]{32}")));
  std::string upper = VXString::md5Encode(base);
  // Each signature character, uppercased, must equal md5Encode's character, so md5Encode gives
  // uppercase hex and the signature is its lowercase form.
  EXPECT_TRUE(std::equal(sig.begin(), sig.end(), upper.begin(), [](char a, char b) { return std::toupper(a) == b; }));
  // A different keyword, type and start give the same signature, because the signature depends
  // only on baseURL.
  EXPECT_EQ(value(search("other", 5, 10), "sig"), sig);
}

TEST_F(VXSearchURLRequestTest, FreshRandomValuesOnEveryRequest) {
  // No source is installed here, so both searches draw from the real random source.
  auto first = search("a"), second = search("a");
  // The random part of nocache has one to three digits after the fixed prefix, and gl has four
  // dotted groups of one to three digits.
  EXPECT_TRUE(std::regex_match(value(first, "nocache"), std::regex("1765000000[0-9]{1,3}")));
  EXPECT_TRUE(std::regex_match(value(first, "gl"), std::regex("([0-9]{1,3}\\.){3}[0-9]{1,3}")));
  // Equal values are possible but one chance in about 10^12.
  EXPECT_NE(value(first, "nocache") + value(first, "gl"), value(second, "nocache") + value(second, "gl"));
}

struct KeywordCase {
  std::string keyWord;
  std::string sent;
};

class KeywordEscaping : public VXSearchURLRequestTest, public ::testing::WithParamInterface<KeywordCase> {};

TEST_P(KeywordEscaping, SendsTheKeywordAsOneQueryComponent) {
  // The expected string is the whole q value, so &, #, =, + and ? must be escaped rather than
  // split the query; the empty keyword sends an empty q.
  EXPECT_EQ(value(search(GetParam().keyWord), "q"), GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeywordEscaping,
                         ::testing::Values(KeywordCase{"a b", "a%20b"}, KeywordCase{"百", "%E7%99%BE"},
                                           KeywordCase{"&", "%26"}, KeywordCase{"#", "%23"},
                                           KeywordCase{"a=b+c?", "a%3Db%2Bc%3F"},
                                           KeywordCase{"C++ 教程", "C%2B%2B%20%E6%95%99%E7%A8%8B"},
                                           KeywordCase{"", ""}));

// A negative start and INT64_MAX must both arrive as plain decimal text, with no clamping.
TEST_F(VXSearchURLRequestTest, StartIsSentAsASignedDecimal) {
  EXPECT_EQ(value(search("a", 0, 0), "start"), "0");
  EXPECT_EQ(value(search("a", 0, 20), "start"), "20");
  EXPECT_EQ(value(search("a", 0, -10), "start"), "-10");
  EXPECT_EQ(value(search("a", 0, INT64_MAX), "start"), "9223372036854775807");
}

TEST_F(VXSearchURLRequestTest, EachTypeSendsItsOwnEngineAndLargerTypesSendTypeZeros) {
  std::set<std::string> engines;
  // Types 0 to 8 must each match the partner pattern, type 9 must match a different one, and a set
  // of size 10 shows that all ten are distinct.
  for (std::size_t type = 0; type < 9; ++type) {
    std::string cx = value(search("a", type), "cx");
    EXPECT_TRUE(std::regex_match(cx, std::regex("partner-pub-[0-9]{16}:[0-9]{10}"))) << cx;
    engines.insert(cx);
  }
  EXPECT_TRUE(std::regex_match(value(search("a", 9), "cx"), std::regex("[0-9]{21}:[a-z0-9]{11}")));
  engines.insert(value(search("a", 9), "cx"));
  EXPECT_EQ(engines.size(), 10u);
  // Out-of-range types, including very large ones, fall back to the engine of type 0.
  EXPECT_EQ(value(search("a", 10), "cx"), value(search("a", 0), "cx"));
  EXPECT_EQ(value(search("a", 12345), "cx"), value(search("a", 0), "cx"));
}

TEST_F(VXSearchURLRequestTest, OtherDataSourcesFailWithError404BeforeReturningAndSendNothing) {
  // Sources 1, 4 and -1 must each fail synchronously, with a null operation and a bare error of
  // domain "Error" and code 404.
  for (int souceType : {1, 4, -1}) {
    int failures = 0;
    bool returned = false, beforeReturn = false, withoutOperation = false;
    std::optional<NSError> error;
    VXSearchURLRequest::apiSearchWithSouceType(
        souceType, 0, "a", 0, [&](auto&, auto&) { ADD_FAILURE() << "success"; },
        [&](auto& operation, auto& e) {
          // beforeReturn records whether the callback ran before the call returned, and
          // withoutOperation records whether it was given a null operation.
          ++failures, beforeReturn = !returned, withoutOperation = operation == nullptr, error = e;
        });
    returned = true;
    // Draining the run loop catches any callback delivered later, so a count of 1 means exactly
    // one.
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(beforeReturn);
    EXPECT_TRUE(withoutOperation);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, "Error");
    EXPECT_EQ(error->code, 404);
    EXPECT_TRUE(error->userInfo.empty());
  }
  // A failing source given null callbacks must not throw.
  EXPECT_NO_THROW(VXSearchURLRequest::apiSearchWithSouceType(2, 0, "a", 0, nullptr, nullptr));
  // None of the calls above reached the server.
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(VXSearchURLRequestTest, EachSuccessStoresAnEntryThatNoLaterSearchFinds) {
  search("a");
  // The cache key is the md5 of the full request URL followed by "&(null)".
  std::string firstKey = VXString::md5Encode("http://" + server.hostAndPort() + lastTarget + "&(null)");
  EXPECT_TRUE(DiskCache::sharedCache().hasCacheForKey(firstKey));
  search("a");
  std::string secondKey = VXString::md5Encode("http://" + server.hostAndPort() + lastTarget + "&(null)");
  // The keys differ because nocache and gl are drawn fresh for each request, so no later identical
  // search finds a stored entry.
  EXPECT_NE(firstKey, secondKey);
  EXPECT_TRUE(DiskCache::sharedCache().hasCacheForKey(secondKey));
}

TEST_F(VXSearchURLRequestTest, AFailedSearchEndsInFailureEvenAfterEarlierSuccesses) {
  search("a");
  // Once the server stops, the next request fails at the network level.
  server.stop();
  std::optional<NSError> error;
  bool done = false;
  VXSearchURLRequest::apiSearchWithSouceType(
      0, 0, "a", 0, [&](auto&, auto&) { done = true; },
      [&](auto&, auto& e) {
        error = e;
        done = true;
      });
  ASSERT_TRUE(runUntil([&] { return done; }));
  ASSERT_TRUE(error);
  // The error comes from the URL loading layer, not from the 404 path used for unsupported
  // sources.
  EXPECT_EQ(error->domain, NSURLErrorDomain);
}

}  // namespace
