/*
 * Tests the result page, which searches a keyword for one pan type and lists the hits in a
 * pull-to-refresh table with the keyword coloured red. A tapped hit pushes a web page, and failed
 * searches are reported through the status overlay. An in-process loopback HTTP server stands in
 * for the search endpoint. Its handler waits on a gate, then answers each start offset with a
 * scripted reply or with ten generated hits. Tests may close the gate to catch the page
 * mid-search, push the page, and wait until the table's refresh and load-more states end. They
 * then check rows, labels, requests, overlay calls, toasts, analytics and golden images.
 */
#include "screens/results/VXResultViewController.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/VXFunction.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/StatusOverlay.h"
#include "platform/services/UIWebView.h"
#include "platform/uikit/rendering/ViewRenderer.h"
#include "platform/uikit/text/NSAttributedString.h"
#include "platform/uikit/views/UILabel.h"
#include "platform/uikit/views/UIWindow.h"
#include "screens/results/VXResultCell.h"
#include "screens/results/VXResultView.h"
#include "screens/web/VXWebViewController.h"
#include "tests/support/AnalyticsRecordProbe.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/RedRanges.h"
#include "tests/support/ReplyGate.h"
#include "tests/support/ScreenWindow.h"
#include "tests/support/TestNames.h"
#include "tests/support/UIDriver.h"
#include "toolkit/controllers/VXNavigationController.h"
#include "toolkit/pull-table/DragListView.h"

