/*
 * Drives VXHTTPRequestOperationManager's GET and POST against a loopback server with the shared
 * DiskCache. For each CacheMethod it checks which block runs, whether it runs before the call
 * returns, whether an operation is returned, and what the cache holds afterwards. Cache keys are
 * the MD5 of cacheKeyText; keyFor rebuilds them so tests can seed and inspect entries. Completion
 * is awaited by running the main RunLoop until a flag flips, then until idle, so queued work has
 * run before assertions. Further cases test the JSON depth limit for replies and entries, expiry
 * under the RunLoop clock, and class lookup by name.
 */
#include "core/VXHTTPRequestOperationManager.h"

#include <filesystem>

#include "core/VXRecommendAppURLRequest.h"
#include "core/VXString.h"
#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/NSJSONSerialization.h"
#include "platform/foundation/RunLoop.h"
#include "platform/network/DiskCache.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/PlatformTest.h"

namespace {

// The two values differ in "from", so a successful reply shows which source answered.
const nlohmann::json kCachedValue = {{"from", "cache"}};
const nlohmann::json kNetworkValue = {{"from", "network"}};

// Seeds for the cache entry: Good is kCachedValue, NotUTF8 is JSON-shaped text holding bytes that
// are not UTF-8, and NotJSON is cut off mid-object.
enum class Entry { None, Good, NotUTF8, NotJSON };
enum class Network { Succeeds, Fails };
enum class Block { None, Success, Failure };
// Old means unchanged from the snapshot taken before the call, which for Entry::None is no entry
// at all.
enum class Holds { Nothing, Old, Network };

struct CacheCase {
  const char* name;
  CacheMethod method;
  Entry entry;
  Network network;
  Block block;
  bool withOperation;  // the block got the request operation
  bool beforeReturn;   // the block ran inside the call
  bool withReply;      // success: the cached or network reply; failure: an error
  Holds holds;         // what the cache holds for the key afterwards
  // Whether the call returned an operation and the server saw exactly one request.
  bool networkUsed;
};

// The key the manager stores under: the MD5 of the key text for a request without parameters.
std::string keyFor(const std::string& method, const std::string& url) {
  return VXString::md5Encode(VXHTTPRequestOperationManager::cacheKeyText(method, url, std::nullopt));
}

class VXHTTPRequestOperationManagerTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // /ok labels its JSON text/javascript, so the cases where it succeeds also show that this
    // label is accepted.
    server.server().Get("/ok", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(kNetworkValue.dump(), "text/javascript; charset=utf-8");
    });
    // Captures this so each test can set replyBody before requesting /reply.
    server.server().Get("/reply", [this](const httplib::Request&, httplib::Response& response) {
      response.set_content(replyBody, "application/json");
    });
    // A 503 with a valid JSON body, so the failure comes from the status alone.
    server.server().Get("/fail", [](const httplib::Request&, httplib::Response& response) {
      response.status = 503;
      response.set_content("{}", "application/json");
    });
  }

  void putEntry(const std::string& key, Entry entry) {
    switch (entry) {
      case Entry::None:
        return;
      case Entry::Good:
        // Stored pretty-printed with two-space indents, unlike the compact /ok body; replies are
        // compared as JSON values, so the layout does not change the result.
        return DiskCache::sharedCache().setData(kCachedValue.dump(2), key);
      case Entry::NotUTF8:
        return DiskCache::sharedCache().setData("{\"from\":\"\xff\xfe\"}", key);
      case Entry::NotJSON:
        return DiskCache::sharedCache().setData("{\"from\":", key);
    }
  }

  // The total size of the files in the shared cache's directory, once its stores are written.
  std::uintmax_t cacheFilesSize() const {
    // Waits for queued stores first so their files are counted; with the error_code overload, a
    // missing directory gives an empty loop and a total of 0.
    DiskCache::sharedCache().waitForPendingStores();
    std::uintmax_t total = 0;
    std::error_code ignored;
    for (const auto& item : std::filesystem::directory_iterator(home() + "/Library/Caches/DiskCache", ignored))
      total += item.file_size();
    return total;
  }

  struct Outcome {
    bool succeeded = false;
    std::optional<nlohmann::json> reply;
    std::optional<NSError> error;
  };

  // Runs a GET of `path` to its end.
  Outcome get(const std::string& path, CacheMethod method) {
    Outcome outcome;
    bool done = false;
    // Either block sets done; the comma expressions fill the outcome and set done in one
    // statement.
    VXHTTPRequestOperationManager::manager()->GET(
        server.url(path), std::nullopt, method,
        [&](auto&, auto& reply) { outcome.succeeded = true, outcome.reply = reply, done = true; },
        [&](auto&, auto& error) { outcome.error = error, done = true; });
    // runUntil waits for a block, then runUntilIdle drains whatever else the loop still holds.
    EXPECT_TRUE(runUntil([&] { return done; }));
    RunLoop::main().runUntilIdle();
    return outcome;
  }

  LoopbackServer server;
  std::string replyBody;  // what /reply answers
};

