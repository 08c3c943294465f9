/*
 * Exercises the recommended-apps screen against a loopback HTTP server that SetUp wires in through
 * an environment variable, with one handler for the app list and one for numbered icon PNGs. Each
 * handler waits on its own ReplyGate, so a test can freeze either reply while it inspects the
 * screen. A test fills the list with serveApps or serve, then push() builds the navigation stack
 * on first use, pushes a fresh screen and finds its DragListView. rowsListed and iconsLoaded then
 * poll until the rows and icons show. The list body and status are written on the test thread and
 * read on the server's thread, so both sides take the mutex.
 */
#include "screens/apps/VXRecommendAppViewController.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/NSLog.h"
#include "platform/network/ImageDownloadQueue.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/StatusOverlay.h"
#include "platform/uikit/controls/UIButton.h"
#include "platform/uikit/drawing/UIImage.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/rendering/ViewRenderer.h"
#include "platform/uikit/views/UIApplication.h"
#include "platform/uikit/views/UIView.h"
#include "platform/uikit/views/UIWindow.h"
#include "screens/apps/VXRecommendAppCell.h"
#include "tests/support/AnalyticsRecordProbe.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/LocalSampleEndpoint.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/OpenSockets.h"
#include "tests/support/PixelProbe.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/ReplyGate.h"
#include "tests/support/ScreenWindow.h"
#include "tests/support/SilentServer.h"
#include "tests/support/SolidImage.h"
#include "tests/support/TestNames.h"
#include "tests/support/UIDriver.h"
#include "toolkit/controllers/VXNavigationController.h"
#include "toolkit/pull-table/DragListView.h"

