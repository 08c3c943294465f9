// One search driven as a person would, from the real start-up, against the
// sample endpoint on loopback: the home page, the result screen with its
// strip and pager, the result pages and the web page.

#include <httplib.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/VXEndpoints.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSString.h"
#include "platform/services/StatusOverlay.h"
#include "platform/uikit/controllers/UINavigationBar.h"
#include "platform/uikit/controls/UIButton.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/scrolling/UIScrollView.h"
#include "platform/uikit/text/NSAttributedString.h"
#include "platform/uikit/views/UIApplicationMain.h"
#include "platform/uikit/views/UILabel.h"
#include "platform/uikit/views/UIWindow.h"
#include "screens/home/VXIndexView.h"
#include "screens/home/VXIndexViewController.h"
#include "screens/results/VXPanTypeSelectView.h"
#include "screens/results/VXPanTypeSelectViewController.h"
#include "screens/results/VXResultCell.h"
#include "screens/results/VXResultSwitchViewController.h"
#include "screens/results/VXResultView.h"
#include "screens/results/VXResultViewController.h"
#include "screens/root/VXIndexSwitchViewController.h"
#include "screens/shell/AppDelegate.h"
#include "screens/web/VXWebViewController.h"
#include "tests/support/LocalSampleEndpoint.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/RedRanges.h"
#include "tests/support/ReplyGate.h"
#include "tests/support/UIDriver.h"
#include "toolkit/controllers/VXNavigationController.h"
#include "toolkit/controls/VXSearchBar.h"
#include "toolkit/pull-table/DragListView.h"
#include "toolkit/pull-table/KeloRefreshTableHeaderView.h"
#include "toolkit/pull-table/PullRefreshState.h"
#include "tools/sample-endpoint/SampleEndpoint.h"