class CacheMethods : public VXHTTPRequestOperationManagerTest, public ::testing::WithParamInterface<CacheCase> {};

TEST_P(CacheMethods, AnswerFromTheRightPlace) {
  const CacheCase& c = GetParam();
  // The URL alone decides success or failure, since /ok always answers and /fail always gives 503.
  std::string url = server.url(c.network == Network::Succeeds ? "/ok" : "/fail");
  std::string key = keyFor("GET", url);
  putEntry(key, c.entry);
  // Snapshot for the Holds::Old comparison.
  auto before = DiskCache::sharedCache().dataForKey(key);

  Block ran = Block::None;
  int calls = 0;
  bool returned = false, ranBeforeReturn = false, hadOperation = false, hadValue = false;
  std::optional<nlohmann::json> reply;
  auto returnedOperation = VXHTTPRequestOperationManager::manager()->GET(
      url, std::nullopt, c.method,
      [&](auto& operation, auto& value) {
        // returned turns true only after GET returns, so a block that runs synchronously inside
        // GET records that it ran before the return.
        ran = Block::Success, ++calls, ranBeforeReturn = !returned;
        // For the failure block, hadValue records whether an error was passed, and reply stays
        // empty.
        hadOperation = operation != nullptr, hadValue = value.has_value(), reply = value;
      },
      [&](auto& operation, auto& error) {
        ran = Block::Failure, ++calls, ranBeforeReturn = !returned;
        hadOperation = operation != nullptr, hadValue = error.has_value();
      });
  returned = true;
  // An operation is returned exactly when the request goes to the network; answers from the cache
  // return nullptr.
  EXPECT_EQ(returnedOperation != nullptr, c.networkUsed);
  if (c.networkUsed) {
    // Only network answers arrive later; cache answers have already run inside GET.
    ASSERT_TRUE(runUntil([&] { return calls > 0; }));
  }
  RunLoop::main().runUntilIdle();

  EXPECT_EQ(ran, c.block);
  EXPECT_EQ(calls, c.block == Block::None ? 0 : 1);
  EXPECT_EQ(hadOperation, c.withOperation);
  EXPECT_EQ(ranBeforeReturn, c.beforeReturn);
  EXPECT_EQ(hadValue, c.withReply);
  if (ran == Block::Success) {
    // The operation tells which source answered: with an operation the reply must be the network
    // value, without one the cached value.
    EXPECT_EQ(reply, hadOperation ? kNetworkValue : kCachedValue);
  }
  EXPECT_EQ(server.requestCount(), c.networkUsed ? 1u : 0u);

  auto after = DiskCache::sharedCache().dataForKey(key);
  switch (c.holds) {
    case Holds::Nothing:
      EXPECT_FALSE(after);
      break;
    case Holds::Old:
      EXPECT_EQ(after, before);
      break;
    case Holds::Network:
      ASSERT_TRUE(after);
      EXPECT_EQ(VXString::objectValue(*after), kNetworkValue);
      break;
  }
}