namespace {

using Call = StatusOverlay::Call;
using Kind = StatusOverlay::Call::Kind;

// This is the single overlay call each failed search is expected to make: an error with a black
// mask.
const Call kBlockingError{Kind::ShowError, "网络异常", StatusOverlayMaskType::Black};

// One hit as the search endpoint sends it; an absent field is left out.
struct Hit {
  std::optional<std::string> title;
  std::optional<std::string> content;
  std::optional<std::string> url;
};

// Builds the shape the page parses, responseData.results, writing each present field as a string
// and leaving absent ones out rather than null. For example, Hit{"a", nullopt, "u"} becomes
// {"titleNoFormatting":"a","url":"u"}, and no hits give an empty results array.
std::string replyBody(const std::vector<Hit>& hits) {
  nlohmann::json results = nlohmann::json::array();
  for (const auto& hit : hits) {
    nlohmann::json item = nlohmann::json::object();
    if (hit.title) item["titleNoFormatting"] = *hit.title;
    if (hit.content) item["content"] = *hit.content;
    if (hit.url) item["url"] = *hit.url;
    results.push_back(item);
  }
  return nlohmann::json{{"responseData", {{"results", results}}}}.dump();
}

// The ten hits "<keyword> <n>" of the page that starts at `start`.
std::vector<Hit> pageOfHits(const std::string& keyWord, long long start) {
  std::vector<Hit> hits;
  // For keyword kw and start 10 this yields titles "kw 10" to "kw 19", descriptions "about 10"
  // onwards and links ending in the number. titlesFrom mirrors these titles.
  for (long long n = start; n < start + 10; ++n) {
    std::string number = std::to_string(n);
    hits.push_back({keyWord + " " + number, "about " + number, "http://pan.example/" + number});
  }
  return hits;
}

// What the endpoint answers for one start instead of its page of hits.
struct Scripted {
  // The status defaults to 200, so scripting only a body gives a successful reply with that body.
  int status = 200;
  std::string body;
};

// Whether every character outside the red ranges has the label's own colour.
bool onlyRedOrOwnColour(const UILabel& label) {
  auto text = label.attributedText();
  // Walks the text one attribute run at a time: at jumps to the run's end, so each run is checked
  // once. Null text passes, but a run without a foreground colour fails.
  for (std::size_t at = 0; text && at < text->length();) {
    NSRange run{};
    auto colour = NSAttributeValueAs<UIColor>(text->attributesAtIndex(at, &run), NSForegroundColorAttributeName);
    if (!colour || !(colour->isEqual(*UIColor::redColor()) || colour->isEqual(*label.textColor()))) return false;
    at = run.location + run.length;
  }
  return true;
}

// A result page pushed over a plain home screen in the application's
// navigation controller, searching a loopback search endpoint.
class VXResultViewControllerTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // Set before any page exists so the page's searches go to the loopback server; the final 1
    // overwrites any earlier value.
    setenv("VEXLO_SEARCH_HOST", server.hostAndPort().c_str(), 1);
    server.server().Get("/uds/GwebSearch", [this](const httplib::Request& request, httplib::Response& response) {
      // The q and start query parameters decide the reply, so each request is answered by its
      // start offset.
      serve(request.get_param_value("q"), std::stoll(request.get_param_value("start")), response);
    });
    auto home = make<UIViewController>(&UIViewController::init);
    navigation = make<VXNavigationController>(&VXNavigationController::initWithRootViewController, home);
    window = makeKeyScreenWindow(navigation);
    driver.runPendingWork();
  }

  void TearDown() override {
    // Opened first so a handler held in serve can return before the server stops.
    gate.open();
    server.stop();
    // Unset so the loopback host does not carry into later tests.
    unsetenv("VEXLO_SEARCH_HOST");
    PlatformTest::TearDown();
  }

  void serve(const std::string& keyWord, long long start, httplib::Response& response) {
    // Waits before taking the lock, so a test can still script replies while handlers are held at
    // the gate.
    gate.wait();
    std::lock_guard lock(mutex);
    auto scripted = replies.find(start);
    // An unscripted start gets ten generated hits for the requested keyword. A scripted start
    // sends its status and body as given, malformed bodies included.
    if (scripted == replies.end()) {
      response.set_content(replyBody(pageOfHits(keyWord, start)), "text/javascript");
      return;
    }
    response.status = scripted->second.status;
    response.set_content(scripted->second.body, "text/javascript");
  }

  void script(long long start, Scripted reply) {
    std::lock_guard lock(mutex);
    // A later script for the same start replaces the earlier one, which the retry test relies on.
    replies[start] = std::move(reply);
  }
  // Wraps the hits as a 200 reply built by replyBody.
  void script(long long start, const std::vector<Hit>& hits) { script(start, Scripted{200, replyBody(hits)}); }
  std::shared_ptr<VXResultViewController> push(const std::string& keyWord, std::size_t panType = 0) {
    auto made = make<VXResultViewController>(&VXResultViewController::init);
    made->setKeyWord(keyWord);
    made->setSouceType(0);
    made->setPanType(panType);
    // Pushed without animation. Running pending work lets the page start its first search, and the
    // page is kept so every helper reads it.
    navigation->pushViewController(made, false);
    driver.runPendingWork();
    page = made;
    return made;
  }

  std::shared_ptr<DragListView> table() const { return page->mainView()->detailTableView(); }

  // Waits for the replies the page is waiting for, then lays out.
  void awaitReplies() {
    // Both flags must be off, since a pull or a load-more keeps its flag on until its reply is
    // handled. Running pending work afterwards applies the reload to the table.
    ASSERT_TRUE(runUntil([&] { return !table()->pullTableIsRefreshing() && !table()->pullTableIsLoadingMore(); }));
    driver.runPendingWork();
  }

  std::shared_ptr<VXResultViewController> showResults(const std::string& keyWord) {
    push(keyWord);
    awaitReplies();
    driver.advance(2);  // the header's reset after the refresh
    return page;
  }

  std::int64_t rowCount() const { return table()->numberOfRowsInSection(0); }

  std::shared_ptr<VXResultCell> cellAt(std::int64_t row) const {
    return std::dynamic_pointer_cast<VXResultCell>(table()->cellForRowAtIndexPath({0, row}));
  }

  // The titles of the page's list, in order.
  std::vector<std::string> listedTitles() const {
    std::vector<std::string> titles;
    // Reads the service's results for the page's own type; a missing entry gives no titles, and a
    // hit without a title counts as "".
    auto found = page->searchService()->results().find(page->panType());
    if (found == page->searchService()->results().end()) return titles;
    for (const auto& hit : found->second) titles.push_back(hit->title().value_or(""));
    return titles;
  }

  std::vector<long long> requestedStarts() const {
    std::vector<long long> starts;
    // Starts are listed in the order the server received them, so the retry test can check the
    // whole sequence.
    for (const auto& request : server.requests()) starts.push_back(std::stoll(request.param("start")));
    return starts;
  }

  // A finger pulls the list down past the header's threshold and lifts.
  void pullToRefresh() {
    // The target is 20 points beyond the trigger distance above the default inset. The drag covers
    // the current offset minus that target: from y 0 it pulls down by trigger distance + inset +
    // 20.
    CGFloat target = -KeloRefreshTableHeaderView::kTriggerDistance - KeloRefreshTableHeaderView::kDefaultTopInset - 20;
    driver.drag(CGPointMake(160, 250), CGPointMake(0, table()->contentOffset().y - target));
  }

  // Lets the web page on top end its load and its error display, then goes back.
  void leaveWebPage() {
    auto web = std::dynamic_pointer_cast<VXWebViewController>(navigation->viewControllers().back());
    ASSERT_TRUE(web);
    // The web page loads an unreachable address, so it waits until loading stops or the web view
    // is gone. It then lets the error display run out before tapping back, and the final advance
    // ends the pop.
    ASSERT_TRUE(runUntil([&] { return !web->webView() || !web->webView()->isLoading(); }));
    driver.advance(StatusOverlay::kErrorDuration + 1);
    ASSERT_TRUE(driver.tapBackButton());
    driver.advance(1);
  }

  std::string unreachable(const std::string& path) const {
    // A port with nothing listening, so the web page's load fails without leaving the machine.
    return "http://127.0.0.1:" + std::to_string(closedLoopbackPort()) + path;
  }

  void scrollPastTheEnd() { ASSERT_TRUE(driver.scrollToEnd(table(), 40)); }

  ReplyGate gate;  // every search reply waits while it is closed
  LoopbackServer server;
  std::shared_ptr<UIWindow> window;
  std::shared_ptr<VXNavigationController> navigation;
  std::shared_ptr<VXResultViewController> page;
  UIDriver driver;

  std::mutex mutex;
  // Scripted replies keyed by start offset, guarded by mutex because server handlers run on the
  // server's threads.
  std::map<long long, Scripted> replies;
};

