/*
 * Tests the recommended-app service against a loopback HTTP server that answers /myAppList.php
 * with whatever body, content type and status serve() last stored. SetUp points VEXLO_APPS_HOST at
 * that server and registers the handler before the service is built. load() starts one load, pumps
 * the run loop until the outcome reports done, then drains idle work, so apps() can be read right
 * after it returns. names() and sampleNames() turn the service's list and the sample resource into
 * name lists for comparison. The tests cover repeated loads, accepted content types, odd reply
 * shapes, failures with and without an earlier list, and a request refused before sending.
 */
#include "core/VXRecommendAppService.h"

#include <cstdlib>
#include <fstream>
#include <mutex>

#include "core/VXRecommendAppURLRequest.h"
#include "platform/foundation/RunLoop.h"
#include "tests/core/ServiceOutcome.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/PlatformTest.h"
#include "tools/sample-endpoint/SampleEndpoint.h"

namespace {

using Outcome = ServiceOutcome;

class VXRecommendAppServiceTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    setenv("VEXLO_APPS_HOST", server.hostAndPort().c_str(), 1);
    // The handler runs on the server's thread, so it reads the reply fields under the same mutex
    // that serve() writes them under.
    server.server().Get("/myAppList.php", [this](const httplib::Request&, httplib::Response& response) {
      std::lock_guard lock(mutex);
      response.status = status;
      response.set_content(body, contentType);
    });
    service = make<VXRecommendAppService>(&VXRecommendAppService::init);
  }
  void TearDown() override {
    // Removing the variable keeps the next test from inheriting this server's address.
    unsetenv("VEXLO_APPS_HOST");
    PlatformTest::TearDown();
  }

  // The defaults match the field defaults, so serve(body) alone gives a 200 reply with an HTML
  // content type.
  void serve(std::string replyBody, std::string type = "text/html; charset=utf-8", int replyStatus = 200) {
    std::lock_guard lock(mutex);
    body = std::move(replyBody);
    contentType = std::move(type);
    status = replyStatus;
  }

  Outcome load() {
    // The outcome is shared with both callbacks, so it stays alive for as long as the service
    // holds them.
    auto outcome = std::make_shared<Outcome>();
    service->loadAppListWithSuccess([outcome] { ++outcome->successes; },
                                    [outcome](const std::optional<NSError>& error) {
                                      ++outcome->failures;
                                      outcome->error = error;
                                    });
    EXPECT_TRUE(runUntil([&] { return outcome->done(); }));
    // Draining idle work after the callback lets any work queued behind it finish before apps() is
    // read.
    RunLoop::main().runUntilIdle();
    return *outcome;
  }

  std::vector<std::string> names() const {
    std::vector<std::string> listed;
    // A missing name becomes "<absent>" rather than being dropped, so the count and order of apps
    // can still be checked.
    for (const auto& app : service->apps()) listed.push_back(app->appName().value_or("<absent>"));
    return listed;
  }

  static std::vector<std::string> sampleNames() {
    // nlohmann::json::parse throws if the resource is not valid JSON, and each "appName" must be a
    // string for the conversion to succeed.
    std::ifstream file(std::string(VEXLO_RESOURCES_DIR) + "/sample-apps.json");
    nlohmann::json sample = nlohmann::json::parse(file);
    std::vector<std::string> listed;
    for (const auto& app : sample["apps"]) listed.push_back(app["appName"]);
    return listed;
  }

  LoopbackServer server;
  std::shared_ptr<VXRecommendAppService> service;
  std::mutex mutex;
  // A load that runs before any serve() call gets an empty list.
  std::string body = R"({"apps":[]})";
  std::string contentType = "text/html; charset=utf-8";
  int status = 200;
};

TEST_F(VXRecommendAppServiceTest, TwoLoadsOfTheSampleListListEveryAppTwiceInOrder) {
  SampleEndpoint endpoint(VEXLO_RESOURCES_DIR);
  serve(endpoint.appListBody());
  EXPECT_EQ(load().successes, 1);
  EXPECT_EQ(names(), sampleNames());
  // The first sample app is expected to carry id 1.
  EXPECT_EQ(service->apps().front()->_id(), 1);
  EXPECT_EQ(load().successes, 1);
  // The second load appends to the list instead of replacing it, so the sample names are expected
  // twice in their original order.
  std::vector<std::string> twice = sampleNames();
  for (const auto& name : sampleNames()) twice.push_back(name);
  EXPECT_EQ(names(), twice);
  auto requests = server.requests();
  // Exactly two GET requests reach the server, one per load.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, "/myAppList.php");
}

struct TypeCase {
  const char* contentType;
  bool accepted;
};

class AppListContentTypes : public VXRecommendAppServiceTest, public ::testing::WithParamInterface<TypeCase> {};

