/*
 * Checks SearchCommand by driving the app's real screens against a LocalSampleEndpoint on
 * loopback. For the hit cases, coreLines first asks VXSearchService directly for the expected
 * rows. The command must then print the same tab-separated lines, leave the result screen showing
 * the chosen type, and request each page only once. Other tests replace the search route with
 * endpoints that fail, hang, reply at random delays or send control characters. They check the
 * exit code (0 or 1), the exact stderr text and the screenshot file. The fixture keeps real time
 * and collects the command's output in string streams.
 */
#include "app/SearchCommand.h"

#include <cairo.h>

#include <algorithm>
#include <filesystem>
#include <chrono>
#include <future>
#include <mutex>
#include <random>
#include <thread>
#include <memory>
#include <sstream>

#include "core/VXFunction.h"
#include "core/VXSearchService.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/controllers/UINavigationController.h"
#include "platform/uikit/views/UIApplication.h"
#include "platform/uikit/views/UIWindow.h"
#include "screens/results/VXResultSwitchViewController.h"
#include "tests/support/LocalSampleEndpoint.h"
#include "tests/support/PlatformTest.h"

namespace {

using namespace std::string_literals;

// What the search core alone finds at the endpoint VEXLO_SEARCH_HOST names:
// the first page, then further pages while they add hits, up to `pages`
// pages, as the command prints them.
std::string coreLines(const std::string& keyWord, std::size_t panType, std::size_t pages) {
  // Page 1 goes through firstSearch and later pages through moreSearch. Each call is awaited on
  // the main run loop, and the loop stops at the first page that leaves the hit count unchanged. A
  // failed page also leaves the count unchanged, so it ends the loop as well. For example, with 5
  // pages asked and 11 hits in all, the loop breaks at the first page after the count reaches 11.
  auto service = make<VXSearchService>(&VXSearchService::init);
  std::size_t shown = 0;
  for (std::size_t page = 1; page <= pages; ++page) {
    bool answered = false;
    auto done = [&answered] { answered = true; };
    auto failed = [&answered](const std::optional<NSError>&) { answered = true; };
    if (page == 1) {
      service->firstSearchWithSouceType(0, panType, keyWord, done, failed);
    } else {
      service->moreSearchWithSouceType(0, panType, keyWord, done, failed);
    }
    // The sentinel string can never equal the command's output, so an unanswered page fails the
    // comparison instead of hanging the test.
    if (!RunLoop::main().runUntil([&] { return answered; }, 10)) return "no answer";
    std::size_t now = service->results()[panType].size();
    if (now == shown) break;
    shown = now;
  }
  std::ostringstream lines;
  for (const auto& hit : service->results()[panType])
    lines << hit->title().value_or("") << '\t' << hit->url().value_or("") << '\t' << hit->desc().value_or("") << '\n';
  return lines.str();
}

// Every row ends in '\n', so the number of newlines is the number of rows.
std::size_t lineCount(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

class SearchCommandTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // The command runs on real time, as the executable does.
    Clock::shared().useRealTime();
  }

  int run(const std::string& keyWord, std::size_t panType, std::size_t pages = 1,
          SearchCommand::Limits limits = {5, 10}) {
    // Limits: the first value is the per-request timeout and the second the seconds allowed for
    // each step; the hung-endpoint tests vary each in turn. shot stays empty unless a test sets it
    // first.
    return SearchCommand({keyWord, panType, pages, shot}, limits).run(out, err);
  }

  // The result screen on top of the application's navigation stack.
  std::shared_ptr<VXResultSwitchViewController> resultScreen() const {
    // Each link can be missing: no key window, a root that is not a navigation controller, or a
    // top screen of another class. Any of these gives null.
    auto window = UIApplication::sharedApplication()->keyWindow();
    auto navigation =
        window ? std::dynamic_pointer_cast<UINavigationController>(window->rootViewController()) : nullptr;
    return navigation ? std::dynamic_pointer_cast<VXResultSwitchViewController>(navigation->topViewController())
                      : nullptr;
  }