// name, method, entry, network, block, operation, before return, reply/error, cache afterwards, network used
INSTANTIATE_TEST_SUITE_P(
    Table, CacheMethods,
    ::testing::Values(CacheCase{"CacheOnlyHit", CacheMethod::CacheOnly, Entry::Good, Network::Succeeds, Block::Success,
                                false, true, true, Holds::Old, false},
                      CacheCase{"CacheOnlyMiss", CacheMethod::CacheOnly, Entry::None, Network::Succeeds, Block::Failure,
                                false, true, false, Holds::Nothing, false},
                      CacheCase{"CacheOnlyNotUTF8", CacheMethod::CacheOnly, Entry::NotUTF8, Network::Succeeds,
                                Block::Failure, false, true, false, Holds::Old, false},
                      CacheCase{"CacheOnlyNotJSON", CacheMethod::CacheOnly, Entry::NotJSON, Network::Succeeds,
                                Block::Failure, false, true, false, Holds::Old, false},
                      CacheCase{"NetworkOk", CacheMethod::Network, Entry::Good, Network::Succeeds, Block::Success, true,
                                false, true, Holds::Network, true},
                      CacheCase{"NetworkFailsIgnoringCache", CacheMethod::Network, Entry::Good, Network::Fails,
                                Block::Failure, true, false, true, Holds::Old, true},
                      CacheCase{"NetworkFailsNoEntry", CacheMethod::Network, Entry::None, Network::Fails,
                                Block::Failure, true, false, true, Holds::Nothing, true},
                      CacheCase{"NetworkElseCacheOk", CacheMethod::NetworkElseCache, Entry::Good, Network::Succeeds,
                                Block::Success, true, false, true, Holds::Network, true},
                      CacheCase{"NetworkElseCacheFallsBack", CacheMethod::NetworkElseCache, Entry::Good, Network::Fails,
                                Block::Success, false, false, true, Holds::Old, true},
                      CacheCase{"NetworkElseCacheNoEntry", CacheMethod::NetworkElseCache, Entry::None, Network::Fails,
                                Block::Failure, true, false, true, Holds::Nothing, true},
                      CacheCase{"NetworkElseCacheNotJSON", CacheMethod::NetworkElseCache, Entry::NotJSON,
                                Network::Fails, Block::Failure, true, false, true, Holds::Old, true},
                      CacheCase{"NetworkElseCacheNotUTF8", CacheMethod::NetworkElseCache, Entry::NotUTF8,
                                Network::Fails, Block::Failure, true, false, true, Holds::Old, true},
                      CacheCase{"CacheElseNetworkHit", CacheMethod::CacheElseNetwork, Entry::Good, Network::Succeeds,
                                Block::Success, false, true, true, Holds::Old, false},
                      CacheCase{"CacheElseNetworkMissOk", CacheMethod::CacheElseNetwork, Entry::None, Network::Succeeds,
                                Block::Success, true, false, true, Holds::Network, true},
                      CacheCase{"CacheElseNetworkMissFails", CacheMethod::CacheElseNetwork, Entry::None, Network::Fails,
                                Block::Failure, true, false, true, Holds::Nothing, true},
                      CacheCase{"CacheElseNetworkNotJSONGoesOnline", CacheMethod::CacheElseNetwork, Entry::NotJSON,
                                Network::Succeeds, Block::Success, true, false, true, Holds::Network, true},
                      CacheCase{"SevenIsNetworkOk", static_cast<CacheMethod>(7), Entry::Good, Network::Succeeds,
                                Block::Success, true, false, true, Holds::Network, true},
                      CacheCase{"SevenIsNetworkFails", static_cast<CacheMethod>(7), Entry::Good, Network::Fails,
                                Block::Failure, true, false, true, Holds::Old, true}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(VXHTTPRequestOperationManagerTest, MissingBlocksAreSkippedWithoutFallingThrough) {
  std::string okURL = server.url("/ok"), failURL = server.url("/fail");
  // Both URLs get a good entry, so a fallback to the cache is possible for each.
  putEntry(keyFor("GET", okURL), Entry::Good);
  putEntry(keyFor("GET", failURL), Entry::Good);
  bool failureRan = false;
  auto fail = [&](auto&, auto&) { failureRan = true; };
  // A CacheOnly hit with no success block returns nullptr and does not call the failure block in
  // its place.
  EXPECT_EQ(VXHTTPRequestOperationManager::manager()->GET(okURL, std::nullopt, CacheMethod::CacheOnly, nullptr, fail),
            nullptr);
  // /fail falls back to its cached entry, whose success block is missing; the failure block must
  // still not run.
  auto operation = VXHTTPRequestOperationManager::manager()->GET(failURL, std::nullopt, CacheMethod::NetworkElseCache,
                                                                 nullptr, fail);
  ASSERT_TRUE(runUntil([&] { return operation->isFinished(); }));
  RunLoop::main().runUntilIdle();
  EXPECT_FALSE(failureRan);
  // Only the NetworkElseCache call reached the server.
  EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(VXHTTPRequestOperationManagerTest, StoresEvenWithoutASuccessBlockAndTheLastStoreWins) {
  std::string url = server.url("/ok");
  std::string key = keyFor("GET", url);
  putEntry(key, Entry::Good);
  // Moves the clock an hour so the expiry of the new store differs from the seeded entry's.
  RunLoop::main().advance(3600);
  auto operation =
      VXHTTPRequestOperationManager::manager()->GET(url, std::nullopt, CacheMethod::Network, nullptr, nullptr);
  ASSERT_TRUE(runUntil([&] { return operation->isFinished(); }));
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(VXString::objectValue(*DiskCache::sharedCache().dataForKey(key)), kNetworkValue);
  // The network store renews the entry from the current time, so its expiry is kStartTime + 3600 +
  // kDefaultLifetime.
  EXPECT_EQ(DiskCache::sharedCache().expiryForKey(key), kStartTime + 3600 + DiskCache::kDefaultLifetime);

  std::optional<nlohmann::json> read;
  // No waiting is needed, because a CacheOnly hit runs its block inside GET.
  VXHTTPRequestOperationManager::manager()->GET(
      url, std::nullopt, CacheMethod::CacheOnly, [&](auto&, auto& r) { read = r; }, nullptr);
  EXPECT_EQ(read, kNetworkValue);
}

TEST_F(VXHTTPRequestOperationManagerTest, ACacheHitDoesNotRenewTheEntry) {
  std::string url = server.url("/ok");
  std::string key = keyFor("GET", url);
  putEntry(key, Entry::Good);
  RunLoop::main().advance(60);
  // A hit answers from the cache without a request, so nothing needs to be awaited.
  VXHTTPRequestOperationManager::manager()->GET(url, std::nullopt, CacheMethod::CacheElseNetwork, nullptr, nullptr);
  // Still the seeded expiry, not 60 seconds later.
  EXPECT_EQ(DiskCache::sharedCache().expiryForKey(key), kStartTime + DiskCache::kDefaultLifetime);
  // 60 + (kDefaultLifetime - 60) reaches the seeded expiry exactly, and at that moment the entry
  // already counts as gone.
  RunLoop::main().advance(DiskCache::kDefaultLifetime - 60);
  EXPECT_FALSE(DiskCache::sharedCache().hasCacheForKey(key));
}

struct KeyCase {
  const char* method;
  std::optional<std::string> url;
  std::optional<nlohmann::json> parameters;
  std::string text;
};

class CacheKeyText : public ::testing::TestWithParam<KeyCase> {};

TEST_P(CacheKeyText, JoinsURLAndParameters) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(VXHTTPRequestOperationManager::cacheKeyText(c.method, c.url, c.parameters), c.text);
}

// URL and parameters are joined by "?", or by "&" for a GET whose URL already has a query; POST
// always uses "?". A missing URL or missing parameters print "(null)". Parameters print as JSON
// with two-space indents and sorted keys, so b then a comes out as a then b.
INSTANTIATE_TEST_SUITE_P(
    Forms, CacheKeyText,
    ::testing::Values(KeyCase{"GET", "http://a/myAppList.php", std::nullopt, "http://a/myAppList.php?(null)"},
                      KeyCase{"GET", "http://a/s?q=1", std::nullopt, "http://a/s?q=1&(null)"},
                      KeyCase{"POST", "http://a/s?q=1", std::nullopt, "http://a/s?q=1?(null)"},
                      KeyCase{"GET", std::nullopt, std::nullopt, "(null)?(null)"},
                      KeyCase{"GET", "http://a/s", nlohmann::json{{"b", 1}, {"a", "x"}},
                              "http://a/s?{\n  \"a\": \"x\",\n  \"b\": 1\n}"},
                      KeyCase{"POST", "http://a/s", nlohmann::json::array({1, 2}), "http://a/s?[\n  1,\n  2\n]"}));

TEST_F(VXHTTPRequestOperationManagerTest, LogsTheKeyTextAndKeysByItsMD5) {
  std::string url = server.url("/ok");
  auto operation =
      VXHTTPRequestOperationManager::manager()->GET(url, std::nullopt, CacheMethod::Network, nullptr, nullptr);
  ASSERT_TRUE(runUntil([&] { return operation->isFinished(); }));
  RunLoop::main().runUntilIdle();
  // The key text of the request is logged once.
  EXPECT_EQ(logEntries(), std::vector<std::string>{url + "?(null)"});
  EXPECT_TRUE(DiskCache::sharedCache().hasCacheForKey(VXString::md5Encode(url + "?(null)")));
}

TEST_F(VXHTTPRequestOperationManagerTest, PostJoinsWithAQuestionMarkEvenAfterAQuery) {
  server.server().Post("/post", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(kNetworkValue.dump(), "application/json");
  });
  // A POST whose URL has a query still joins with "?", giving "/post?x=1?(null)".
  std::string url = server.url("/post?x=1");
  auto operation =
      VXHTTPRequestOperationManager::manager()->POST(url, std::nullopt, CacheMethod::Network, nullptr, nullptr);
  ASSERT_TRUE(runUntil([&] { return operation->isFinished(); }));
  RunLoop::main().runUntilIdle();
  EXPECT_TRUE(DiskCache::sharedCache().hasCacheForKey(VXString::md5Encode(url + "?(null)")));
}

TEST(RequestManagerClasses, AnswerTheirOwnNamesWhateverTheyAreHeldAs) {
  struct Case {
    const char* name;
    Class superclass;
  };
  // Each class is looked up by name and its direct superclass checked, covering the chain
  // NSObject, HTTPRequestOperationManager, VXHTTPRequestOperationManager,
  // VXRecommendAppURLRequest.
  for (const Case& c : {Case{"HTTPRequestOperationManager", NSObject::staticClass()},
                        Case{"VXHTTPRequestOperationManager", HTTPRequestOperationManager::staticClass()},
                        Case{"VXRecommendAppURLRequest", VXHTTPRequestOperationManager::staticClass()}}) {
    Class cls = NSClassFromString(c.name);
    ASSERT_TRUE(cls) << c.name;
    EXPECT_EQ(cls->superclass(), c.superclass) << c.name;
    // Allocated through the looked-up Class but held as the base type; className and
    // isMemberOfClass must still report the exact class.
    std::shared_ptr<HTTPRequestOperationManager> manager = cls->alloc<HTTPRequestOperationManager>();
    ASSERT_TRUE(manager) << c.name;
    EXPECT_EQ(manager->className(), c.name);
    EXPECT_TRUE(manager->isMemberOfClass(cls));
  }
}

namespace {

// Arrays `depth` levels deep around one hit.
std::string nestedReply(std::size_t depth) {
  return std::string(depth - 1, '[') + R"({"url":"http://a/"})" + std::string(depth - 1, ']');
}

// The same limit applies to replies and cache entries, so the cases below probe just below it, at
// it and just over it.
constexpr std::size_t kDepthLimit = NSJSONSerialization::kMaximumDepth;

struct BodyCase {
  const char* name;
  std::string body;
  bool parses;
};

}  // namespace

class ReplyBodies : public VXHTTPRequestOperationManagerTest, public ::testing::WithParamInterface<BodyCase> {};

// A reply that parses is stored as its body, so the entry is never larger than
// the body plus the entry's header; a reply that does not fails (3840) and
// stores nothing.
TEST_P(ReplyBodies, AreStoredAsTheyArrivedOrRefused) {
  // Set before the request, since the /reply handler reads it when it answers.
  replyBody = GetParam().body;
  Outcome outcome = get("/reply", CacheMethod::Network);
  ASSERT_EQ(outcome.succeeded, GetParam().parses);
  if (!GetParam().parses) {
    // Beyond the error's domain and code, cacheFilesSize confirms that nothing reached the disk.
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->domain, NSCocoaErrorDomain);
    EXPECT_EQ(outcome.error->code, NSPropertyListReadCorruptError);
    EXPECT_EQ(cacheFilesSize(), 0u);
    return;
  }
  EXPECT_LE(cacheFilesSize(), replyBody.size() + 24);
  // The stored bytes equal the body, so the spaces and line breaks of the Spaced case are kept.
  EXPECT_EQ(DiskCache::sharedCache().dataForKey(keyFor("GET", server.url("/reply"))), replyBody);
  // Reading the entry back through CacheOnly must give the same JSON as the network reply did.
  Outcome cached = get("/reply", CacheMethod::CacheOnly);
  EXPECT_EQ(cached.reply, outcome.reply);
}