namespace {

using Call = StatusOverlay::Call;
using Page = AnalyticsClient::Call;

// The one overlay call every load failure must produce: an error message over a black mask, which
// the failure test also checks blocks touches.
const Call kBlockingError{Call::Kind::ShowError, "网络异常", StatusOverlayMaskType::Black};

// Icon k is a solid colour of its own.
struct Colour {
  double red, green, blue;
};
// Icons are coloured by index modulo the four entries, so icon 5 gets the second colour and icon 6
// the third.
const Colour kIconColours[] = {{0.86, 0.24, 0.20}, {0.20, 0.55, 0.86}, {0.30, 0.70, 0.35}, {0.95, 0.65, 0.15}};

// Builds an 88×88 PNG filled with icon k's colour; for example, k = 6 gives {0.30, 0.70, 0.35}.
std::string iconPNG(std::size_t k) {
  const Colour& c = kIconColours[k % std::size(kIconColours)];
  return UIImagePNGRepresentation(solidImage(CGSizeMake(88, 88), c.red, c.green, c.blue));
}

// App 2's description wraps onto a second line.
std::string description(std::size_t k) {
  // Row 2 is long so the layout is tested with a description that wraps; every other row gets a
  // short numbered text.
  if (k == 2) return "支持 txt、epub、pdf 多种格式，夜间模式护眼阅读，海量免费小说。";
  return "第 " + std::to_string(k) + " 个应用的介绍";
}

// Depth-first search that checks the view itself before its subviews and returns the first
// DragListView it meets, or null if the tree has none.
std::shared_ptr<DragListView> findTable(const std::shared_ptr<UIView>& view) {
  if (auto table = std::dynamic_pointer_cast<DragListView>(view)) return table;
  for (const auto& child : view->subviews()) {
    if (auto table = findTable(child)) return table;
  }
  return nullptr;
}

class VXRecommendAppViewControllerTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // Overwrite is 1 so each test replaces any host left by an earlier one; the screen is given
    // host and port only, not a full URL.
    setenv("VEXLO_APPS_HOST", server.hostAndPort().c_str(), 1);
    // Runs on the server's thread and waits on the gate before taking the lock, so a closed gate
    // never holds the mutex and serve() can still change the reply meanwhile.
    server.server().Get("/myAppList.php", [this](const httplib::Request&, httplib::Response& reply) {
      listGate.wait();
      std::lock_guard lock(mutex);
      reply.status = listStatus;
      reply.set_content(listBody, "text/html; charset=utf-8");
    });
    // The captured digits pick the icon's colour; the path does not go through the list handler,
    // so icon fetches never count as list requests.
    server.server().Get(R"(/icons/(\d+)\.png)", [this](const httplib::Request& request, httplib::Response& reply) {
      iconsGate.wait();
      reply.set_content(iconPNG(std::stoul(request.matches[1])), "image/png");
    });
  }

  void TearDown() override {
    // Gates are opened before the server stops, so handlers blocked in wait() can return and
    // stop() does not hang.
    listGate.open();
    iconsGate.open();
    server.stop();
    unsetenv("VEXLO_APPS_HOST");
    PlatformTest::TearDown();
  }

  // `count` apps: "应用 k" with icon k (on `iconServer`, by default the
  // test's server), a description and the link https://apps.example/k, or
  // `links[k]` where given (null for none).
  void serveApps(std::size_t count, const std::vector<nlohmann::json>& links = {}, std::string iconServer = "") {
    // An empty iconServer means "this test's server"; only the bounded-connections test points
    // icons at another server.
    if (iconServer.empty()) iconServer = server.url("");
    nlohmann::json apps = nlohmann::json::array();
    for (std::size_t k = 0; k < count; ++k) {
      // ids start at 1 while names, icons and default links use the 0-based k.
      apps.push_back(
          {{"id", k + 1},
           {"appName", "应用 " + std::to_string(k)},
           {"appIcon", iconServer + "/icons/" + std::to_string(k) + ".png"},
           {"appDesc", description(k)},
           {"url", k < links.size() ? links[k] : nlohmann::json("https://apps.example/" + std::to_string(k))}});
    }
    serve(nlohmann::json{{"apps", apps}}.dump());
  }

  // Status defaults to 200; the lock keeps the body and status consistent for a handler reading
  // them on the server thread.
  void serve(std::string body, int status = 200) {
    std::lock_guard lock(mutex);
    listBody = std::move(body);
    listStatus = status;
  }

  // The root screen only supplies a title and a back target; runPendingWork lets the new key
  // window lay out before anything is pushed.
  void makeWindow() {
    auto home = make<UIViewController>(&UIViewController::init);
    home->navigationItem()->setTitle("更多");
    navigation = make<VXNavigationController>(&VXNavigationController::initWithRootViewController, home);
    window = makeKeyScreenWindow(navigation);
    driver.runPendingWork();
  }

  // Pushes a new screen, as the more page does for each tap on its row.
  std::shared_ptr<VXRecommendAppViewController> push() {
    // The window is made once per test, so a second push lands on the same stack as a new screen
    // with its own load.
    if (!window) makeWindow();
    auto screen = make<VXRecommendAppViewController>(&VXRecommendAppViewController::init);
    navigation->pushViewController(screen, true);
    // One time unit lets the push animation finish, so the screen's view and table exist before
    // findTable runs.
    driver.advance(1);
    // table always refers to the most recently pushed screen's table.
    table = findTable(screen->view());
    return screen;
  }

  // The comma expression runs pending work only after the count has matched and then yields true;
  // on a timeout it returns false without running it.
  bool rowsListed(std::size_t count) {
    return runUntil([&] { return table->numberOfRowsInSection(0) == static_cast<std::int64_t>(count); }) &&
           (driver.runPendingWork(), true);
  }

  std::shared_ptr<VXRecommendAppCell> cellAt(std::int64_t row) {
    return std::dynamic_pointer_cast<VXRecommendAppCell>(table->cellForRowAtIndexPath({0, row}));
  }

  // Counts only requests for the list path, so icon downloads do not change the result.
  long listRequests() const {
    auto requests = server.requests();
    return std::count_if(requests.begin(), requests.end(), [](const auto& r) { return r.path == "/myAppList.php"; });
  }

  // Only visible cells are checked; a cell counts as loaded once its image is no longer the very
  // placeholder object.
  bool iconsLoaded() {
    return runUntil([&] {
      for (const auto& cell : table->visibleCells()) {
        auto icon = std::dynamic_pointer_cast<VXRecommendAppCell>(cell)->appIcon();
        if (icon->image() == icon->placeholderImage()) return false;
      }
      return true;
    });
  }

  ReplyGate listGate;  // the list and the icons wait while their gate is closed
  ReplyGate iconsGate;
  LoopbackServer server;
  // Guards listBody and listStatus, which serve() writes and the list handler reads.
  std::mutex mutex;
  // Until a test calls serve, the list is empty with status 200.
  std::string listBody = R"({"apps":[]})";
  int listStatus = 200;
  std::shared_ptr<UIWindow> window;
  std::shared_ptr<VXNavigationController> navigation;
  std::shared_ptr<DragListView> table;
  UIDriver driver;
};