  // The start parameter of each search request for `engine` at `endpoint` (the fixture's by default), in order.
  std::vector<std::string> requestedStarts(const std::string& engine, LocalSampleEndpoint* endpoint = nullptr) {
    // Only requests whose cx parameter matches the engine are kept, in the order the server
    // recorded them, so a repeated page shows up as a duplicate start.
    std::vector<std::string> starts;
    for (const auto& request : (endpoint ? *endpoint : local).server().requests()) {
      if (request.param("cx") == engine) starts.push_back(request.param("start"));
    }
    return starts;
  }

  // `other` answers every search with `reply`.
  static void serve(LocalSampleEndpoint& other, const std::string& reply) {
    // Replaces the search route of `other`, so every query, start and engine gets the same text.
    other.server().server().Get("/uds/GwebSearch", [reply](const httplib::Request&, httplib::Response& response) {
      response.set_content(reply, "text/javascript");
    });
  }

  // The fixture's endpoint. Tests that need different answers make their own with Routes::Own and
  // install their own handler.
  LocalSampleEndpoint local;
  std::optional<std::string> shot;
  std::ostringstream out, err;
};

struct HitsCase {
  const char* name;
  const char* keyWord;
  std::size_t panType;
  std::size_t pages;
  std::size_t lines;
};

class SameHitsAsTheCore : public SearchCommandTest, public ::testing::WithParamInterface<HitsCase> {};

TEST_P(SameHitsAsTheCore, ThroughTheScreens) {
  const HitsCase& c = GetParam();
  // The expected rows are computed before the command runs, from the same sample data the command
  // will see.
  std::string expected = coreLines(c.keyWord, c.panType, c.pages);

  EXPECT_EQ(run(c.keyWord, c.panType, c.pages), 0) << err.str();
  EXPECT_EQ(out.str(), expected);
  EXPECT_EQ(lineCount(out.str()), c.lines);
  EXPECT_EQ(err.str(), "");
  // The page of the type is the one shown, its item selected and in view.
  auto screen = resultScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->keyWord(), c.keyWord);
  // Both the shown page and the strip's selection must be the requested type, not the first type
  // searched on the way.
  EXPECT_EQ(screen->showingIndex(), static_cast<std::int64_t>(c.panType));
  const auto& strip = screen->panTypeCollectVC();
  EXPECT_EQ(strip->selectedIndex(), static_cast<std::int64_t>(c.panType));
  // The item's frame must lie horizontally inside the strip's visible bounds. For type 8, which
  // starts off-screen, this shows that the strip was scrolled.
  auto item = strip->mainView()->panTypeCollectView()->frameForItemAtIndexPath(
      NSIndexPath::indexPathForItem(static_cast<std::int64_t>(c.panType), 0));
  ASSERT_TRUE(item);
  CGRect shown = strip->mainView()->panTypeCollectView()->bounds();
  EXPECT_GE(CGRectGetMinX(*item), CGRectGetMinX(shown));
  EXPECT_LE(CGRectGetMaxX(*item), CGRectGetMaxX(shown));
}

INSTANTIATE_TEST_SUITE_P(Cases, SameHitsAsTheCore,
                         ::testing::Values(HitsCase{"OnePageOfTheFirstType", "电影", 0, 1, 10},
                                           HitsCase{"ThreeFullPages", "下载", 0, 3, 30},
                                           HitsCase{"ATypeInView", "音乐", 1, 1, 10},
                                           HitsCase{"ATypeOffScreenAndAShortSecondPage", "电影", 8, 2, 13},
                                           HitsCase{"TheLastTypeEndsBeforeThePagesAsked", "下载", 9, 5, 11},
                                           HitsCase{"AShortFirstPage", "小说", 7, 3, 3}),
                         [](const ::testing::TestParamInfo<HitsCase>& item) { return std::string(item.param.name); });

TEST_F(SearchCommandTest, FurtherPagesAreFetchedByScrollingToTheEnd) {
  // Five pages are asked for, but the page at 30 comes back empty and ends the list, so no fifth
  // request is made and only 30 rows print.
  EXPECT_EQ(run("下载", 0, 5), 0);
  // Three full pages, then the empty one that ends the list.
  EXPECT_EQ(requestedStarts(VXEndpoints::engineIdentifierForPanType(0)),
            (std::vector<std::string>{"0", "10", "20", "30"}));
  EXPECT_EQ(lineCount(out.str()), 30u);
}