TEST_F(VXResultViewControllerTest, BeforeTheFirstReplyTheHeaderShowsItsLoadingDisplayAndNoRows) {
  // Closing the gate before the push holds the first reply, so the header's loading state can be
  // seen.
  gate.close();
  push("电影", 4);
  EXPECT_EQ(page->navigationItem()->title(), "电影");
  EXPECT_TRUE(table()->pullTableIsRefreshing());
  EXPECT_EQ(table()->refreshView()->state(), PullRefreshState::Loading);
  EXPECT_EQ(rowCount(), 0);
  EXPECT_TRUE(table()->visibleCells().empty());

  gate.open();
  awaitReplies();
  EXPECT_EQ(table()->refreshView()->state(), PullRefreshState::Normal);
  EXPECT_EQ(rowCount(), 10);
  EXPECT_EQ(cellAt(0)->titleLabel()->text(), "电影 0");
  // The first search is exactly one request, starting at 0.
  ASSERT_EQ(server.requestCount(), 1u);
  EXPECT_EQ(server.requests()[0].param("start"), "0");
  EXPECT_TRUE(StatusOverlay::calls().empty());
}

TEST_F(VXResultViewControllerTest, EachRowShowsItsHitsTitleDescriptionAndLinkAndABlankBandFollows) {
  // The first link is percent-encoded, the second hit has no link, and the third has only a link.
  script(0, std::vector<Hit>{
                {"合集 A", "第一部", "http%3A%2F%2Fpan.example%2Fa"},
                {"合集 B", "a description long enough to wrap onto a second line of its row, and beyond", std::nullopt},
                {std::nullopt, std::nullopt, "http://pan.example/c"},
            });
  showResults("合集");
  ASSERT_EQ(rowCount(), 3);

  struct Shown {
    std::optional<std::string> title, detail, link;
  };
  const Shown expected[] = {
      {"合集 A", "第一部", "链接：http://pan.example/a"},
      {"合集 B", "a description long enough to wrap onto a second line of its row, and beyond", "链接："},
      {std::nullopt, std::nullopt, "链接：http://pan.example/c"},
  };
  for (std::int64_t row = 0; row < 3; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    auto cell = cellAt(row);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->titleLabel()->text(), expected[row].title);
    EXPECT_EQ(cell->detailLabel()->text(), expected[row].detail);
    EXPECT_EQ(cell->linkLabel()->text(), expected[row].link);
    // Every row is 90 high, even when its description wraps.
    EXPECT_EQ(table()->rectForRowAtIndexPath({0, row}).size.height, 90);
  }
  // 3 * 90 + 50 = 320: the three rows plus a 50-point band after them.
  EXPECT_EQ(table()->contentSize().height, 3 * 90 + 50);
}