namespace {

// 13 hits of type 0 in the sample corpus: a full first page and a short second.
const std::string kKeyWord = "电影";
// The tap test cuts this prefix's byte length off the front of each link label to get the address
// the web page must receive.
const std::string kLinkPrefix = "链接：";

// The one overlay call a failed search should make: an error with the black mask, compared whole
// against StatusOverlay::calls().
const StatusOverlay::Call kBlockingError{StatusOverlay::Call::Kind::ShowError, "网络异常", StatusOverlayMaskType::Black};

// A search as the endpoint received it, cut down to type, start and keyword; the defaulted == lets
// whole request lists be compared in order.
struct SearchRequest {
  std::size_t panType;
  long long start;
  std::string keyWord;
  bool operator==(const SearchRequest&) const = default;
};

// Tries each pan type in turn until its engine identifier matches. An identifier no type has gives
// kPanTypeCount, one past the last type, so an unknown cx fails a comparison rather than passing
// as type 0.
std::size_t panTypeOf(const std::string& engine) {
  for (std::size_t type = 0; type < VXEndpoints::kPanTypeCount; ++type) {
    if (VXEndpoints::engineIdentifierForPanType(type) == engine) return type;
  }
  return VXEndpoints::kPanTypeCount;
}

// What a person sees: the keyword's first occurrence red, nothing else.
void expectKeywordRedOnce(const UILabel& label) {
  // A label without text counts as empty, and the keyword's absence then demands that no range is
  // red.
  const std::string text = label.text().value_or("");
  auto ranges = redRanges(label);
  auto first = text.find(kKeyWord);
  if (first == std::string::npos) {
    EXPECT_TRUE(ranges.empty()) << text;
    return;
  }
  ASSERT_EQ(ranges.size(), 1u) << text;
  EXPECT_EQ(NSString::substringWithRange(text, ranges[0].location, ranges[0].length), kKeyWord) << text;
  // Red ranges are in NSString units while find gives a byte offset, so the bytes before the first
  // hit are converted with NSString::length; a text that opens with the keyword gives 0.
  EXPECT_EQ(ranges[0].location, NSString::length(text.substr(0, first))) << "the first occurrence: " << text;
}

enum class SearchBy { Button, SearchKey };

// Lets gtest name the parameter in words in test names and failure messages instead of printing
// raw bytes.
void PrintTo(SearchBy by, std::ostream* out) { *out << (by == SearchBy::Button ? "the button" : "the search key"); }

// The application launched at 320 x 568 with the search endpoint on
// loopback. Replies wait while the gate is closed, so a test can look at a
// search that is on its way. Other hosts go to a proxy where nothing
// listens, so a web page fails at once instead of reaching the Internet.
class SearchRoadTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // The route is registered before launch so the very first search finds it. Each request reads
    // start, q and cx and answers with the sample endpoint's reply for them.
    server.server().Get("/uds/GwebSearch", [this](const httplib::Request& request, httplib::Response& response) {
      // Blocks the server thread, not the UI, so the app stays in its searching state until the
      // test opens the gate.
      gate.wait();
      auto start = SampleEndpoint::parseStart(request.get_param_value("start"));
      auto reply = endpoint.searchReply(request.get_param_value("q"), start, request.get_param_value("cx"));
      response.set_content(reply.dump(), "text/javascript; charset=utf-8");
    });
    // Set before launch so the window and home page take 320 x 568 from their first layout.
    UIScreen::mainScreen().setBoundsForTesting(CGRectMake(0, 0, 320, 568));
    delegate = std::dynamic_pointer_cast<AppDelegate>(UIApplicationLaunch("AppDelegate"));
    ASSERT_TRUE(delegate);
    navigation = std::dynamic_pointer_cast<VXNavigationController>(delegate->window()->rootViewController());
    ASSERT_TRUE(navigation);
    // One second of UI time lets the launch's first layout and appearance finish before a test
    // touches anything.
    driver.advance(1);
  }

  void TearDown() override {
    // Opened first so that no handler is left waiting in gate.wait() when the server stops.
    gate.open();
    server.stop();
    PlatformTest::TearDown();
  }

  // Rebuilds the search requests from everything the server logged, in arrival order, skipping
  // other paths.
  std::vector<SearchRequest> searchRequests() const {
    std::vector<SearchRequest> found;
    for (const auto& request : server.requests()) {
      if (request.path != "/uds/GwebSearch") continue;
      found.push_back(
          {panTypeOf(request.param("cx")), SampleEndpoint::parseStart(request.param("start")), request.param("q")});
    }
    return found;
  }

  // Counts requests of any path; true once at least count have arrived, and false if runUntil
  // gives up first.
  bool awaitRequests(std::size_t count) {
    return runUntil([&] { return server.requestCount() >= count; });
  }

  std::shared_ptr<VXIndexViewController> homePage() const {
    // The home page lives inside the root switch controller at the bottom of the stack; a root of
    // any other type gives null.
    auto root = std::dynamic_pointer_cast<VXIndexSwitchViewController>(navigation->viewControllers().front());
    return root ? root->indexVC() : nullptr;
  }

  // Types the keyword into the home page's field and asks for the search;
  // the result screen's push is under way when this returns.
  void search(SearchBy by = SearchBy::Button) {
    auto view = homePage()->indexView();
    // The tap must make the field the focused one, which the assert checks, before typed keys can
    // reach it.
    ASSERT_TRUE(driver.tapView(view->keyWorldTextField()));
    ASSERT_EQ(driver.focusedTextField(), view->keyWorldTextField());
    ASSERT_TRUE(driver.type(kKeyWord));
    if (by == SearchBy::Button) {
      ASSERT_TRUE(driver.tapView(view->searchBtn()));
    } else {
      ASSERT_TRUE(driver.pressReturn());
    }
  }

  std::shared_ptr<VXResultSwitchViewController> resultScreen() const {
    // The top of the stack, cast; null while anything else, such as a web page, is on top.
    return std::dynamic_pointer_cast<VXResultSwitchViewController>(navigation->viewControllers().back());
  }

  std::shared_ptr<VXResultViewController> page(std::int64_t index) const {
    // Looks the index up in the screen's cache of made pages; a type not yet shown has no entry
    // and gives null.
    const auto& pages = resultScreen()->vcCache();
    auto found = pages.find(static_cast<std::uint64_t>(index));
    return found == pages.end() ? nullptr : found->second;
  }

  static std::shared_ptr<DragListView> table(const std::shared_ptr<VXResultViewController>& page) {
    return page->mainView()->detailTableView();
  }

  std::set<std::int64_t> madePages() const {
    std::set<std::int64_t> made;
    // The cache keys give which pages exist, which is how the tests see that a type's page is made
    // only once that type is shown.
    for (const auto& [index, page] : resultScreen()->vcCache()) made.insert(static_cast<std::int64_t>(index));
    return made;
  }

  // Waits until no made page is searching, then lets the headers settle.
  void awaitPages() {
    ASSERT_TRUE(runUntil([&] {
      for (const auto& [index, page] : resultScreen()->vcCache()) {
        auto list = table(page);
        // A page counts as searching while its table refreshes or loads more, and every cached
        // page must be idle on the same check.
        if (list->pullTableIsRefreshing() || list->pullTableIsLoadingMore()) return false;
      }
      return true;
    }));
    // Two more seconds let the header and footer animations return to their normal state.
    driver.advance(2);
  }

  // Searches and waits for the first page of rows.
  void showResults() {
    search();
    driver.advance(1);
    awaitPages();
  }

  // The titles the endpoint holds for the keyword and type 0, in order.
  std::vector<std::string> endpointTitles(long long start, long long end) const {
    std::vector<std::string> titles;
    // Reads the endpoint 10 hits at a time from start, then keeps end - start titles. For (0, 13)
    // it asks at 0 and 10, gets 10 and 3 titles, and keeps all 13.
    for (long long at = start; at < end; at += 10) {
      auto reply = endpoint.searchReply(kKeyWord, at, VXEndpoints::engineIdentifierForPanType(0));
      for (const auto& hit : reply["responseData"]["results"]) titles.push_back(hit["titleNoFormatting"]);
    }
    titles.resize(std::min<std::size_t>(titles.size(), static_cast<std::size_t>(end - start)));
    return titles;
  }

  // The titles of the rows in view, top down.
  static std::vector<std::string> shownTitles(const std::shared_ptr<VXResultViewController>& page) {
    std::map<std::int64_t, std::string> byRow;
    auto list = table(page);
    // Cells are keyed by the row under their centre, so the map gives them top down; cells of
    // another class, or not over a row, are skipped.
    for (const auto& shown : list->visibleCells()) {
      auto cell = std::dynamic_pointer_cast<VXResultCell>(shown);
      auto indexPath = list->indexPathForRowAtPoint(shown->center());
      if (cell && indexPath) byRow[indexPath->row] = cell->titleLabel()->text().value_or("");
    }
    std::vector<std::string> titles;
    titles.reserve(byRow.size());
    for (const auto& [row, title] : byRow) titles.push_back(title);
    return titles;
  }

  static std::int64_t rowCount(const std::shared_ptr<VXResultViewController>& page) {
    return table(page)->numberOfRowsInSection(0);
  }

  void pullToRefresh(const std::shared_ptr<VXResultViewController>& page) {
    // The target lies past the top by the trigger distance, plus the default top inset, plus 20
    // points of margin. The drag moves by the current offset minus that negative target; from
    // offset 0 that is trigger + inset + 20 points downward.
    CGFloat target = -KeloRefreshTableHeaderView::kTriggerDistance - KeloRefreshTableHeaderView::kDefaultTopInset - 20;
    ASSERT_TRUE(driver.drag(CGPointMake(160, 250), CGPointMake(0, table(page)->contentOffset().y - target)));
  }

  // Shared by the test thread and the server thread that answers the searches.
  ReplyGate gate;
  // Declared before server and endpoint because those two are references into it and members are
  // set up in declaration order.
  LocalSampleEndpoint local{LocalSampleEndpoint::Routes::Own};
  LoopbackServer& server = local.server();
  const SampleEndpoint& endpoint = local.sample();
  std::shared_ptr<AppDelegate> delegate;
  std::shared_ptr<VXNavigationController> navigation;
  UIDriver driver;
};