// The sample endpoint answering each search after a random 0-300 ms, so replies land at any moment
// of a drag, its release or the wait for rest.
class JitteryEndpoint {
 public:
  JitteryEndpoint() {
    // Each request sleeps for a random delay, then gets the ordinary sample reply for its q, start
    // and cx. The timing varies while the content does not.
    local_.server().server().Get("/uds/GwebSearch", [this](const httplib::Request& request, httplib::Response& response) {
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMilliseconds()));
      nlohmann::json reply =
          local_.sample().searchReply(request.get_param_value("q"),
                                      SampleEndpoint::parseStart(request.get_param_value("start")),
                                      request.get_param_value("cx"));
      response.set_content(reply.dump(), "text/javascript");
    });
  }
  LocalSampleEndpoint& local() { return local_; }

 private:
  int delayMilliseconds() {
    // Handlers run on the server's threads at the same time, and a shared mt19937 must not be
    // advanced by two threads at once.
    std::lock_guard lock(mutex_);
    return std::uniform_int_distribution(0, 300)(random_);
  }

  std::mutex mutex_;
  std::mt19937 random_{std::random_device{}()};
  // Declared last so it is destroyed first. Its stop joins handlers that use `this`, mutex_ and
  // random_, which are still alive at that point.
  LocalSampleEndpoint local_{LocalSampleEndpoint::Routes::Own};  // stops (joining its handlers) first
};

struct PagesCase {
  const char* name;
  const char* keyWord;
  std::size_t panType;
  std::size_t pages;
  std::vector<std::string> starts;  // asked of the type, in order
  std::size_t lines;
};

class ExactPages : public SearchCommandTest, public ::testing::WithParamInterface<PagesCase> {};

