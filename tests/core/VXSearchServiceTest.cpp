/*
 * Drives VXSearchService against a loopback stub of /uds/GwebSearch. The stub answers each (q,
 * start) pair with ten generated hits unless a reply is scripted for that pair, and it holds a
 * pair's request while that pair is gated. Toasts are captured through the presenter set in SetUp.
 * send() starts a first or further page without running the loop, so tests can overlap requests,
 * and await() pumps until the outcome reports done. Each pan type's list lives in results() and
 * its next start in starts(). The tests check that first pages replace, further pages append and
 * advance by 10, failures change nothing, and stale replies are dropped.
 */
#include "core/VXSearchService.h"

#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>

#include "core/VXDictionary.h"
#include "core/VXFunction.h"
#include "platform/foundation/RunLoop.h"
#include "tests/core/ServiceOutcome.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/PlatformTest.h"

namespace {

using Outcome = ServiceOutcome;

// A reply the stub endpoint sends instead of its page of hits.
struct Scripted {
  int status = 200;
  std::string body;
  std::string contentType = "text/javascript; charset=utf-8";
};

class VXSearchServiceTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // Every toast text the service presents is recorded in `presented`, so tests can compare it
    // with VXFunction::shownToasts().
    VXFunction::setToastPresenter([this](const std::string& text) { presented.push_back(text); });
    setenv("VEXLO_SEARCH_HOST", server.hostAndPort().c_str(), 1);
    server.server().Get("/uds/GwebSearch", [this](const httplib::Request& request, httplib::Response& response) {
      serve(request.get_param_value("q"), request.get_param_value("start"), response);
    });
    service = make<VXSearchService>(&VXSearchService::init);
  }
  void TearDown() override {
    // Opening all gates first keeps any held handler from staying blocked while the fixture and
    // its server are torn down.
    releaseAll();
    unsetenv("VEXLO_SEARCH_HOST");
    PlatformTest::TearDown();
  }

  // Ten hits "<keyword> <n>" for n from the start on, unless a reply is scripted.
  void serve(const std::string& keyWord, const std::string& start, httplib::Response& response) {
    std::unique_lock lock(mutex);
    // The handler sleeps while its pair is in `gates`. It is woken by releaseAll() and re-checks
    // the predicate. A scripted reply is looked up only after the gate opens.
    gateOpened.wait(lock, [&] { return !gates.count({keyWord, start}); });
    auto scripted = replies.find({keyWord, start});
    if (scripted != replies.end()) {
      response.status = scripted->second.status;
      response.set_content(scripted->second.body, scripted->second.contentType);
      return;
    }
    nlohmann::json results = nlohmann::json::array();
    for (int i = 0; i < 10; ++i) {
      // The start parameter must be numeric for std::stoll. Start "10" yields hits "kw 10" to "kw
      // 19", and each url is percent-encoded, so it reads back decoded.
      std::string n = std::to_string(std::stoll(start) + i);
      results.push_back({{"titleNoFormatting", keyWord + " " + n},
                         {"content", "<b>" + keyWord + "</b> " + n},
                         {"url", "http%3A%2F%2Fpan.example%2F" + n}});
    }
    response.set_content(nlohmann::json{{"responseData", {{"results", results}}}}.dump(),
                         "text/javascript; charset=utf-8");
  }

  void script(const std::string& keyWord, std::int64_t start, Scripted reply) {
    std::lock_guard lock(mutex);
    // Keys hold the start as decimal text so they match the raw query parameter.
    replies[{keyWord, std::to_string(start)}] = std::move(reply);
  }
  void unscript(const std::string& keyWord, std::int64_t start) {
    std::lock_guard lock(mutex);
    replies.erase({keyWord, std::to_string(start)});
  }
  // The gate must be set before the matching request is sent, or the stub may answer that request
  // first.
  void hold(const std::string& keyWord, std::int64_t start) {
    std::lock_guard lock(mutex);
    gates.insert({keyWord, std::to_string(start)});
  }
  void releaseAll() {
    {
      std::lock_guard lock(mutex);
      gates.clear();
    }
    // Notifying after the lock is released lets woken handlers take the mutex at once.
    gateOpened.notify_all();
  }

  // A souceType other than 0 is refused (see OtherDataSources...). The outcome is returned
  // unresolved.
  std::shared_ptr<Outcome> send(bool firstPage, std::size_t panType, const std::string& keyWord, int souceType = 0) {
    auto outcome = std::make_shared<Outcome>();
    auto success = [outcome] { ++outcome->successes; };
    auto fail = [outcome](const std::optional<NSError>& error) {
      ++outcome->failures;
      outcome->error = error;
    };
    if (firstPage) {
      service->firstSearchWithSouceType(souceType, panType, keyWord, success, fail);
    } else {
      service->moreSearchWithSouceType(souceType, panType, keyWord, success, fail);
    }
    return outcome;
  }
  Outcome await(const std::shared_ptr<Outcome>& outcome) {
    EXPECT_TRUE(runUntil([&] { return outcome->done(); }));
    RunLoop::main().runUntilIdle();
    return *outcome;
  }
  Outcome first(std::size_t panType, const std::string& keyWord) { return await(send(true, panType, keyWord)); }
  Outcome more(std::size_t panType, const std::string& keyWord) { return await(send(false, panType, keyWord)); }

  // The titles of a type's list, or "<no list>".
  std::vector<std::string> titles(std::size_t panType) {
    // "<no list>" tells a type that never got a list apart from one whose list is empty.
    const auto* list = VXDictionary::safeObjectForKey(service->results(), panType);
    if (!list) return {"<no list>"};
    std::vector<std::string> shown;
    for (const auto& hit : *list) shown.push_back(hit->title().value_or("<absent>"));
    return shown;
  }
  static std::vector<std::string> hits(const std::string& keyWord, int from, int to) {
    std::vector<std::string> expected;
    for (int n = from; n < to; ++n) expected.push_back(keyWord + " " + std::to_string(n));
    return expected;
  }
  std::optional<std::int64_t> start(std::size_t panType) {
    auto found = service->starts().find(panType);
    return found == service->starts().end() ? std::nullopt : std::optional(found->second);
  }
  std::vector<std::string> requestedStarts() {
    std::vector<std::string> starts;
    // The start parameters appear in the order the server received the requests.
    for (const auto& request : server.requests()) starts.push_back(request.param("start"));
    return starts;
  }

  LoopbackServer server;
  std::shared_ptr<VXSearchService> service;
  std::vector<std::string> presented;

  std::mutex mutex;
  std::condition_variable gateOpened;
  std::set<std::pair<std::string, std::string>> gates;
  std::map<std::pair<std::string, std::string>, Scripted> replies;
};