struct RedCase {
  std::string name;
  std::string keyWord;
  Hit hit;
  std::vector<NSRange> inTitle;
  std::vector<NSRange> inDetail;
};

// Each case lists only the first match's location and length. "kw and kw" gives {0,2} but not
// {7,2}, and "b kw kw" gives {2,2}. Matching is case-sensitive, so "MOVIE Movie" stays plain while
// "movies" gives {0,5}.
const RedCase kRedCases[] = {
    {"twice in the title", "kw", {"kw and kw", "no match", "http://kw.example"}, {{0, 2}}, {}},
    {"only in the description", "盘", {"百度", "网盘 盘", "http://pan.example"}, {}, {{1, 1}}},
    {"title and description", "kw", {"a kw", "b kw kw", "http://pan.example"}, {{2, 2}}, {{2, 2}}},
    {"only in the link", "kw", {"title", "text", "http://kw.example/kw"}, {}, {}},
    {"other case", "movie", {"MOVIE Movie", "movies", "http://pan.example"}, {}, {{0, 5}}},
    {"empty keyword", "", {"anything", "anything", "http://pan.example"}, {}, {}},
    // Ranges count UTF-16 units: the emoji is two, each Chinese character one.
    {"after wide characters", "kw", {"😀盘 kw", "网盘😀kw", "http://pan.example"}, {{4, 2}}, {{4, 2}}},
};

class RedRangeTest : public VXResultViewControllerTest, public ::testing::WithParamInterface<RedCase> {};

TEST_P(RedRangeTest, OnlyTheFirstOccurrenceInTheTitleAndInTheDescriptionIsRed) {
  script(0, std::vector<Hit>{GetParam().hit});
  showResults(GetParam().keyWord);
  auto cell = cellAt(0);
  ASSERT_TRUE(cell);
  EXPECT_EQ(redRanges(*cell->titleLabel()), GetParam().inTitle);
  EXPECT_EQ(redRanges(*cell->detailLabel()), GetParam().inDetail);
  // The link label is never coloured, even when the address holds the keyword.
  EXPECT_TRUE(redRanges(*cell->linkLabel()).empty());
  // Every run that is not red keeps the label's own colour.
  EXPECT_TRUE(onlyRedOrOwnColour(*cell->titleLabel()));
  EXPECT_TRUE(onlyRedOrOwnColour(*cell->detailLabel()));
}

INSTANTIATE_TEST_SUITE_P(Keywords, RedRangeTest, ::testing::ValuesIn(kRedCases),
                         [](const auto& testCase) { return testNameOf(testCase.param.name); });