class SearchFromTheHomePage : public SearchRoadTest, public ::testing::WithParamInterface<SearchBy> {};

TEST_P(SearchFromTheHomePage, OpensTheResultScreenWithOnlyPageZeroSearchingThenShowsItsRows) {
  // With the gate closed, page 0's reply is held, so the screen can be seen while its only request
  // waits.
  gate.close();
  search(GetParam());
  EXPECT_EQ(driver.focusedTextField(), nullptr) << "the keyboard has gone";
  ASSERT_EQ(navigation->viewControllers().size(), 2u);
  auto screen = resultScreen();
  ASSERT_TRUE(screen);
  driver.advance(1);
  EXPECT_EQ(screen->navigationItem()->title(), kKeyWord);
  EXPECT_EQ(driver.navigationBar()->titleLabel()->text(), kKeyWord);
  // Only page 0 is made by the search; other types wait until they are shown.
  EXPECT_EQ(madePages(), std::set<std::int64_t>{0});
  EXPECT_TRUE(table(page(0))->pullTableIsRefreshing());
  // The request may reach the server a little after the push, so the test waits for it before
  // reading the log.
  ASSERT_TRUE(awaitRequests(1));
  EXPECT_EQ(searchRequests(), (std::vector<SearchRequest>{{0, 0, kKeyWord}}));

  gate.open();
  awaitPages();
  EXPECT_EQ(rowCount(page(0)), 10);
  auto titles = shownTitles(page(0));
  ASSERT_FALSE(titles.empty());
  // Only as many titles as fit on screen are compared, against the endpoint's first hits in the
  // same order.
  EXPECT_EQ(titles, endpointTitles(0, static_cast<long long>(titles.size())));
  for (const auto& shown : table(page(0))->visibleCells()) {
    auto cell = std::dynamic_pointer_cast<VXResultCell>(shown);
    ASSERT_TRUE(cell);
    expectKeywordRedOnce(*cell->titleLabel());
    expectKeywordRedOnce(*cell->detailLabel());
    // The link line is never marked, even when the address contains the keyword.
    EXPECT_TRUE(redRanges(*cell->linkLabel()).empty());
  }
  EXPECT_EQ(searchRequests().size(), 1u);
  // A search that succeeds shows no overlay at all.
  EXPECT_TRUE(StatusOverlay::calls().empty());
}