TEST_F(VXSearchServiceTest, FirstThenTwoFurtherPagesAskStartsZeroTenTwentyAndListEveryHitInOrder) {
  EXPECT_EQ(titles(3), std::vector<std::string>{"<no list>"});
  EXPECT_EQ(first(3, "kw").successes, 1);
  EXPECT_EQ(more(3, "kw").successes, 1);
  EXPECT_EQ(more(3, "kw").successes, 1);
  // Each page asks for the next start: 0, then 10, then 20. The list ends with 30 hits, the next
  // start is 30, and type 0 never gets a list.
  EXPECT_EQ(requestedStarts(), (std::vector<std::string>{"0", "10", "20"}));
  EXPECT_EQ(titles(3), hits("kw", 0, 30));
  EXPECT_EQ(start(3), 30);
  EXPECT_EQ(service->results().count(0), 0u);
  EXPECT_TRUE(VXFunction::shownToasts().empty());
}

TEST_F(VXSearchServiceTest, EachTypeKeepsItsOwnListAndStart) {
  first(1, "kw");
  more(1, "kw");
  first(2, "kw");
  more(2, "kw");
  EXPECT_EQ(requestedStarts(), (std::vector<std::string>{"0", "10", "0", "10"}));
  EXPECT_EQ(titles(1), hits("kw", 0, 20));
  EXPECT_EQ(titles(2), hits("kw", 0, 20));
  // A new first page for type 1 resets only its own list and start (10). Type 2 keeps its start of
  // 20.
  first(1, "kw");
  EXPECT_EQ(titles(1), hits("kw", 0, 10));
  EXPECT_EQ(start(1), 10);
  EXPECT_EQ(start(2), 20);
}

