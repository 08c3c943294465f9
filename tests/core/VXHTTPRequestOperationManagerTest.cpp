#include "core/VXHTTPRequestOperationManager.h"

#include "tests/support/LoopbackServer.h"
#include "tests/support/PlatformTest.h"
#include "core/VXRecommendAppURLRequest.h"
#include "core/VXString.h"
#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/DiskCache.h"

namespace {

const nlohmann::json cachedValue = {{"from", "cache"}};
const nlohmann::json networkValue = {{"from", "network"}};

enum class Entry { None, Good, NotUTF8, NotJSON };
enum class Network { Succeeds, Fails };
enum class Block { None, Success, Failure };
enum class Holds { Nothing, Old, Network };

struct CacheCase {
  const char* name;
  int method;
  Entry entry;
  Network network;
  Block block;
  bool withOperation;  // the block got the request operation
  bool beforeReturn;   // the block ran inside the call
  bool withReply;      // success: the cached or network reply; failure: an error
  Holds holds;         // what the cache holds for the key afterwards
  bool networkUsed;
};

std::string keyFor(const std::string& method, const std::string& url) {
  return VXString::md5Encode(VXHTTPRequestOperationManager::cacheKeyText(method, url, std::nullopt));
}

class VXHTTPRequestOperationManagerTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    server.server().Get("/ok", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(networkValue.dump(), "text/javascript; charset=utf-8");
    });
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
        return DiskCache::sharedCache().setData(cachedValue.dump(2), key);
      case Entry::NotUTF8:
        return DiskCache::sharedCache().setData("{\"from\":\"\xff\xfe\"}", key);
      case Entry::NotJSON:
        return DiskCache::sharedCache().setData("{\"from\":", key);
    }
  }

  LoopbackServer server;
};

class CacheMethods : public VXHTTPRequestOperationManagerTest, public ::testing::WithParamInterface<CacheCase> {};

TEST_P(CacheMethods, AnswerFromTheRightPlace) {
  const CacheCase& c = GetParam();
  std::string url = server.url(c.network == Network::Succeeds ? "/ok" : "/fail");
  std::string key = keyFor("GET", url);
  putEntry(key, c.entry);
  auto before = DiskCache::sharedCache().dataForKey(key);

  Block ran = Block::None;
  int calls = 0;
  bool returned = false, ranBeforeReturn = false, hadOperation = false, hadValue = false;
  std::optional<nlohmann::json> reply;
  auto returnedOperation = VXHTTPRequestOperationManager::manager()->GET(
      url, std::nullopt, c.method,
      [&](auto& operation, auto& value) {
        ran = Block::Success, ++calls, ranBeforeReturn = !returned;
        hadOperation = operation != nullptr, hadValue = value.has_value(), reply = value;
      },
      [&](auto& operation, auto& error) {
        ran = Block::Failure, ++calls, ranBeforeReturn = !returned;
        hadOperation = operation != nullptr, hadValue = error.has_value();
      });
  returned = true;
  EXPECT_EQ(returnedOperation != nullptr, c.networkUsed);
  if (c.networkUsed) {
    ASSERT_TRUE(runUntil([&] { return calls > 0; }));
  }
  RunLoop::main().runUntilIdle();

  EXPECT_EQ(ran, c.block);
  EXPECT_EQ(calls, c.block == Block::None ? 0 : 1);
  EXPECT_EQ(hadOperation, c.withOperation);
  EXPECT_EQ(ranBeforeReturn, c.beforeReturn);
  EXPECT_EQ(hadValue, c.withReply);
  if (ran == Block::Success) {
    EXPECT_EQ(reply, hadOperation ? networkValue : cachedValue);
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
      EXPECT_EQ(VXString::objectValue(*after), networkValue);
      break;
  }
}