INSTANTIATE_TEST_SUITE_P(SearchRoadTest, SearchFromTheHomePage,
                         ::testing::Values(SearchBy::Button, SearchBy::SearchKey),
                         [](const auto& item) { return item.param == SearchBy::Button ? "Button" : "SearchKey"; });

TEST_F(SearchRoadTest, APullRenewsTheListAndTheEndOfTheListLoadsTheNextPage) {
  showResults();
  auto shown = page(0);

  gate.close();
  // The pull asks for start 0 again: the second request, made while the first ten rows are still
  // shown.
  pullToRefresh(shown);
  ASSERT_TRUE(awaitRequests(2));
  EXPECT_EQ(table(shown)->refreshView()->state(), PullRefreshState::Loading);
  EXPECT_EQ(rowCount(shown), 10) << "the rows stay while the reply is on its way";
  gate.open();
  awaitPages();
  EXPECT_EQ(table(shown)->refreshView()->state(), PullRefreshState::Normal);
  EXPECT_EQ(shownTitles(shown), endpointTitles(0, static_cast<long long>(shownTitles(shown).size())));

  gate.close();
  // Reaching the end asks for start 10, the third request. The corpus has 13 hits, so 3 rows are
  // added to make 13.
  ASSERT_TRUE(driver.scrollToEnd(table(shown), 40));
  ASSERT_TRUE(awaitRequests(3));
  EXPECT_EQ(table(shown)->loadMoreView()->state(), PullRefreshState::Loading);
  gate.open();
  awaitPages();
  EXPECT_EQ(table(shown)->loadMoreView()->state(), PullRefreshState::Normal);
  EXPECT_EQ(rowCount(shown), 13);
  ASSERT_TRUE(driver.scrollToEnd(table(shown)));
  driver.advance(1);
  auto tail = shownTitles(shown);
  ASSERT_FALSE(tail.empty());
  EXPECT_EQ(tail.back(), endpointTitles(0, 13).back()) << "the last hit is the last row";

  // Exactly the first search, the pull and the load more, in that order, all of type 0.
  EXPECT_EQ(searchRequests(), (std::vector<SearchRequest>{{0, 0, kKeyWord}, {0, 0, kKeyWord}, {0, 10, kKeyWord}}));
  EXPECT_TRUE(StatusOverlay::calls().empty());
}