TEST_F(VXRecommendAppViewControllerTest, TheAppsAreListedInTheReplysOrderWithPlaceholdersUntilTheirIconsArrive) {
  serveApps(3);
  // Held icons keep every row on its placeholder for the checks below.
  iconsGate.close();
  auto screen = push();
  EXPECT_EQ(screen->navigationItem()->title(), "精选推荐");
  ASSERT_TRUE(rowsListed(3));
  auto placeholder = UIImage::imageNamed("camera_bg_2.png");
  ASSERT_TRUE(placeholder);
  for (std::int64_t row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    // Rows are 70 points tall from y 64, so row 2 should span y 204 to 274 across the full 320
    // width.
    auto cell = cellAt(row);
    ASSERT_TRUE(cell);
    // Row by row from just below the navigation bar.
    EXPECT_EQ(cell->convertRectToView(cell->bounds(), nullptr), CGRectMake(0, 64 + 70 * row, 320, 70));
    EXPECT_EQ(cell->appNameLabel()->text(), "应用 " + std::to_string(row));
    EXPECT_EQ(cell->appDescLabel()->text(), description(row));
    EXPECT_EQ(cell->downloadButton()->titleForState(UIControlStateNormal), "下载");
    EXPECT_EQ(cell->downloadButton()->window(), window) << "the button is on screen";
    EXPECT_EQ(cell->appIcon()->image(), placeholder);
  }

  iconsGate.open();
  ASSERT_TRUE(iconsLoaded());
  // Rendered at scale 1, so a view point converted to window coordinates is also the pixel
  // coordinate.
  auto screenPicture = ViewRenderer::renderScreen(1);
  for (std::int64_t row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    auto cell = cellAt(row);
    EXPECT_EQ(cell->appIcon()->image()->size(), CGSizeMake(88, 88));
    // The middle of the icon, clear of its rounded-corner mask.
    CGPoint middle = cell->appIcon()->convertPointToView(CGPointMake(22, 22), nullptr);
    // Expected pixel from the icon colour; row 0 gives round(0.86×255)=219, round(0.24×255)=61,
    // round(0.20×255)=51, opaque, compared within a tolerance of 3.
    const Colour& c = kIconColours[row];
    Pixel expected{static_cast<int>(std::lround(c.red * 255)), static_cast<int>(std::lround(c.green * 255)),
                   static_cast<int>(std::lround(c.blue * 255)), 255};
    EXPECT_TRUE(hasColor(screenPicture.get(), static_cast<int>(middle.x), static_cast<int>(middle.y), expected, 3));
  }
  // Showing rows and loading icons never repeat the list request.
  EXPECT_EQ(listRequests(), 1);
}

TEST_F(VXRecommendAppViewControllerTest, AReplyWithoutAppsGivesAnEmptyTableAndNoMessage) {
  serve(R"({"apps":[]})");
  auto screen = push();
  // The request has reached the server; the reply may still be on its way.
  ASSERT_TRUE(runUntil([&] { return server.requestCount() == 1; }));
  // A weak reference watches the screen being released without keeping it alive.
  std::weak_ptr<VXRecommendAppViewController> loading = screen;
  // The screen is let go once its load has finished.
  navigation->popViewControllerAnimated(false);
  driver.runPendingWork();
  // The test drops its own reference, so the screen can be freed once nothing else holds it.
  screen.reset();
  ASSERT_TRUE(runUntil([&] { return loading.expired(); }));
  // The fixture still holds the table, so its rows can be read after the screen is gone.
  EXPECT_EQ(table->numberOfRowsInSection(0), 0);
  // An empty list is not an error: no overlay call of any kind is made.
  EXPECT_TRUE(StatusOverlay::calls().empty());
}

// How many URLs had been opened at each analytics record.
std::shared_ptr<std::vector<std::size_t>> watchOpenedURLsAtEachRecord() {
  // The returned vector grows by one entry per analytics record, holding the number of URLs opened
  // up to that moment.
  return countAtEachAnalyticsRecord([] { return UIApplication::sharedApplication()->openedURLs().size(); });
}