TEST_F(VXResultViewControllerTest, AReusedRowLosesTheColouringOfItsEarlierHit) {
  std::vector<Hit> hits;
  hits.reserve(30);
  // Even rows are kw hits and odd rows plain ones, so a reused cell shows whether red ranges from
  // its earlier hit remain.
  for (int n = 0; n < 30; ++n) {
    hits.push_back(n % 2 ? Hit{"plain " + std::to_string(n), "plain", "http://pan.example"}
                         : Hit{"kw " + std::to_string(n), "kw", "http://pan.example"});
  }
  script(0, hits);
  showResults("kw");
  // A 400-point upward flick, then three units of time so the deceleration ends.
  driver.swipe(CGPointMake(160, 500), CGPointMake(0, -400));
  driver.advance(3);
  ASSERT_GT(table()->contentOffset().y, 6 * 90) << "rows scrolled past have gone back for reuse";
  for (const auto& shown : table()->visibleCells()) {
    auto cell = std::dynamic_pointer_cast<VXResultCell>(shown);
    ASSERT_TRUE(cell);
    bool plain = cell->titleLabel()->text()->starts_with("plain");
    // A row is red exactly when its own hit holds kw, whatever the cell showed before reuse.
    EXPECT_EQ(redRanges(*cell->titleLabel()).empty(), plain) << *cell->titleLabel()->text();
    EXPECT_EQ(redRanges(*cell->detailLabel()).empty(), plain) << *cell->titleLabel()->text();
  }
}

// How a search ends, and what the page shows after it.
enum class Action { FirstSearch, Pull, LoadMore };

struct LoadCase {
  std::string name;
  Action action;
  // The expected list afterwards, and whether exactly one blocking error is expected.
  std::optional<Scripted> reply;  // none: the endpoint's page of hits
  std::vector<std::string> titles;
  bool failed;
};

// titlesFrom(0, 10) gives "kw 0" to "kw 9", the titles pageOfHits makes for kw from start 0.
std::vector<std::string> titlesFrom(long long from, long long to, const std::string& prefix = "kw") {
  std::vector<std::string> titles;
  for (long long n = from; n < to; ++n) titles.push_back(prefix + " " + std::to_string(n));
  return titles;
}

// A pull that fails has rows to keep; the reply cache would answer a failed
// connection for the same address, so that failure is a reply the search
// service rejects.
const LoadCase kLoadCases[] = {
    {"first search", Action::FirstSearch, std::nullopt, titlesFrom(0, 10), false},
    {"first search fails", Action::FirstSearch, Scripted{500, "{}"}, {}, true},
    {"pull", Action::Pull, Scripted{200, replyBody({{"new 0", "", ""}, {"new 1", "", ""}})}, {"new 0", "new 1"}, false},
    {"pull fails", Action::Pull, Scripted{200, R"({"responseData":null})"}, titlesFrom(0, 10), true},
    {"load more", Action::LoadMore, std::nullopt, titlesFrom(0, 20), false},
    {"load more fails", Action::LoadMore, Scripted{503, "{}"}, titlesFrom(0, 10), true},
};

class LoadTest : public VXResultViewControllerTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadTest, EachSearchEndsItsStateAndShowsTheListOrTheError) {
  const auto& load = GetParam();
  // A load-more asks for the page after the first ten rows, so start 10; the other actions ask for
  // start 0.
  long long start = load.action == Action::LoadMore ? 10 : 0;
  // A first-search reply must be scripted before the push, while the others are scripted after the
  // first page is shown.
  if (load.action == Action::FirstSearch && load.reply) script(0, *load.reply);
  showResults("kw");
  if (load.action != Action::FirstSearch) {
    if (load.reply) script(start, *load.reply);
    // Closing the gate holds the second search, so its loading state can be seen.
    gate.close();
    if (load.action == Action::Pull) pullToRefresh();
    if (load.action == Action::LoadMore) scrollPastTheEnd();
    // Two requests at the server means the page has begun its second search.
    ASSERT_TRUE(runUntil([&] { return server.requestCount() == 2; }));
    // While the reply is on its way the state shows and the rows stay.
    EXPECT_EQ(load.action == Action::Pull ? table()->refreshView()->state() : table()->loadMoreView()->state(),
              PullRefreshState::Loading);
    EXPECT_EQ(rowCount(), 10);
    gate.open();
    awaitReplies();
  }