// name, method, entry, network, block, operation, before return, reply/error, cache afterwards, network used
INSTANTIATE_TEST_SUITE_P(Table, CacheMethods,
                         ::testing::Values(CacheCase{"CacheOnlyHit", 0, Entry::Good, Network::Succeeds, Block::Success,
                                                     false, true, true, Holds::Old, false},
                                           CacheCase{"CacheOnlyMiss", 0, Entry::None, Network::Succeeds, Block::Failure,
                                                     false, true, false, Holds::Nothing, false},
                                           CacheCase{"CacheOnlyNotUTF8", 0, Entry::NotUTF8, Network::Succeeds,
                                                     Block::Failure, false, true, false, Holds::Old, false},
                                           CacheCase{"CacheOnlyNotJSON", 0, Entry::NotJSON, Network::Succeeds,
                                                     Block::Failure, false, true, false, Holds::Old, false},
                                           CacheCase{"NetworkOk", 1, Entry::Good, Network::Succeeds, Block::Success,
                                                     true, false, true, Holds::Network, true},
                                           CacheCase{"NetworkFailsIgnoringCache", 1, Entry::Good, Network::Fails,
                                                     Block::Failure, true, false, true, Holds::Old, true},
                                           CacheCase{"NetworkFailsNoEntry", 1, Entry::None, Network::Fails,
                                                     Block::Failure, true, false, true, Holds::Nothing, true},
                                           CacheCase{"NetworkElseCacheOk", 2, Entry::Good, Network::Succeeds,
                                                     Block::Success, true, false, true, Holds::Network, true},
                                           CacheCase{"NetworkElseCacheFallsBack", 2, Entry::Good, Network::Fails,
                                                     Block::Success, false, false, true, Holds::Old, true},
                                           CacheCase{"NetworkElseCacheNoEntry", 2, Entry::None, Network::Fails,
                                                     Block::Failure, true, false, true, Holds::Nothing, true},
                                           CacheCase{"NetworkElseCacheNotJSON", 2, Entry::NotJSON, Network::Fails,
                                                     Block::Failure, true, false, true, Holds::Old, true},
                                           CacheCase{"NetworkElseCacheNotUTF8", 2, Entry::NotUTF8, Network::Fails,
                                                     Block::Failure, true, false, true, Holds::Old, true},
                                           CacheCase{"CacheElseNetworkHit", 3, Entry::Good, Network::Succeeds,
                                                     Block::Success, false, true, true, Holds::Old, false},
                                           CacheCase{"CacheElseNetworkMissOk", 3, Entry::None, Network::Succeeds,
                                                     Block::Success, true, false, true, Holds::Network, true},
                                           CacheCase{"CacheElseNetworkMissFails", 3, Entry::None, Network::Fails,
                                                     Block::Failure, true, false, true, Holds::Nothing, true},
                                           CacheCase{"CacheElseNetworkNotJSONGoesOnline", 3, Entry::NotJSON,
                                                     Network::Succeeds, Block::Success, true, false, true,
                                                     Holds::Network, true},
                                           CacheCase{"SevenIsNetworkOk", 7, Entry::Good, Network::Succeeds,
                                                     Block::Success, true, false, true, Holds::Network, true},
                                           CacheCase{"SevenIsNetworkFails", 7, Entry::Good, Network::Fails,
                                                     Block::Failure, true, false, true, Holds::Old, true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(VXHTTPRequestOperationManagerTest, MissingBlocksAreSkippedWithoutFallingThrough) {
  std::string okURL = server.url("/ok"), failURL = server.url("/fail");
  putEntry(keyFor("GET", okURL), Entry::Good);
  putEntry(keyFor("GET", failURL), Entry::Good);
  bool failureRan = false;
  auto fail = [&](auto&, auto&) { failureRan = true; };
  EXPECT_EQ(VXHTTPRequestOperationManager::manager()->GET(okURL, std::nullopt, 0, nullptr, fail), nullptr);
  auto operation = VXHTTPRequestOperationManager::manager()->GET(failURL, std::nullopt, 2, nullptr, fail);
  ASSERT_TRUE(runUntil([&] { return operation->isFinished(); }));
  RunLoop::main().runUntilIdle();
  EXPECT_FALSE(failureRan);
  EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(VXHTTPRequestOperationManagerTest, StoresEvenWithoutASuccessBlockAndTheLastStoreWins) {
  std::string url = server.url("/ok");
  std::string key = keyFor("GET", url);
  putEntry(key, Entry::Good);
  RunLoop::main().advance(3600);
  auto operation = VXHTTPRequestOperationManager::manager()->GET(url, std::nullopt, 1, nullptr, nullptr);
  ASSERT_TRUE(runUntil([&] { return operation->isFinished(); }));
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(VXString::objectValue(*DiskCache::sharedCache().dataForKey(key)), networkValue);
  EXPECT_EQ(DiskCache::sharedCache().expiryForKey(key), startTime + 3600 + DiskCache::defaultLifetime);

  std::optional<nlohmann::json> read;
  VXHTTPRequestOperationManager::manager()->GET(
      url, std::nullopt, 0, [&](auto&, auto& r) { read = r; }, nullptr);
  EXPECT_EQ(read, networkValue);
}

TEST_F(VXHTTPRequestOperationManagerTest, ACacheHitDoesNotRenewTheEntry) {
  std::string url = server.url("/ok");
  std::string key = keyFor("GET", url);
  putEntry(key, Entry::Good);
  RunLoop::main().advance(60);
  VXHTTPRequestOperationManager::manager()->GET(url, std::nullopt, 3, nullptr, nullptr);
  EXPECT_EQ(DiskCache::sharedCache().expiryForKey(key), startTime + DiskCache::defaultLifetime);
  RunLoop::main().advance(DiskCache::defaultLifetime - 60);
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
  auto operation = VXHTTPRequestOperationManager::manager()->GET(url, std::nullopt, 1, nullptr, nullptr);
  ASSERT_TRUE(runUntil([&] { return operation->isFinished(); }));
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(logEntries(), std::vector<std::string>{url + "?(null)"});
  EXPECT_TRUE(DiskCache::sharedCache().hasCacheForKey(VXString::md5Encode(url + "?(null)")));
}

TEST_F(VXHTTPRequestOperationManagerTest, PostJoinsWithAQuestionMarkEvenAfterAQuery) {
  server.server().Post("/post", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(networkValue.dump(), "application/json");
  });
  std::string url = server.url("/post?x=1");
  auto operation = VXHTTPRequestOperationManager::manager()->POST(url, std::nullopt, 1, nullptr, nullptr);
  ASSERT_TRUE(runUntil([&] { return operation->isFinished(); }));
  RunLoop::main().runUntilIdle();
  EXPECT_TRUE(DiskCache::sharedCache().hasCacheForKey(VXString::md5Encode(url + "?(null)")));
}

TEST(RequestManagerClasses, AnswerTheirOwnNamesWhateverTheyAreHeldAs) {
  struct Case {
    const char* name;
    Class superclass;
  };
  for (const Case& c : {Case{"HTTPRequestOperationManager", NSObject::staticClass()},
                        Case{"VXHTTPRequestOperationManager", HTTPRequestOperationManager::staticClass()},
                        Case{"VXRecommendAppURLRequest", VXHTTPRequestOperationManager::staticClass()}}) {
    Class cls = NSClassFromString(c.name);
    ASSERT_TRUE(cls) << c.name;
    EXPECT_EQ(cls->superclass(), c.superclass) << c.name;
    std::shared_ptr<HTTPRequestOperationManager> manager = cls->alloc<HTTPRequestOperationManager>();
    ASSERT_TRUE(manager) << c.name;
    EXPECT_EQ(manager->className(), c.name);
    EXPECT_TRUE(manager->isMemberOfClass(cls));
  }
}

}  // namespace