// However the replies are timed, the type's pages are asked for once each: N, or up to the first that
// adds nothing.
TEST_P(ExactPages, UnderJitteryReplies) {
  const PagesCase& c = GetParam();
  JitteryEndpoint jittery;
  EXPECT_EQ(run(c.keyWord, c.panType, c.pages), 0) << err.str();
  // The requests are read from the jittery endpoint, not the fixture's, because that is the server
  // the command talked to.
  EXPECT_EQ(requestedStarts(VXEndpoints::engineIdentifierForPanType(c.panType), &jittery.local()), c.starts);
  EXPECT_EQ(lineCount(out.str()), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExactPages,
                         ::testing::Values(PagesCase{"ThreeOfManyPages", "下载", 0, 3, {"0", "10", "20"}, 30},
                                           PagesCase{"TwoPagesOfATypeOffScreen", "电影", 8, 2, {"0", "10"}, 13},
                                           PagesCase{"TheListEndsFirst", "下载", 0, 6, {"0", "10", "20", "30"}, 30}),
                         [](const ::testing::TestParamInfo<PagesCase>& item) { return std::string(item.param.name); });

struct EmptyCase {
  const char* name;
  std::size_t panType;
};

class AnEmptyResult : public SearchCommandTest, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(AnEmptyResult, PrintsTheToastOfItsPageOnStderrAndSucceeds) {
  // An empty result is not an error: exit 0, no rows, and the chosen page's toast as the only
  // stderr line, even with 3 pages asked.
  EXPECT_EQ(run("no such thing at all", GetParam().panType, 3), 0);
  EXPECT_EQ(out.str(), "");
  // The first type's page, searched on the way, has its own toast; only the
  // chosen type's prints.
  EXPECT_EQ(err.str(), "查无结果\n");
  EXPECT_EQ(VXFunction::shownToasts().back(), "查无结果");
  // The command's presenter goes with the run.
  showToast("later");
  EXPECT_EQ(err.str(), "查无结果\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, AnEmptyResult, ::testing::Values(EmptyCase{"FirstType", 0}, EmptyCase{"OtherType", 4}),
                         [](const ::testing::TestParamInfo<EmptyCase>& item) { return std::string(item.param.name); });

TEST_F(SearchCommandTest, AStoppedEndpointPrintsTheNetworkErrorAndExitsOne) {
  // With the server stopped, the first request fails: no rows, exit 1 and the network-error line.
  local.server().stop();
  EXPECT_EQ(run("电影", 0), 1);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "vexlo: search failed: 网络异常\n");
}

TEST_F(SearchCommandTest, AFailedFurtherPageKeepsTheRowsPrintedSoFarAndExitsOne) {
  LocalSampleEndpoint failing{LocalSampleEndpoint::Routes::Own};
  // Only the first page (start 0) succeeds, with a single hit whose title holds a tab and whose
  // content holds a newline. Every later page returns status 500.
  failing.server().server().Get("/uds/GwebSearch", [](const httplib::Request& request, httplib::Response& response) {
    if (request.get_param_value("start") != "0") {
      response.status = 500;
      return;
    }
    response.set_content(R"({"responseData":{"results":[{"titleNoFormatting":"a\tb","url":"u","content":"x\ny"}]}})",
                         "text/javascript");
  });
  // The second page fails, so the exit code is 1, yet the first page's row has already been
  // printed and stays on stdout.
  EXPECT_EQ(run("kw", 0, 3), 1);
  // Tabs and line breaks inside a field would break the line format.
  EXPECT_EQ(out.str(), "a b\tu\tx y\n");
  EXPECT_EQ(err.str(), "vexlo: search failed: 网络异常\n");
}

TEST_F(SearchCommandTest, AFailureOfTheFirstTypesPageDoesNotStopTheChosenType) {
  // Computed before `partly` exists, from the endpoint the core reaches at that moment.
  std::string expected = coreLines("电影", 3, 1);
  LocalSampleEndpoint partly{LocalSampleEndpoint::Routes::Own};
  const SampleEndpoint& sample = partly.sample();
  partly.server().server().Get(
      "/uds/GwebSearch", [&sample](const httplib::Request& request, httplib::Response& response) {
        std::string engine = request.get_param_value("cx");
        // Only type 0's engine fails. The command searches that type on its way to type 3, and the
        // error must not stop type 3 from being shown and printed.
        if (engine == VXEndpoints::engineIdentifierForPanType(0)) {
          response.status = 500;
          return;
        }
        auto start = SampleEndpoint::parseStart(request.get_param_value("start"));
        response.set_content(sample.searchReply(request.get_param_value("q"), start, engine).dump(), "text/javascript");
      });
  // The strip is tapped once the first page's error has gone.
  EXPECT_EQ(run("电影", 3), 0);
  EXPECT_EQ(out.str(), expected);
  EXPECT_EQ(err.str(), "");
}

TEST_F(SearchCommandTest, AMalformedReplyIsAFailureNotAnEmptyPage) {
  LocalSampleEndpoint broken{LocalSampleEndpoint::Routes::Own};
  // A reply with null responseData must count as a failure: exit 1, the network error, and no "no
  // results" toast.
  serve(broken, R"({"responseData":null,"responseStatus":403})");
  EXPECT_EQ(run("kw", 0), 1);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "vexlo: search failed: 网络异常\n");
  EXPECT_TRUE(VXFunction::shownToasts().empty());
}

// An endpoint that takes requests and answers none until released.
class HungEndpoint {
 public:
  HungEndpoint() {
    local_.server().server().Get("/uds/GwebSearch",
                                 [released = released_](const httplib::Request&, httplib::Response& response) {
                                   released.wait();
                                   response.set_content(R"({"responseData":{"results":[]}})", "text/javascript");
                                 });
  }
  ~HungEndpoint() { release(); }
  void release() {
    // set_value on a std::promise throws if called twice. The flag lets a test call release and
    // the destructor call it again.
    if (!releasedOnce_) release_.set_value();
    releasedOnce_ = true;
  }

 private:
  std::promise<void> release_;
  // Initialized from release_, which is declared and therefore built before it.
  std::shared_future<void> released_ = release_.get_future().share();
  bool releasedOnce_ = false;
  // Stops (joining its handlers) before the promise goes.
  LocalSampleEndpoint local_{LocalSampleEndpoint::Routes::Own};
};