TEST_F(VXRecommendAppViewControllerTest, DownloadRecordsTheEventThenOpensTheLinkOfItsRowAlsoFromAReusedCell) {
  serveApps(20);
  push();
  ASSERT_TRUE(rowsListed(20));
  std::set<std::shared_ptr<UITableViewCell>> firstCells;
  // The cells made for the first screenful, kept to prove later that a row near the end reuses one
  // of them.
  for (const auto& cell : table->visibleCells()) firstCells.insert(cell);

  auto openedAtRecord = watchOpenedURLsAtEachRecord();
  ASSERT_TRUE(driver.tapView(cellAt(1)->downloadButton()));
  EXPECT_EQ(analyticsEvents(), std::vector<std::string>{"01-03"});
  // A recorded count of 0 means the event was recorded before the link was opened.
  EXPECT_EQ(*openedAtRecord, std::vector<std::size_t>{0});
  EXPECT_EQ(UIApplication::sharedApplication()->openedURLs(), std::vector<std::string>{"https://apps.example/1"});

  ASSERT_TRUE(driver.scrollToEnd(table));
  driver.advance(1);
  // After scrolling to the end, row 19 is on screen and has a cell.
  auto last = cellAt(19);
  ASSERT_TRUE(last);
  // Reuse is what makes this check matter: the button of a recycled cell must open row 19's link,
  // not the link of the row it was made for.
  EXPECT_TRUE(firstCells.contains(last)) << "the last row shows a cell made for a row above";
  ASSERT_TRUE(driver.tapView(last->downloadButton()));
  EXPECT_EQ(UIApplication::sharedApplication()->openedURLs(),
            (std::vector<std::string>{"https://apps.example/1", "https://apps.example/19"}));
  EXPECT_EQ(analyticsEvents(), (std::vector<std::string>{"01-03", "01-03"}));
}

struct LinkCase {
  const char* name;
  nlohmann::json url;
};

// Four links that must not be opened: a JSON null, an empty string, a string with a space, and a
// number.
const LinkCase kUnusableLinks[] = {
    {"absent", nullptr},
    {"empty", ""},
    {"with a space", "https://apps.example/a b"},
    {"not text", 42},
};

class UnusableLink : public VXRecommendAppViewControllerTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(UnusableLink, RecordsTheEventAndOpensNothing) {
  serveApps(1, {GetParam().url});
  push();
  ASSERT_TRUE(rowsListed(1));
  ASSERT_TRUE(driver.tapView(cellAt(0)->downloadButton()));
  EXPECT_EQ(analyticsEvents(), std::vector<std::string>{"01-03"});
  EXPECT_TRUE(UIApplication::sharedApplication()->openedURLs().empty());
}

// Each case's test name is built from its name field.
INSTANTIATE_TEST_SUITE_P(Cases, UnusableLink, ::testing::ValuesIn(kUnusableLinks),
                         [](const auto& testCase) { return testNameOf(testCase.param.name); });

TEST_F(VXRecommendAppViewControllerTest, AButtonOutsideTheRowsOpensNothing) {
  serveApps(2);
  auto screen = push();
  ASSERT_TRUE(rowsListed(2));
  auto stray = UIButton::buttonWithType(UIButtonType::Custom);
  stray->setFrame(CGRectMake(260, 400, 50, 30));
  screen->view()->addSubview(stray);
  // Calls download directly with a button outside every cell and then with null; each call still
  // records the event but opens nothing.
  screen->download(stray);
  screen->download(nullptr);
  EXPECT_EQ(analyticsEvents(), (std::vector<std::string>{"01-03", "01-03"}));
  EXPECT_TRUE(UIApplication::sharedApplication()->openedURLs().empty());
}

struct FailureCase {
  const char* name;
  int status;  // 0: nothing listens at the address
  std::string body;
  // How many list requests the server should have received by the end.
  std::size_t requestsReceived;
};

// A 503 whose body would parse as a valid list shows that the status alone decides failure; with
// nothing listening, no request ever arrives.
const FailureCase kFailures[] = {
    {"server error", 503, R"({"apps":[{"appName":"x"}]})", 1},
    {"not JSON", 200, "<html>busy</html>", 1},
    {"nothing listening", 0, "", 0},
};