TEST_F(VXSearchServiceTest, AnEmptyFirstPageEmptiesTheListAndShowsTheToastOnce) {
  first(0, "kw");
  more(0, "kw");
  script("kw", 0, {200, R"({"responseData":{"results":[]}})"});
  Outcome outcome = first(0, "kw");
  EXPECT_EQ(outcome.successes, 1);
  EXPECT_EQ(outcome.failures, 0);
  EXPECT_EQ(titles(0), std::vector<std::string>{});
  // The empty first page still moves the start to 0 + 10. The toast is shown exactly once and also
  // reaches the presenter.
  EXPECT_EQ(start(0), 10);
  EXPECT_EQ(VXFunction::shownToasts(), std::vector<std::string>{"查无结果"});
  EXPECT_EQ(presented, std::vector<std::string>{"查无结果"});
}

TEST_F(VXSearchServiceTest, AnEmptyFurtherPageAdvancesTheStartAndShowsNoToast) {
  first(0, "kw");
  script("kw", 10, {200, R"({"responseData":{"results":[]}})"});
  Outcome outcome = more(0, "kw");
  EXPECT_EQ(outcome.successes, 1);
  EXPECT_EQ(titles(0), hits("kw", 0, 10));
  EXPECT_EQ(start(0), 20);
  EXPECT_TRUE(VXFunction::shownToasts().empty());
  // Because the empty page at 10 still advanced the start to 20, the next page asks for 20 and
  // hits 10 to 19 are never listed.
  more(0, "kw");
  EXPECT_EQ(requestedStarts().back(), "20");
  std::vector<std::string> expected = hits("kw", 0, 10);
  for (const auto& hit : hits("kw", 20, 30)) expected.push_back(hit);
  EXPECT_EQ(titles(0), expected);
}

TEST_F(VXSearchServiceTest, AFailedFirstPageKeepsTheHitsAndTheNextFurtherPageContinuesThem) {
  first(0, "kw");
  more(0, "kw");
  script("kw", 0, {503, "{}"});
  Outcome failed = first(0, "kw");
  EXPECT_EQ(failed.failures, 1);
  EXPECT_EQ(failed.successes, 0);
  ASSERT_TRUE(failed.error);
  EXPECT_EQ(failed.error->domain, NSURLErrorDomain);
  EXPECT_EQ(titles(0), hits("kw", 0, 20));
  // The failed first page leaves the earlier 20 hits and start 20 untouched, so the next further
  // page continues from 20.
  EXPECT_EQ(start(0), 20);
  more(0, "kw");
  EXPECT_EQ(requestedStarts().back(), "20");
  EXPECT_EQ(titles(0), hits("kw", 0, 30));
  EXPECT_TRUE(VXFunction::shownToasts().empty());
}

TEST_F(VXSearchServiceTest, AFailedFurtherPageChangesNothingAndIsAskedAgainFromTheSameStart) {
  first(0, "kw");
  script("kw", 10, {500, "{}"});
  EXPECT_EQ(more(0, "kw").failures, 1);
  EXPECT_EQ(titles(0), hits("kw", 0, 10));
  EXPECT_EQ(start(0), 10);
  unscript("kw", 10);
  more(0, "kw");
  // The failure at 10 leaves the start at 10, so the retry asks for 10 again.
  EXPECT_EQ(requestedStarts(), (std::vector<std::string>{"0", "10", "10"}));
  EXPECT_EQ(titles(0), hits("kw", 0, 20));
}

TEST_F(VXSearchServiceTest, AFurtherPageAnsweredAfterANewerFirstPageWasSentIsDropped) {
  first(0, "old");
  hold("old", 10);
  auto stale = send(false, 0, "old");
  first(0, "new");
  // The further page for "old" is still held, so neither callback has run yet.
  EXPECT_EQ(stale->successes + stale->failures, 0);
  releaseAll();
  Outcome late = await(stale);
  // The late reply still reports success, but its hits for "old" are not added and the start of
  // "new" is left as it was.
  EXPECT_EQ(late.successes, 1);
  EXPECT_EQ(late.failures, 0);
  EXPECT_EQ(titles(0), hits("new", 0, 10));
  EXPECT_EQ(start(0), 10);
  more(0, "new");
  EXPECT_EQ(requestedStarts().back(), "10");
  EXPECT_EQ(titles(0), hits("new", 0, 20));
}