// Each case sends the same one-app body under a different content type. A rejected type must fail
// with NSURLErrorCannotDecodeContentData and leave the list empty.
TEST_P(AppListContentTypes, DecideWhetherTheListLoads) {
  serve(R"({"apps":[{"appName":"one"}]})", GetParam().contentType);
  Outcome outcome = load();
  if (GetParam().accepted) {
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(names(), std::vector<std::string>{"one"});
  } else {
    EXPECT_EQ(outcome.failures, 1);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, NSURLErrorCannotDecodeContentData);
    EXPECT_TRUE(service->apps().empty());
  }
}

// Matching ignores case ("TEXT/HTML") and ignores parameters ("; charset=utf-8"). text/javascript
// and application/octet-stream are rejected.
INSTANTIATE_TEST_SUITE_P(Cases, AppListContentTypes,
                         ::testing::Values(TypeCase{"application/json", true}, TypeCase{"text/json", true},
                                           TypeCase{"text/plain", true}, TypeCase{"text/html; charset=utf-8", true},
                                           TypeCase{"TEXT/HTML", true}, TypeCase{"text/javascript", false},
                                           TypeCase{"application/octet-stream", false}));

struct ShapeCase {
  const char* name;
  const char* body;
  std::vector<std::string> names;
};

class AppListShapes : public VXRecommendAppServiceTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(AppListShapes, LoadWhatTheyHoldAndStillSucceed) {
  // Seeding one app named "earlier" shows that a load appends, and that a reply with nothing
  // usable leaves the existing entry in place.
  service->setApps({alloc<VXRecommendApp>()});
  service->apps().front()->setAppName("earlier");
  serve(GetParam().body);
  EXPECT_EQ(load().successes, 1);
  std::vector<std::string> expected = {"earlier"};
  expected.insert(expected.end(), GetParam().names.begin(), GetParam().names.end());
  EXPECT_EQ(names(), expected);
}

// Every shape counts as a success. Only object items in an "apps" array become apps, and an item
// whose appName is not a string (here 2) keeps its place with no name.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppListShapes,
    ::testing::Values(
        ShapeCase{"EmptyObject", "{}", {}}, ShapeCase{"EmptyApps", R"({"apps":[]})", {}},
        ShapeCase{"NullApps", R"({"apps":null})", {}}, ShapeCase{"AppsNotAnArray", R"({"apps":{"appName":"x"}})", {}},
        ShapeCase{"ArrayReply", R"([{"appName":"x"}])", {}}, ShapeCase{"EmptyBody", "", {}},
        ShapeCase{"NonObjectsSkipped", R"({"apps":[null,1,"a",[],{"appName":"b"},{"appName":2}]})", {"b", "<absent>"}}),
    [](const ::testing::TestParamInfo<ShapeCase>& shape) { return std::string(shape.param.name); });

TEST_F(VXRecommendAppServiceTest, ANetworkFailureWithinADayLoadsTheStoredListAgain) {
  // The id is sent as the text "7" and later expected to read as the integer 7.
  serve(R"({"apps":[{"id":"7","appName":"stored"}]})");
  load();
  // Even though this load gets a 503, it succeeds and appends the list from the earlier successful
  // load once more, giving "stored" twice.
  serve("{}", "application/json", 503);
  Outcome outcome = load();
  EXPECT_EQ(outcome.successes, 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"stored", "stored"}));
  EXPECT_EQ(service->apps().back()->_id(), 7);
}

TEST_F(VXRecommendAppServiceTest, ANetworkFailureWithoutAStoredListFailsWithTheClientsError) {
  // With the server stopped, the connection fails. With no earlier list to fall back on, the error
  // surfaces in NSURLErrorDomain.
  server.stop();
  Outcome outcome = load();
  EXPECT_EQ(outcome.failures, 1);
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->domain, NSURLErrorDomain);
  EXPECT_TRUE(service->apps().empty());
}

TEST_F(VXRecommendAppServiceTest, ARequestTheClientRefusesFailsWithError404BeforeReturning) {
  // A host containing a space is refused by the client before any request is sent. TearDown still
  // removes this value.
  setenv("VEXLO_APPS_HOST", "bad host", 1);
  std::optional<NSError> error;
  bool returned = false, beforeReturn = false, withoutOperation = false;
  VXRecommendAppURLRequest::apiQueryAppLinkWithSuccess([](const auto&, const auto&) { ADD_FAILURE() << "success"; },
                                                       [&](const auto& operation, const std::optional<NSError>& e) {
                                                         error = e;
                                                         beforeReturn = !returned;
                                                         withoutOperation = operation == nullptr;
                                                       });
  // The failure callback must already have run while `returned` was still false, so it was called
  // synchronously from inside the call.
  returned = true;
  ASSERT_TRUE(error);
  EXPECT_TRUE(beforeReturn);
  EXPECT_TRUE(withoutOperation);
  EXPECT_EQ(*error, (NSError{"Error", 404, {}}));
  // Passing null callbacks must not throw.
  EXPECT_NO_THROW(VXRecommendAppURLRequest::apiQueryAppLinkWithSuccess(nullptr, nullptr));
  EXPECT_EQ(server.requestCount(), 0u);
}

}  // namespace