class LoadFailure : public VXRecommendAppViewControllerTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LoadFailure, ShowsTheErrorOverTheMaskAndLeavesTheTableEmpty) {
  if (GetParam().status == 0) {
    // Replaces the host set in SetUp with a loopback port that has no listener.
    setenv("VEXLO_APPS_HOST", ("127.0.0.1:" + std::to_string(closedLoopbackPort())).c_str(), 1);
  } else {
    serve(GetParam().body, GetParam().status);
  }
  push();
  // Waits for the first overlay call, then lets pending work finish before checking that only one
  // call was made.
  ASSERT_TRUE(runUntil([&] { return !StatusOverlay::calls().empty(); }));
  driver.runPendingWork();
  EXPECT_EQ(StatusOverlay::calls(), std::vector<Call>{kBlockingError});
  // The black mask blocks touches, which is why the back tap is tried only after the error's
  // duration.
  EXPECT_TRUE(StatusOverlay::sharedInstance()->blocksTouches());
  EXPECT_EQ(table->numberOfRowsInSection(0), 0);
  EXPECT_TRUE(table->visibleCells().empty());
  // Nothing retries; once the error has gone the user can leave.
  driver.advance(StatusOverlay::kErrorDuration);
  // The request count is still the same after the error's whole duration, so no retry was made.
  EXPECT_EQ(server.requestCount(), GetParam().requestsReceived);
  EXPECT_TRUE(driver.tapBackButton());
  driver.advance(1);
  // The back tap took effect, leaving only the root screen on the stack.
  EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& testCase) { return testNameOf(testCase.param.name); });

TEST_F(VXRecommendAppViewControllerTest, AFailureArrivingAfterTheScreenHasLeftCoversNothing) {
  serve("{}", 503);
  // The gate holds the 503 reply so that it arrives only after the screen has left.
  listGate.close();
  auto screen = push();
  // The request has reached the server and its handler is now waiting on the gate.
  ASSERT_TRUE(runUntil([&] { return server.requestCount() == 1; }));
  EXPECT_TRUE(driver.tapBackButton());
  driver.advance(1);
  ASSERT_EQ(navigation->viewControllers().size(), 1u);

  std::weak_ptr<VXRecommendAppViewController> left = screen;
  // The test's own reference is dropped before the gate opens, so the screen's release can be
  // observed.
  screen.reset();
  listGate.open();
  // The screen goes once the failure has been delivered.
  ASSERT_TRUE(runUntil([&] { return left.expired(); }));
  // A failure delivered to a screen that has left calls the overlay neither to show nor to hide.
  EXPECT_TRUE(StatusOverlay::calls().empty());
  EXPECT_FALSE(StatusOverlay::isVisible());
}

TEST_F(VXRecommendAppViewControllerTest, EachShowingBeginsThePageViewAndLeavingEndsIt) {
  serveApps(1);
  auto first = push();
  ASSERT_TRUE(rowsListed(1));
  // The begin and end calls name the same page.
  const Page begin{AnalyticsClient::Kind::BeginPage, "应用推荐页"};
  const Page end{AnalyticsClient::Kind::EndPage, "应用推荐页"};
  // Only begin is recorded while the screen stays on top.
  EXPECT_EQ(analyticsPageCalls(), std::vector<Page>{begin}) << "the page view lasts while the screen shows";

  EXPECT_TRUE(driver.tapBackButton());
  driver.advance(1);
  EXPECT_EQ(analyticsPageCalls(), (std::vector<Page>{begin, end}));

  // Coming back through the more page makes a new screen, which loads again.
  push();
  ASSERT_TRUE(rowsListed(1));
  EXPECT_EQ(analyticsPageCalls(), (std::vector<Page>{begin, end, begin}));
  // The second screen makes its own list request rather than reusing the first screen's result.
  EXPECT_EQ(listRequests(), 2);
}

TEST_F(VXRecommendAppViewControllerTest, PullingDownShowsNoRefreshHeader) {
  serveApps(3);
  push();
  ASSERT_TRUE(rowsListed(3));
  // The table has no refresh header view at all.
  EXPECT_FALSE(table->refreshView());
  CGPoint rest = table->contentOffset();
  auto before = ViewRenderer::renderScreen(1);
  driver.touchDown(CGPointMake(160, 300));
  // Ten moves of 12 points drag the finger from y 300 to y 420.
  for (int step = 1; step <= 10; ++step) driver.touchMove(CGPointMake(160, 300 + 12 * step));
  auto pulled = ViewRenderer::renderScreen(1);
  // Above the first row there is only the list's own background.
  CGPoint above = table->convertPointToView(CGPointMake(160, -40), nullptr);
  // Exposed space above the first row must show this background colour exactly, with no header
  // drawn there.
  EXPECT_TRUE(hasColor(pulled.get(), static_cast<int>(above.x), static_cast<int>(above.y), Pixel{250, 252, 252, 255}));
  driver.touchUp(CGPointMake(160, 420));
  driver.advance(1);
  // After release the table springs back to its resting offset and stays out of the refreshing
  // state.
  EXPECT_EQ(table->contentOffset(), rest);
  EXPECT_FALSE(table->pullTableIsRefreshing());
  // The pull never triggers a reload, so only the first list request exists.
  EXPECT_EQ(listRequests(), 1);
}