// Depth60000 lies far over the limit and must be refused just like the case one level over it.
INSTANTIATE_TEST_SUITE_P(Cases, ReplyBodies,
                         ::testing::Values(BodyCase{"Compact", kNetworkValue.dump(), true},
                                           BodyCase{"Spaced", "{ \"from\" :\n\n  \"network\" }\n", true},
                                           BodyCase{"DepthBelowTheLimit", nestedReply(kDepthLimit - 1), true},
                                           BodyCase{"DepthAtTheLimit", nestedReply(kDepthLimit), true},
                                           BodyCase{"DepthOverTheLimit", nestedReply(kDepthLimit + 1), false},
                                           BodyCase{"Depth60000", std::string(60000, '[') + std::string(60000, ']'),
                                                    false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

struct EntryCase {
  const char* name;
  std::string payload;
  bool reads;
};

class CacheEntries : public VXHTTPRequestOperationManagerTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(CacheEntries, ReadThroughTheSameDepthLimit) {
  std::string key = keyFor("GET", server.url("/ok"));
  // Written straight into the cache, with no network store involved.
  DiskCache::sharedCache().setData(GetParam().payload, key);
  Outcome outcome = get("/ok", CacheMethod::CacheOnly);
  EXPECT_EQ(outcome.succeeded, GetParam().reads);
  if (GetParam().reads) {
    // The expected reply comes from NSJSONSerialization itself, so the cache path must parse the
    // entry the same way.
    EXPECT_EQ(outcome.reply, NSJSONSerialization::JSONObjectWithData(GetParam().payload));
  }
  // CacheOnly never goes online, even when the entry cannot be read.
  EXPECT_EQ(server.requestCount(), 0u);
}

// Pretty-printed and compact entries must both read.
INSTANTIATE_TEST_SUITE_P(Cases, CacheEntries,
                         ::testing::Values(EntryCase{"PrettyPrintedAsEarlierVersionsWrote", kCachedValue.dump(2), true},
                                           EntryCase{"AsReceived", kCachedValue.dump(), true},
                                           EntryCase{"DepthBelowTheLimit", nestedReply(kDepthLimit - 1), true},
                                           EntryCase{"DepthAtTheLimit", nestedReply(kDepthLimit), true},
                                           EntryCase{"DepthOverTheLimit", nestedReply(kDepthLimit + 1), false},
                                           EntryCase{"Depth60000", std::string(60000, '[') + std::string(60000, ']'),
                                                     false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