  EXPECT_EQ(listedTitles(), load.titles);
  EXPECT_EQ(rowCount(), static_cast<std::int64_t>(load.titles.size()));
  // The rows in view show their hits.
  std::size_t shown = 0;
  // Only rows in view have cells, and each one must show its own title.
  for (std::size_t row = 0; row < load.titles.size(); ++row) {
    if (auto cell = cellAt(static_cast<std::int64_t>(row))) {
      EXPECT_EQ(cell->titleLabel()->text(), load.titles[row]);
      ++shown;
    }
  }
  // At least one row is in view exactly when the list is not empty.
  EXPECT_EQ(shown > 0, !load.titles.empty());
  EXPECT_FALSE(table()->pullTableIsRefreshing());
  EXPECT_FALSE(table()->pullTableIsLoadingMore());
  EXPECT_EQ(table()->refreshView()->state(), PullRefreshState::Normal);
  EXPECT_EQ(table()->loadMoreView()->state(), PullRefreshState::Normal);
  // A failure makes one blocking error and no toast, even a failed first search that leaves no
  // rows.
  EXPECT_EQ(StatusOverlay::calls(), load.failed ? std::vector<Call>{kBlockingError} : std::vector<Call>{});
  EXPECT_TRUE(VXFunction::shownToasts().empty());
}

INSTANTIATE_TEST_SUITE_P(Searches, LoadTest, ::testing::ValuesIn(kLoadCases),
                         [](const auto& testCase) { return testNameOf(testCase.param.name); });

TEST_F(VXResultViewControllerTest, AfterFailuresThePullAndTheScrollRunTheirSearchesAgain) {
  // The first load-more is answered with 500 and then rescripted to succeed on the retry.
  script(10, Scripted{500, "{}"});
  showResults("kw");
  scrollPastTheEnd();
  awaitReplies();
  // Lets the error display end before the next scroll.
  driver.advance(StatusOverlay::kErrorDuration + 1);
  script(10, pageOfHits("kw", 10));
  scrollPastTheEnd();
  awaitReplies();
  EXPECT_EQ(listedTitles(), titlesFrom(0, 20));

  script(0, Scripted{200, R"({"responseData":null})"});
  driver.advance(2);
  pullToRefresh();
  awaitReplies();
  driver.advance(StatusOverlay::kErrorDuration + 2);
  script(0, std::vector<Hit>{{"fresh", "", ""}});
  pullToRefresh();
  awaitReplies();
  EXPECT_EQ(listedTitles(), std::vector<std::string>{"fresh"});
  // The requests are the first search at 0, the failed and retried load-mores at 10, and the
  // failed and retried pulls at 0.
  EXPECT_EQ(requestedStarts(), (std::vector<long long>{0, 10, 10, 0, 0}));
  EXPECT_EQ(StatusOverlay::calls(), (std::vector<Call>{kBlockingError, kBlockingError}));
}

TEST_F(VXResultViewControllerTest, AnEmptyFirstPageShowsTheNoResultsToastAndNoRows) {
  // An empty results array is a success with no hits, not a failure: it gives a toast and no
  // overlay.
  script(0, std::vector<Hit>{});
  showResults("nothing");
  EXPECT_EQ(rowCount(), 0);
  EXPECT_TRUE(table()->visibleCells().empty());
  EXPECT_EQ(VXFunction::shownToasts(), std::vector<std::string>{"查无结果"});
  EXPECT_TRUE(StatusOverlay::calls().empty());
  EXPECT_EQ(table()->refreshView()->state(), PullRefreshState::Normal);
}