TEST_F(VXSearchServiceTest, AFurtherPageStillInFlightWhenANewerFirstPageFailsIsDroppedToo) {
  first(0, "kw");
  hold("kw", 10);
  auto stale = send(false, 0, "kw");
  script("kw", 0, {503, "{}"});
  // The newer first page fails and changes nothing, yet the older further page sent before it is
  // still discarded, leaving ten hits and start 10.
  EXPECT_EQ(first(0, "kw").failures, 1);
  releaseAll();
  EXPECT_EQ(await(stale).successes, 1);
  EXPECT_EQ(titles(0), hits("kw", 0, 10));
  EXPECT_EQ(start(0), 10);
}

TEST_F(VXSearchServiceTest, AFirstPageAnsweredAfterANewerFirstPageIsDropped) {
  hold("old", 0);
  auto stale = send(true, 0, "old");
  first(0, "new");
  releaseAll();
  EXPECT_EQ(await(stale).successes, 1);
  EXPECT_EQ(titles(0), hits("new", 0, 10));
  EXPECT_EQ(start(0), 10);
}

TEST_F(VXSearchServiceTest, TwoFurtherPagesSentForTheSameStartAppendThatPageOnce) {
  first(0, "kw");
  hold("kw", 10);
  // Both requests are sent while the start is 10 and both succeed, but the page is appended once
  // and the start advances only to 20.
  auto one = send(false, 0, "kw"), two = send(false, 0, "kw");
  releaseAll();
  EXPECT_EQ(await(one).successes, 1);
  EXPECT_EQ(await(two).successes, 1);
  EXPECT_EQ(titles(0), hits("kw", 0, 20));
  EXPECT_EQ(start(0), 20);
}

TEST_F(VXSearchServiceTest, TheRequestKeepsTheServiceAliveUntilItsReplyArrives) {
  std::weak_ptr<VXSearchService> watched = service;
  auto outcome = send(true, 0, "kw");
  // Only the in-flight request still refers to the service, so it must stay alive until the reply
  // is handled.
  service.reset();
  EXPECT_FALSE(watched.expired());
  EXPECT_EQ(await(outcome).successes, 1);
  // The handlers have run and let the service go.
  EXPECT_TRUE(watched.expired());
}

TEST_F(VXSearchServiceTest, OtherDataSourcesFailBeforeReturningAndChangeNothing) {
  first(0, "kw");
  auto outcome = send(true, 0, "kw", 1);
  // No await is needed because the failure arrives synchronously. No request beyond the first page
  // reaches the server.
  EXPECT_EQ(outcome->failures, 1);
  ASSERT_TRUE(outcome->error);
  EXPECT_EQ(outcome->error->domain, "Error");
  EXPECT_EQ(outcome->error->code, 404);
  EXPECT_EQ(titles(0), hits("kw", 0, 10));
  EXPECT_EQ(start(0), 10);
  EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(VXSearchServiceTest, ItemsOfTheWrongShapeAreSkippedOrReadAsAbsent) {
  // Items that are not objects are skipped. The object with wrongly typed fields is kept with all
  // fields absent, and "kept" keeps only its title. The list is not empty, so no toast is shown.
  script("kw", 0,
         {200, R"({"responseData":{"results":[null, 3, "text", [], {"titleNoFormatting":5,"content":null,"url":["x"]},
                 {"titleNoFormatting":"kept","content":{"a":1},"url":true}]}})"});
  EXPECT_EQ(first(0, "kw").successes, 1);
  const auto& list = service->results()[0];
  ASSERT_EQ(list.size(), 2u);
  EXPECT_FALSE(list[0]->title());
  EXPECT_FALSE(list[0]->desc());
  EXPECT_FALSE(list[0]->url());
  EXPECT_EQ(list[1]->title(), "kept");
  EXPECT_FALSE(list[1]->desc());
  EXPECT_FALSE(list[1]->url());
  EXPECT_TRUE(VXFunction::shownToasts().empty());
}

// What a reply of some shape does to a type that already lists ten hits.
enum class Effect { Fails, EmptyPage, OneHit };

struct ReplyShape {
  const char* name;
  int status;
  const char* body;
  Effect first;    // as the answer to a first page
  Effect further;  // as the answer to a further page
};