TEST_F(VXRecommendAppViewControllerTest, DraggingPastTheEndEndsLoadingMoreAtOnceWithoutARequest) {
  serveApps(12);
  push();
  ASSERT_TRUE(rowsListed(12));
  ASSERT_TRUE(iconsLoaded());
  // Scrolls to the end while passing 60 to scrollToEnd, then lets any load-more state settle.
  ASSERT_TRUE(driver.scrollToEnd(table, 60));
  driver.advance(1);
  EXPECT_FALSE(table->pullTableIsLoadingMore());
  // The footer is back in its normal state and keeps no extra bottom inset.
  EXPECT_EQ(table->loadMoreView()->state(), PullRefreshState::Normal);
  EXPECT_EQ(table->contentInset().bottom, 0);
  // The table has settled back to its end.
  EXPECT_EQ(table->contentOffset().y + table->bounds().size.height, table->contentSize().height);
  EXPECT_EQ(listRequests(), 1);
}

TEST_F(VXRecommendAppViewControllerTest, TheScreenWithAFewAppsLooksRight) {
  serveApps(4);
  push();
  ASSERT_TRUE(rowsListed(4));
  ASSERT_TRUE(iconsLoaded());
  driver.runPendingWork();
  auto screen = ViewRenderer::renderScreen(1);
  ASSERT_TRUE(screen);
  // Compared against the stored "recommended-apps" golden picture.
  EXPECT_TRUE(GoldenImage::matches(screen.get(), "recommended-apps"));
}

// Wheel-speed scrolling through rows whose icons never come: each reused row
// cancels the download of the icon it showed, so connections stay at the
// queue's four, and leaving the screen cancels the rest.
TEST_F(VXRecommendAppViewControllerTest, ScrollingPastIconsThatNeverComeKeepsConnectionsBounded) {
  // A server that never answers, so icon downloads stay open.
  SilentServer silent;
  // Two hundred rows give far more distinct icons than the queue runs at once.
  serveApps(200, {}, silent.url(""));
  HTTPTransport::shared();  // made once, with a pair of sockets that wake it
  // The baseline is taken after the shared transport exists, so its sockets are not counted as
  // icon connections.
  const int before = openSockets();
  std::weak_ptr<VXRecommendAppViewController> screen = push();
  ASSERT_TRUE(rowsListed(200));
  // The last content offset at which the table still fills its bounds.
  const CGFloat end = table->contentSize().height - table->bounds().size.height;
  for (CGFloat y = 0; y < end; y += 35) {  // half a row at a time
    table->setContentOffset(CGPointMake(0, y));
    driver.runPendingWork();
    // Waits for at least four new sockets, then asserts no more than four, so each step must sit
    // at exactly four.
    ASSERT_TRUE(runUntil([&] { return openSockets() >= before + 4; }));
    ASSERT_LE(openSockets(), before + 4) << "at " << y;
  }
  EXPECT_EQ(ImageDownloadQueue::shared().runningCount(), ImageDownloadQueue::kMaximumPerHost);
  // Waiting downloads never exceed the number of visible cells.
  EXPECT_LE(ImageDownloadQueue::shared().waitingCount(), table->visibleCells().size());

  navigation->popViewControllerAnimated(false);
  driver.advance(1);
  // The fixture's table reference is dropped so that it does not keep the screen's views alive.
  table.reset();
  ASSERT_TRUE(runUntil([&] { return screen.expired(); }));
  EXPECT_EQ(ImageDownloadQueue::shared().runningCount(), 0u);
  EXPECT_EQ(ImageDownloadQueue::shared().waitingCount(), 0u);
  // Once the queue is empty, the socket count returns to the baseline.
  EXPECT_TRUE(runUntil([&] { return openSockets() <= before; }));
}

// The sample endpoint as ./run.sh starts it: its apps with the icons it serves.
TEST_F(VXRecommendAppViewControllerTest, TheSampleEndpointsAppsShowItsIcons) {
  LocalSampleEndpoint sample;
  push();
  // Eight rows are expected, and the screen is rendered at scale 2 for its own golden picture.
  ASSERT_TRUE(rowsListed(8));
  ASSERT_TRUE(iconsLoaded());
  driver.runPendingWork();
  auto screen = ViewRenderer::renderScreen(2);
  ASSERT_TRUE(screen);
  EXPECT_TRUE(GoldenImage::matches(screen.get(), "recommended-apps-sample"));
}

}  // namespace