TEST_F(VXResultViewControllerTest, EachTapOnARowPushesOneWebPageWithThatHit) {
  // Links point at the closed port so each web page fails locally; the third hit has no link.
  std::vector<Hit> hits = {
      {"盘 0", "", unreachable("/a")}, {"盘 1", "", unreachable("/b")}, {"盘 2", "", std::nullopt}};
  script(0, hits);
  showResults("盘");
  // Rows are tapped out of order to show that each tap takes the tapped row's own hit.
  for (std::int64_t row : {1, 0, 2}) {
    SCOPED_TRACE("row " + std::to_string(row));
    ASSERT_TRUE(driver.tapRow(table(), {0, row}));
    driver.advance(1);
    // The stack must be home, the result page and one web page, so each tap pushes exactly one
    // page.
    ASSERT_EQ(navigation->viewControllers().size(), 3u);
    auto web = std::dynamic_pointer_cast<VXWebViewController>(navigation->viewControllers().back());
    ASSERT_TRUE(web);
    // webURL is compared as an optional, so row 2 expects no address.
    EXPECT_EQ(web->webURL(), hits[row].url);
    EXPECT_EQ(web->contentString(), hits[row].title);
    leaveWebPage();
    ASSERT_EQ(navigation->viewControllers().back(), page);
  }
}

TEST_F(VXResultViewControllerTest, ThePageReportsItselfWhileItIsShown) {
  script(0, std::vector<Hit>{{"kw", "", unreachable("/a")}});
  showResults("kw");
  ASSERT_TRUE(driver.tapRow(table(), {0, 0}));
  driver.advance(1);
  leaveWebPage();
  using K = AnalyticsClient::Kind;
  // The page begins on showing, ends when the web page covers it, and begins again after going
  // back. The web page reports its own begin and end in between.
  EXPECT_EQ(analyticsPageCalls(), (std::vector<AnalyticsClient::Call>{{K::BeginPage, "结果页"},
                                                                      {K::EndPage, "结果页"},
                                                                      {K::BeginPage, "资源页"},
                                                                      {K::EndPage, "资源页"},
                                                                      {K::BeginPage, "结果页"}}));
}

TEST_F(VXResultViewControllerTest, AFailureAfterThePageHasGoneEndsItsStateWithoutCoveringTheScreen) {
  script(0, Scripted{500, "{}"});
  // The failing reply is held until after the page has been popped.
  gate.close();
  push("kw");
  std::weak_ptr<VXResultViewController> left = page;
  // The table is kept so its refresh state can be read once the page has let go.
  auto pageTable = table();
  navigation->popViewControllerAnimated(false);
  driver.runPendingWork();
  // Dropping the fixture's reference leaves only the running search holding the page.
  page.reset();
  EXPECT_FALSE(left.expired()) << "the running search holds the page";
  gate.open();
  ASSERT_TRUE(runUntil([&] { return !pageTable->pullTableIsRefreshing(); }));
  driver.runPendingWork();
  // The failure arrives after the page is gone, so it puts no error on the screen.
  EXPECT_TRUE(StatusOverlay::calls().empty());
  EXPECT_TRUE(left.expired()) << "the page goes once its reply has come";
}

TEST_F(VXResultViewControllerTest, APageWithRowsLooksRight) {
  script(0,
         std::vector<Hit>{
             {"电影合集 2025 高清", "最新电影合集，高清画质，持续更新中。包含多部经典电影与热门新片",
              "http://pan.example/s/1a"},
             {"经典电影 100 部", "收藏多年的经典影片，电影爱好者必备，网盘分享，永久有效", "http://pan.example/s/2b"},
             {"纪录片与电影原声", "纪录片、电影原声音乐打包下载", "http://pan.example/s/3c"},
             {"Movie night 电影", "English titles with 电影 subtitles", "http://pan.example/s/4d"},
             {"没有链接的资源", "这一条没有地址", std::nullopt},
             {"电影海报素材", "高清电影海报 PSD 素材", "http://pan.example/s/6f"},
         });
  showResults("电影");
  // The whole screen at scale 1, compared with the stored image.
  auto screen = ViewRenderer::renderScreen(1);
  ASSERT_TRUE(screen);
  EXPECT_TRUE(GoldenImage::matches(screen.get(), "result-page"));
}

}  // namespace