TEST_F(SearchCommandTest, AHungEndpointEndsInTheRequestTimeoutAsANetworkError) {
  HungEndpoint hung;
  // A 0.5-second request timeout ends the hung request as a network error long before the
  // 10-second step wait runs out.
  EXPECT_EQ(run("kw", 0, 1, {0.5, 10}), 1);
  EXPECT_EQ(err.str(), "vexlo: search failed: 网络异常\n");
}

TEST_F(SearchCommandTest, AStepThatDoesNotComeEndsTheRunAndALateReplyTouchesNothing) {
  HungEndpoint hung;
  {
    // Both streams are destroyed when the block ends, so a reply arriving after run returns must
    // not write to them.
    auto lateOut = std::make_unique<std::ostringstream>(), lateErr = std::make_unique<std::ostringstream>();
    // Here the request timeout (30) is longer than the step wait (3), so the step wait ends the
    // run first, with its own message.
    EXPECT_EQ(SearchCommand({"kw", 0, 1, std::nullopt}, {30, 3}).run(*lateOut, *lateErr), 1);
    EXPECT_EQ(lateOut->str(), "");
    EXPECT_EQ(lateErr->str(), "vexlo: no answer for the page within 3 seconds\n");
  }
  hung.release();
  // The empty page still reaches the screen, which shows its toast.
  EXPECT_TRUE(RunLoop::main().runUntil([] { return !VXFunction::shownToasts().empty(); }, 10));
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "");
}

TEST_F(SearchCommandTest, TheShotIsThePictureOfTheScreenAtTheEnd) {
  shot = home() + "/screen.png";
  EXPECT_EQ(run("电影", 8), 0);
  ASSERT_TRUE(std::filesystem::exists(*shot));
  auto* picture = cairo_image_surface_create_from_png(shot->c_str());
  EXPECT_EQ(cairo_surface_status(picture), CAIRO_STATUS_SUCCESS);
  // The picture is 640 by 1136 pixels.
  EXPECT_EQ(cairo_image_surface_get_width(picture), 640);
  EXPECT_EQ(cairo_image_surface_get_height(picture), 1136);
  cairo_surface_destroy(picture);
}

TEST_F(SearchCommandTest, AShotThatCannotBeWrittenIsAFailureAfterTheRows) {
  // The shot's directory does not exist. The rows are still printed first, then the write fails,
  // with exit 1.
  shot = home() + "/no such directory/screen.png";
  EXPECT_EQ(run("电影", 0), 1);
  EXPECT_EQ(lineCount(out.str()), 10u);
  EXPECT_EQ(err.str(), "vexlo: cannot write the screen to " + *shot + "\n");
}

struct ControlCase {
  const char* name;
  std::string title;
  std::string url;
  std::string content;
  std::string line;
};

class ControlCharacters : public SearchCommandTest, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(ControlCharacters, PrintAsSpacesInEachField) {
  LocalSampleEndpoint hostile{LocalSampleEndpoint::Routes::Own};
  nlohmann::json hit{{"titleNoFormatting", GetParam().title}, {"url", GetParam().url}, {"content", GetParam().content}};
  serve(hostile, nlohmann::json{{"responseData", {{"results", {hit}}}}}.dump());
  EXPECT_EQ(run("kw", 0), 0);
  EXPECT_EQ(out.str(), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ControlCharacters,
    ::testing::Values(
        ControlCase{"InTheTitle", "a\0b\x1b[2Jc\a\x7f\u009b\u0085d"s, "u", "c", "a b [2Jc    d\tu\tc\n"},
        ControlCase{"InTheURL", "t", "http://x/%00%1B%07%7F%C2%9B%C2%80%0D%0A%09y", "c", "t\thttp://x/         y\tc\n"},
        ControlCase{"InTheDescription", "t", "u", "x\0y\x1fz\u0080\u009f<b>\x01</b>\r"s, "t\tu\tx y z    \n"},
        ControlCase{"NeighboursOfTheControlsStay", "é\u00a0\u0100~", "%C2%A0%C4%80", "\u00a0 \u2028",
                    "é\u00a0\u0100~\t\u00a0\u0100\t\u00a0 \u2028\n"}),
    [](const ::testing::TestParamInfo<ControlCase>& item) { return std::string(item.param.name); });

}  // namespace