// A step of the pager or the strip, and the type shown after it.
struct Move {
  enum class By { SwipeToNext, SwipeToPrevious, TapItem } by;
  std::int64_t item;  // the tapped item, and the type shown afterwards
};

TEST_F(SearchRoadTest, StripAndPagerMoveTogetherAndEachTypeSearchesOnceWhenFirstShown) {
  showResults();
  const std::vector<std::string> firstTitles = shownTitles(page(0));
  // Each tapped item is in the strip's view at the time, as a person sees it.
  const std::vector<Move> moves = {
      {Move::By::SwipeToNext, 1},     {Move::By::TapItem, 5}, {Move::By::SwipeToPrevious, 4},
      {Move::By::TapItem, 2},         {Move::By::TapItem, 5}, {Move::By::SwipeToNext, 6},
      {Move::By::SwipeToPrevious, 5}, {Move::By::TapItem, 2}, {Move::By::TapItem, 0},
  };
  // Starts with 0 because the search itself made page 0. Each move adds its item, and the made
  // pages must then equal this set exactly, so passing over a type never makes its page.
  std::set<std::int64_t> seen{0};
  for (const auto& move : moves) {
    SCOPED_TRACE("to type " + std::to_string(move.item));
    const auto before = madePages();
    if (move.by == Move::By::TapItem) {
      auto strip = resultScreen()->panTypeCollectVC()->mainView()->panTypeCollectView();
      ASSERT_TRUE(driver.tapItem(strip, NSIndexPath::indexPathForItem(move.item, 0)));
      EXPECT_EQ(resultScreen()->panTypeCollectVC()->selectedIndex(), move.item) << "the strip marks a tap at once";
      // Halfway through the scroll, the types passed over are not made yet; e.g. on the tap from 1
      // to 5 the made pages are still {0, 1}.
      driver.advance(UIScrollView::kScrollAnimationDuration / 2);
      EXPECT_EQ(madePages(), before) << "nothing is made on the way";
    } else {
      // For next, -1: the swipe starts at x 300 and moves 200 points left. For previous, +1: it
      // starts at x 20 and moves 200 points right.
      CGFloat direction = move.by == Move::By::SwipeToNext ? -1 : 1;
      ASSERT_TRUE(driver.swipe(CGPointMake(160 - direction * 140, 300), CGPointMake(direction * 200, 0)));
    }
    driver.advance(1);
    seen.insert(move.item);
    EXPECT_EQ(resultScreen()->showingIndex(), move.item);
    EXPECT_EQ(resultScreen()->panTypeCollectVC()->selectedIndex(), move.item);
    EXPECT_EQ(madePages(), seen);
    awaitPages();
  }

  std::map<std::size_t, int> firstPagesAsked;
  for (const auto& request : searchRequests()) {
    EXPECT_EQ(request.start, 0);
    EXPECT_EQ(request.keyWord, kKeyWord);
    ++firstPagesAsked[request.panType];
  }
  // Type 3 is never shown, so it never searches. Each shown type asks once for start 0, even when
  // it is visited again.
  EXPECT_EQ(firstPagesAsked, (std::map<std::size_t, int>{{0, 1}, {1, 1}, {2, 1}, {4, 1}, {5, 1}, {6, 1}}));
  EXPECT_EQ(shownTitles(page(0)), firstTitles) << "a page shown again keeps its list";
  // Page 5's row count equals the number of hits in its first reply.
  EXPECT_EQ(rowCount(page(5)),
            static_cast<std::int64_t>(
                endpoint.searchReply(kKeyWord, 0, VXEndpoints::engineIdentifierForPanType(5))["responseData"]["results"]
                    .size()));
}