class SearchReplyShapes : public VXSearchServiceTest, public ::testing::WithParamInterface<ReplyShape> {
 protected:
  // Ten hits are listed first, then the shape is scripted at start 0 or 10. Toasts are reset so
  // only this reply's toast is counted. Fails leaves the list and start 10 alone. EmptyPage and
  // OneHit advance the start to the asked start plus 10, and a first page replaces the list. Only
  // an empty first page toasts.
  void expectEffect(bool firstPage, Effect effect) {
    const ReplyShape& shape = GetParam();
    first(0, "kw");
    std::int64_t asked = firstPage ? 0 : 10;
    script("kw", asked, {shape.status, shape.body});
    VXFunction::reset();
    Outcome outcome = await(send(firstPage, 0, "kw"));
    std::vector<std::string> kept = hits("kw", 0, 10);
    switch (effect) {
      case Effect::Fails:
        EXPECT_EQ(outcome.failures, 1);
        EXPECT_EQ(outcome.successes, 0);
        EXPECT_TRUE(outcome.error);
        EXPECT_EQ(titles(0), kept);
        EXPECT_EQ(start(0), 10);
        EXPECT_TRUE(VXFunction::shownToasts().empty());
        break;
      case Effect::EmptyPage:
        EXPECT_EQ(outcome.successes, 1);
        EXPECT_EQ(titles(0), firstPage ? std::vector<std::string>{} : kept);
        EXPECT_EQ(start(0), asked + 10);
        EXPECT_EQ(VXFunction::shownToasts().size(), firstPage ? 1u : 0u);
        break;
      case Effect::OneHit:
        kept.push_back("one");
        EXPECT_EQ(outcome.successes, 1);
        EXPECT_EQ(titles(0), firstPage ? std::vector<std::string>{"one"} : kept);
        EXPECT_EQ(start(0), asked + 10);
        EXPECT_TRUE(VXFunction::shownToasts().empty());
        break;
    }
  }
};

TEST_P(SearchReplyShapes, AsAFirstPage) { expectEffect(true, GetParam().first); }
TEST_P(SearchReplyShapes, AsAFurtherPage) { expectEffect(false, GetParam().further); }

// An empty or non-object body, a missing or non-object responseData, or status 500 fails. A
// responseData object whose results are missing, null, an object or only non-objects counts as an
// empty page. One object among junk gives one hit.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchReplyShapes,
    ::testing::Values(
        ReplyShape{"EmptyBody", 200, "", Effect::Fails, Effect::Fails},
        ReplyShape{"Array", 200, "[]", Effect::Fails, Effect::Fails},
        ReplyShape{"NoResponseData", 200, R"({"responseStatus":200})", Effect::Fails, Effect::Fails},
        ReplyShape{"NullResponseData", 200, R"({"responseData":null,"responseStatus":404})", Effect::Fails,
                   Effect::Fails},
        ReplyShape{"TextResponseData", 200, R"({"responseData":"busy"})", Effect::Fails, Effect::Fails},
        ReplyShape{"ArrayResponseData", 200, R"({"responseData":[]})", Effect::Fails, Effect::Fails},
        ReplyShape{"BadStatus", 500, R"({"responseData":{"results":[]}})", Effect::Fails, Effect::Fails},
        ReplyShape{"NoResults", 200, R"({"responseData":{}})", Effect::EmptyPage, Effect::EmptyPage},
        ReplyShape{"NullResults", 200, R"({"responseData":{"results":null}})", Effect::EmptyPage, Effect::EmptyPage},
        ReplyShape{"ObjectResults", 200, R"({"responseData":{"results":{"titleNoFormatting":"x"}}})", Effect::EmptyPage,
                   Effect::EmptyPage},
        ReplyShape{"OnlyNonObjectItems", 200, R"({"responseData":{"results":[null,1,"a"]}})", Effect::EmptyPage,
                   Effect::EmptyPage},
        ReplyShape{"OneHitAmongJunk", 200, R"({"responseData":{"results":[null,{"titleNoFormatting":"one"}]}})",
                   Effect::OneHit, Effect::OneHit}),
    [](const ::testing::TestParamInfo<ReplyShape>& shape) { return std::string(shape.param.name); });

}  // namespace