TEST_F(SearchRoadTest, WithTheEndpointStoppedLoadMoreAndRefreshShowTheBlockingErrorAndKeepTheRows) {
  showResults();
  auto shown = page(0);
  const auto titles = shownTitles(shown);
  // From here every request fails to connect.
  server.stop();

  ASSERT_TRUE(driver.scrollToEnd(table(shown), 40));
  awaitPages();
  // The failed load more shows one blocking error, keeps the ten rows and returns the footer to
  // normal.
  EXPECT_EQ(StatusOverlay::calls(), std::vector<StatusOverlay::Call>{kBlockingError});
  EXPECT_EQ(rowCount(shown), 10);
  EXPECT_EQ(table(shown)->loadMoreView()->state(), PullRefreshState::Normal);
  // Lets the first error's display run out before the next step.
  driver.advance(StatusOverlay::kErrorDuration + 1);

  // The first page's reply stays stored for a day and answers a failed
  // connection, so the refresh fails only once that has passed.
  Clock::shared().advanceVirtualTo(Clock::shared().nowNanos() + Clock::nanosFromSeconds(24 * 60 * 60 + 60));
  ASSERT_TRUE(driver.swipe(CGPointMake(160, 150), CGPointMake(0, 380)));  // back to the top
  driver.advance(3);
  pullToRefresh(shown);
  awaitPages();
  EXPECT_EQ(StatusOverlay::calls(), (std::vector<StatusOverlay::Call>{kBlockingError, kBlockingError}));
  EXPECT_EQ(rowCount(shown), 10);
  EXPECT_EQ(shownTitles(shown), titles);
  EXPECT_EQ(table(shown)->refreshView()->state(), PullRefreshState::Normal);
  // Only the search made before the stop reached the server.
  EXPECT_EQ(searchRequests().size(), 1u) << "the stopped endpoint received nothing";
}

TEST_F(SearchRoadTest, EachTapOnARowPushesOneWebPageAndBackLeadsHomeWithTheKeyword) {
  showResults();
  auto shown = page(0);
  // Several rows in a mixed order; each visit pushes a web page, then goes back to the results.
  for (std::int64_t row : {2, 0, 3}) {
    SCOPED_TRACE("row " + std::to_string(row));
    auto cell = std::dynamic_pointer_cast<VXResultCell>(table(shown)->cellForRowAtIndexPath({0, row}));
    ASSERT_TRUE(cell);
    const std::string link = cell->linkLabel()->text().value_or("").substr(kLinkPrefix.size());
    // Counted before the tap so the wait below looks only at overlay calls added during this
    // visit.
    const auto errorsBefore = StatusOverlay::calls().size();

    ASSERT_TRUE(driver.tapRow(table(shown), {0, row}));
    driver.advance(1);
    ASSERT_EQ(navigation->viewControllers().size(), 3u);
    auto web = std::dynamic_pointer_cast<VXWebViewController>(navigation->viewControllers().back());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->webURL(), link);
    // The web page takes the row's title as its content string.
    EXPECT_EQ(web->contentString(), cell->titleLabel()->text());
    // The page's host is out of reach here: wait for its error to pass.
    ASSERT_TRUE(runUntil([&] {
      const auto& calls = StatusOverlay::calls();
      for (auto at = errorsBefore; at < calls.size(); ++at) {
        if (calls[at].kind == StatusOverlay::Call::Kind::ShowError) return true;
      }
      return false;
    }));
    driver.advance(StatusOverlay::kErrorDuration + 1);
    ASSERT_TRUE(driver.tapBackButton());
    driver.advance(1);
    // After each return the result screen is on top again, ready for the next row.
    ASSERT_EQ(navigation->viewControllers().back(), resultScreen());
  }

  ASSERT_TRUE(driver.tapBackButton());
  driver.advance(1);
  ASSERT_EQ(navigation->viewControllers().size(), 1u);
  // Coming home, the field still holds the keyword search() typed.
  EXPECT_EQ(homePage()->indexView()->keyWorldTextField()->text(), kKeyWord);
  EXPECT_TRUE(homePage()->indexView()->window()) << "the home page is on screen again";
}

}  // namespace
