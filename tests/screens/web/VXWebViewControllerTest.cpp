/*
 * Tests VXWebViewController pushed onto a navigation controller in a key window and loading pages
 * from a loopback HTTP server. It covers the title and share button, the user agent on requests,
 * the loading and error overlays, the refusal to show local files, the share sheet's entries,
 * analytics events and the banner. Addresses naming the share host take a background-fetch path
 * whose errors let touches through; other loads go through the web view and block touches while an
 * error shows. The /held route waits on heldGate, so a test can keep a load in flight, and
 * TearDown opens the gate before it stops the server.
 */
#include "screens/web/VXWebViewController.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <latch>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/UIPasteboard.h"
#include "platform/foundation/WorkerPool.h"
#include "platform/network/HTTPTransport.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/SharingClient.h"
#include "platform/services/StatusOverlay.h"
#include "platform/services/UIWebView.h"
#include "platform/uikit/controllers/UIBarButtonItem.h"
#include "platform/uikit/controls/UIButton.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/rendering/ViewRenderer.h"
#include "platform/uikit/views/UIApplication.h"
#include "platform/uikit/views/UIWindow.h"
#include "screens/common/VXAdsController.h"
#include "tests/support/AnalyticsRecordProbe.h"
#include "tests/support/BannerProbe.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/ReplyGate.h"
#include "tests/support/ScreenWindow.h"
#include "tests/support/ShownSheet.h"
#include "tests/support/TestNames.h"
#include "tests/support/UIDriver.h"
#include "toolkit/controllers/VXNavigationController.h"

namespace {

using Call = StatusOverlay::Call;
using Kind = StatusOverlay::Call::Kind;
using Mask = StatusOverlayMaskType;

// The overlay calls a page is expected to make: a loading status and a network error, both with a
// black mask that blocks touches, the same error with no mask, and a dismissal with no text.
const Call kLoadingShown{Kind::ShowStatus, "正在加载", Mask::Black};
const Call kBlockingError{Kind::ShowError, "网络异常", Mask::Black};
const Call kPassingError{Kind::ShowError, "网络异常", Mask::None};
const Call kDismissed{Kind::Dismiss, std::nullopt, Mask::None};

}  // namespace

// Lets gtest print a call as its kind number, its text or "-", and its mask number.
void PrintTo(const StatusOverlay::Call& call, std::ostream* out) {
  *out << "{" << static_cast<int>(call.kind) << " " << call.text.value_or("-") << " " << static_cast<int>(call.mask)
       << "}";
}

namespace {

const std::string kPageHTML = "<title>Shared files</title><p>Found on a public cloud drive.</p>";

class VXWebViewControllerTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // Closed before each test, so /held replies wait until the test opens the gate.
    heldGate.close();
    server.server().Get("/page", [](const httplib::Request&, httplib::Response& reply) {
      reply.set_content(kPageHTML, "text/html; charset=utf-8");
    });
    server.server().Get("/missing", [](const httplib::Request&, httplib::Response& reply) { reply.status = 404; });
    // Blocks the server's handler thread at the gate, then fails with status 500.
    server.server().Get("/held", [this](const httplib::Request&, httplib::Response& reply) {
      heldGate.wait();
      reply.status = 500;
    });
    // A Latin-1 byte with no charset given, so the body is not valid UTF-8.
    server.server().Get("/latin1", [](const httplib::Request&, httplib::Response& reply) {
      reply.set_content("<p>caf\xe9</p>", "text/html");
    });
  }

  void TearDown() override {
    // Releases any /held handler still waiting before the server stops.
    heldGate.open();
    server.stop();
    PlatformTest::TearDown();
  }

  // The screen size is set first, so the window and the pages laid out in it use that size; a
  // plain controller is the root, so every pushed page has a back button to leave by.
  void makeWindow(CGFloat width = 320, CGFloat height = 568) {
    UIScreen::mainScreen().setBoundsForTesting(CGRectMake(0, 0, width, height));
    auto home = make<UIViewController>(&UIViewController::init);
    navigation = make<VXNavigationController>(&VXNavigationController::initWithRootViewController, home);
    window = makeKeyScreenWindow(navigation);
    // Lets the window's first layout and appearance run before anything is pushed.
    driver.runPendingWork();
  }

  // Makes the window on first use; a null url or title is passed through to the page unchanged.
  std::shared_ptr<VXWebViewController> push(const std::optional<std::string>& url,
                                            const std::optional<std::string>& title = "Shared files",
                                            bool isLocationFile = false) {
    if (!window) makeWindow();
    auto page = make<VXWebViewController>(&VXWebViewController::init);
    page->setWebURL(url);
    page->setContentString(title);
    page->setIsLocationFile(isLocationFile);
    // Pushed without animation, and pending work is run so the page has appeared and started
    // loading by the time this returns.
    navigation->pushViewController(page, false);
    driver.runPendingWork();
    return page;
  }

  bool loadEnded(const std::shared_ptr<VXWebViewController>& page) {
    // Done once the web view has stopped and the overlay has recorded more than the loading call,
    // that is, a dismissal or an error.
    return runUntil([&] { return !page->webView()->isLoading() && StatusOverlay::calls().size() > 1; });
  }

  static std::shared_ptr<UIButton> shareButton(const std::shared_ptr<VXWebViewController>& page) {
    auto item = page->navigationItem()->rightBarButtonItem();
    // Null when there is no right item or its custom view is not a button.
    return item ? std::dynamic_pointer_cast<UIButton>(item->customView()) : nullptr;
  }

  // The share sheet, opened with the share button.
  ShownSheet openSheet(const std::shared_ptr<VXWebViewController>& page) {
    EXPECT_TRUE(driver.tapView(shareButton(page)));
    // One second for the sheet's presentation to finish before it is read.
    driver.advance(1);
    return ShownSheet::read();
  }

  // Opens the sheet and taps the entry with this caption; false without one.
  bool tapEntry(const std::shared_ptr<VXWebViewController>& page, const std::string& caption) {
    return driver.tapView(openSheet(page).button(caption));
  }

  // Returns once every task queued on the global queue before the call has
  // ended and what it posted to the main queue has run: one task per worker
  // waits at a latch, so all of them start only after the earlier tasks.
  void drainGlobalQueue() {
    unsigned workers = WorkerPool::shared().threadCount();
    auto latch = std::make_shared<std::latch>(workers);
    auto passed = std::make_shared<std::atomic<unsigned>>(0);
    for (unsigned i = 0; i < workers; ++i) {
      dispatch_async(dispatch_get_global_queue(0, 0), [latch, passed] {
        latch->arrive_and_wait();
        // Each released task posts one increment to the main queue behind whatever the earlier
        // tasks posted there.
        dispatch_async(dispatch_get_main_queue(), [passed] { ++*passed; });
      });
    }
    ASSERT_TRUE(runUntil([&] { return *passed == workers; }));
  }

  // Writes `name` into a bundle of its own under the home, beside links to
  // the real bundle's files, and points the main bundle there; gives the
  // file's path.
  std::string bundleFile(const std::string& name, const std::string& content) {
    std::string bundle = home() + "/bundle";
    // create_directories returns true only when it made the folder, so the links are made once per
    // test and later calls only replace the named file.
    if (std::filesystem::create_directories(bundle)) {
      for (const auto& entry : std::filesystem::directory_iterator(NSBundle::mainBundle().resourcePath()))
        std::filesystem::create_symlink(entry.path(), bundle + "/" + entry.path().filename().string());
    }
    // Removes any link or earlier file with this name first, so the write creates a new file
    // instead of going through a symlink into the real bundle.
    std::filesystem::remove(bundle + "/" + name);
    std::ofstream(bundle + "/" + name) << content;
    NSBundle::mainBundle().setResourcePathForTesting(bundle);
    return bundle + "/" + name;
  }

  ReplyGate heldGate;  // /held replies once it opens
  LoopbackServer server;
  std::shared_ptr<UIWindow> window;
  std::shared_ptr<VXNavigationController> navigation;
  UIDriver driver;
};

TEST_F(VXWebViewControllerTest, TheDisclaimerLoadsItsFileWithTheAgentAndNoTitleOrShareButton) {
  std::string path = bundleFile("disclaimer.html", "<title>Disclaimer</title><p>Links come from public drives.</p>");
  std::vector<std::string> logged;
  NSLogSetSink([&](const std::string& entry) { logged.push_back(entry); });

  // The disclaimer case: a file URL, no title, and isLocationFile set to true.
  auto page = push(NSURL::fileURLWithPath(path)->absoluteString(), std::nullopt, true);

  EXPECT_FALSE(page->navigationItem()->rightBarButtonItem());
  EXPECT_FALSE(page->navigationItem()->title());
  auto web = page->webView();
  ASSERT_TRUE(web->request());
  // The request keeps the page's address exactly as given.
  EXPECT_EQ(web->request()->URL()->absoluteString(), page->webURL());
  EXPECT_EQ(web->request()->valueForHTTPHeaderField("User-Agent"), VXWebViewController::kUserAgent);
  EXPECT_FALSE(web->scalesPageToFit());
  ASSERT_TRUE(loadEnded(page));
  EXPECT_EQ(web->page().title(), "Disclaimer");
  // A plain loading display followed by a dismissal, with no error.
  EXPECT_EQ(StatusOverlay::calls(), (std::vector<Call>{kLoadingShown, kDismissed}));
  // The agent is logged as "UserAgent = " followed by the agent text.
  EXPECT_NE(std::find(logged.begin(), logged.end(), std::string("UserAgent = ") + VXWebViewController::kUserAgent),
            logged.end());
}

TEST_F(VXWebViewControllerTest, ASearchHitHasItsTitleAndTheShareButton) {
  // A title with a space and a percent sign, which must be shown as it is.
  auto page = push(server.url("/page"), "合集 100%");
  EXPECT_EQ(page->navigationItem()->title(), "合集 100%");
  auto button = shareButton(page);
  ASSERT_TRUE(button);
  EXPECT_EQ(button->titleForState(UIControlStateNormal), "分享资源");
  ASSERT_TRUE(loadEnded(page));
  EXPECT_EQ(page->webView()->page().title(), "Shared files");
  // A single request reaches the server, and it carries the agent.
  ASSERT_EQ(server.requestCount(), 1u);
  EXPECT_EQ(server.requests()[0].headers.find("User-Agent")->second, VXWebViewController::kUserAgent);
}

struct AddressCase {
  std::string target;  // path and query on the loopback server
  bool background;
};

// Fetch failures of the background path let touches through; failures of the
// web view's own load block them while the error shows.
const AddressCase kAddresses[] = {
    {"/missing?from=pan.baidu.com", true},
    {"/missing/pan.baidu.com/s/1x", true},
    {"/missing?from=pan.baidu.co", false},
    {"/missing?from=PAN.BAIDU.COM", false},
};

class AddressTest : public VXWebViewControllerTest, public ::testing::WithParamInterface<AddressCase> {};

// The host text must appear in exact lowercase form anywhere in the address; a shorter host or an
// upper-case one stays on the web view's path.
TEST_P(AddressTest, TheBaiduHostAnywhereInTheAddressTakesTheBackgroundPath) {
  auto page = push(server.url(GetParam().target));
  ASSERT_TRUE(loadEnded(page));
  EXPECT_EQ(StatusOverlay::calls(),
            (std::vector<Call>{kLoadingShown, GetParam().background ? kPassingError : kBlockingError}));
  EXPECT_EQ(StatusOverlay::sharedInstance()->blocksTouches(), !GetParam().background);
  // A tap on the share button reaches it only when the error lets it through.
  driver.tapView(shareButton(page));
  driver.advance(0.5);
  // The sheet has entries only if the tap got past the error overlay.
  EXPECT_EQ(!ShownSheet::read().entries.empty(), GetParam().background);
}

INSTANTIATE_TEST_SUITE_P(Addresses, AddressTest, ::testing::ValuesIn(kAddresses));

TEST_F(VXWebViewControllerTest, ABaiduSharePageFetchedInTheBackgroundIsShownWithItsAddressAsBase) {
  std::string url = server.url("/page?share=pan.baidu.com");
  auto page = push(url);
  // Waits for exactly two calls, loading then dismissal; a page fetched in the background shows
  // without an error.
  ASSERT_TRUE(runUntil([&] { return StatusOverlay::calls().size() == 2; }));
  EXPECT_EQ(StatusOverlay::calls(), (std::vector<Call>{kLoadingShown, kDismissed}));
  EXPECT_EQ(page->webView()->page().title(), "Shared files");
  // The web view's request shows the fetched page's own address, which serves as its base.
  EXPECT_EQ(page->webView()->request()->URL()->absoluteString(), url);
  // Fetched once, in the background and with the agent; the web view does not fetch it a second
  // time.
  ASSERT_EQ(server.requestCount(), 1u);
  EXPECT_EQ(server.requests()[0].headers.find("User-Agent")->second, VXWebViewController::kUserAgent);
}

struct FailureCase {
  std::string name;
  std::optional<std::string> target;  // none: an absent address
  std::string followed;               // a link the web view follows while the page loads
  std::vector<Call> calls;
};

// Expected overlay calls for each failure: failures of the web view's own load block touches,
// while background failures and addresses that cannot start a load let them through; an absent or
// invalid address shows no loading display first.
const FailureCase kFailures[] = {
    {"own address not found", "/missing", "", {kLoadingShown, kBlockingError}},
    {"nothing listening", "closed", "", {kLoadingShown, kBlockingError}},
    {"a followed link fails while loading", "/held", "/missing", {kLoadingShown, kBlockingError}},
    {"background fetch fails", "/missing?pan.baidu.com", "", {kLoadingShown, kPassingError}},
    {"background page not UTF-8", "/latin1?pan.baidu.com", "", {kLoadingShown, kPassingError}},
    {"absent address", std::nullopt, "", {kPassingError}},
    {"invalid address", "http://a b/##", "", {kPassingError}},
};

class FailureTest : public VXWebViewControllerTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailureTest, AFailureNeverLeavesTheLoadingDisplayUp) {
  const auto& failure = GetParam();
  std::optional<std::string> url = failure.target;
  // "closed" names a loopback port with nothing listening, a leading "/" means a path on the test
  // server, and anything else is used as written.
  if (url == "closed") {
    url = "http://127.0.0.1:" + std::to_string(closedLoopbackPort()) + "/page";
  } else if (url && url->starts_with("/")) {
    url = server.url(*url);
  }
  auto page = push(url);
  if (!failure.followed.empty()) {
    // The held page's request has reached the server before a second link is loaded over it.
    ASSERT_TRUE(runUntil([&] { return server.requestCount() == 1; }));
    page->webView()->loadRequest(NSURLRequest::requestWithURL(NSURL::URLWithString(server.url(failure.followed))));
  }
  // Waits for as many calls as expected, then runs pending work so that any extra late call would
  // show up in the comparison.
  ASSERT_TRUE(runUntil([&] { return StatusOverlay::calls().size() == failure.calls.size(); }));
  driver.runPendingWork();
  EXPECT_EQ(StatusOverlay::calls(), failure.calls);
  // Once the error's display time has passed, no overlay is left up.
  driver.advance(StatusOverlay::kErrorDuration);
  EXPECT_FALSE(StatusOverlay::isVisible());
  // The user can leave the page.
  EXPECT_TRUE(driver.tapBackButton());
  // One second for the pop animation.
  driver.advance(1);
  EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Failures, FailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& testCase) { return testNameOf(testCase.param.name); });

struct LateFailureCase {
  std::string name;
  std::string failing;  // the server path that fails once the page has loaded
  std::vector<Call> calls;
};

// The page's own address answers once, then fails.
const LateFailureCase kLateFailures[] = {
    {"another address", "/missing", {kLoadingShown, kDismissed}},
    {"the page's own address", "/once", {kLoadingShown, kDismissed, kBlockingError}},
};

class LateFailureTest : public VXWebViewControllerTest, public ::testing::WithParamInterface<LateFailureCase> {};

TEST_P(LateFailureTest, OnceTheLoadingDisplayIsGoneOnlyTheOwnAddressFailingShowsTheError) {
  // Answers with the page the first time and with 404 after that; the counter lives in the handler
  // and is atomic because the server runs handlers on its own threads.
  server.server().Get(
      "/once", [served = std::make_shared<std::atomic<int>>(0)](const httplib::Request&, httplib::Response& reply) {
        if ((*served)++ == 0) {
          reply.set_content(kPageHTML, "text/html; charset=utf-8");
        } else {
          reply.status = 404;
        }
      });
  auto page = push(server.url("/once"));
  ASSERT_TRUE(loadEnded(page));
  // Loads a second address into the page that has already loaded.
  page->webView()->loadRequest(NSURLRequest::requestWithURL(NSURL::URLWithString(server.url(GetParam().failing))));
  // Two requests in all: the page itself, then the failing one.
  ASSERT_TRUE(runUntil([&] { return server.requestCount() == 2 && !page->webView()->isLoading(); }));
  driver.runPendingWork();
  EXPECT_EQ(StatusOverlay::calls(), GetParam().calls);
  // Touches are blocked only when the last call is the blocking error.
  EXPECT_EQ(StatusOverlay::sharedInstance()->blocksTouches(), GetParam().calls.back() == kBlockingError);
}

INSTANTIATE_TEST_SUITE_P(LateFailures, LateFailureTest, ::testing::ValuesIn(kLateFailures),
                         [](const auto& testCase) { return testNameOf(testCase.param.name); });

struct LocalFileCase {
  std::string name;
  std::string address;  // "secret" and "bundle" name the files below, "redirect" a server path to the secret
  bool isLocationFile;
};

const LocalFileCase kLocalFiles[] = {
    {"a hit's own file address", "secret", false},
    {"a file address naming the share host", "secret?pan.baidu.com", false},
    {"a bundle file in a hit", "bundle", false},
    {"a redirect to a file", "redirect", false},
    {"a redirect to a file on the share host", "redirect?pan.baidu.com", false},
    {"the disclaimer page pointed outside the bundle", "secret", true},
};

class LocalFileTest : public VXWebViewControllerTest, public ::testing::WithParamInterface<LocalFileCase> {};

// Such a page fails as a failed load of the page's own address, and nothing
// of the file is shown.
TEST_P(LocalFileTest, ALocalFileIsNeverShown) {
  // One file outside the bundle and one inside it, both with content that must never appear on the
  // page.
  std::string secret = home() + "/id_rsa";
  std::ofstream(secret) << "<p>PRIVATE KEY</p>";
  std::string inBundle = bundleFile("about.html", "<p>PRIVATE KEY</p>");
  // The server redirects to the outside file's URL.
  server.server().Get("/redirect", [secret](const httplib::Request&, httplib::Response& reply) {
    reply.set_redirect(NSURL::fileURLWithPath(secret)->absoluteString());
  });
  std::string address = GetParam().address;
  // Splits at the first '?' and keeps the '?' with the query, so "secret?pan.baidu.com" gives the
  // target "secret" and the query "?pan.baidu.com".
  std::string query = address.find('?') == std::string::npos ? "" : address.substr(address.find('?'));
  std::string target = address.substr(0, address.find('?'));
  // Any address other than "redirect" or "bundle" means the outside file.
  std::string url = target == "redirect" ? server.url("/redirect")
                    : target == "bundle" ? NSURL::fileURLWithPath(inBundle)->absoluteString()
                                         : NSURL::fileURLWithPath(secret)->absoluteString();
  auto page = push(url + query, "Shared files", GetParam().isLocationFile);
  ASSERT_TRUE(runUntil([&] { return StatusOverlay::calls().size() == 2; }));
  driver.runPendingWork();
  // Only a redirect from an address with a query takes the background path, whose error lets
  // touches through; a file address with the host in its query still fails as a blocking load.
  bool background = target == "redirect" && !query.empty();
  EXPECT_EQ(StatusOverlay::calls(), (std::vector<Call>{kLoadingShown, background ? kPassingError : kBlockingError}));
  // The web view's page has no blocks, so nothing of the file was rendered.
  EXPECT_TRUE(page->webView()->page().blocks().empty());
}

INSTANTIATE_TEST_SUITE_P(LocalFiles, LocalFileTest, ::testing::ValuesIn(kLocalFiles),
                         [](const auto& testCase) { return testNameOf(testCase.param.name); });

struct InstallCase {
  bool weChat;
  bool qq;
  std::vector<std::optional<std::string>> titles;
};

// The first two entries are present in every case; each installed sharing app adds its own entries
// after them, with WeChat's two coming before QQ's.
const InstallCase kInstalls[] = {
    {false, false, {"Safari打开", "复制链接"}},
    {true, false, {"Safari打开", "复制链接", "微信好友", "朋友圈"}},
    {false, true, {"Safari打开", "复制链接", "QQ/Qzone"}},
    {true, true, {"Safari打开", "复制链接", "微信好友", "朋友圈", "QQ/Qzone"}},
};

class InstallTest : public VXWebViewControllerTest, public ::testing::WithParamInterface<InstallCase> {};

TEST_P(InstallTest, TheSheetOffersTheInstalledApps) {
  setShareAppsInstalled(GetParam().weChat, GetParam().qq);
  auto page = push(server.url("/page"));
  ASSERT_TRUE(loadEnded(page));
  EXPECT_EQ(openSheet(page).captions(), GetParam().titles);
}

INSTANTIATE_TEST_SUITE_P(Installs, InstallTest, ::testing::ValuesIn(kInstalls));

TEST_F(VXWebViewControllerTest, SafariOpensTheAddress) {
  std::string url = server.url("/page?q=a&b=%E7%9B%98");
  auto page = push(url);
  ASSERT_TRUE(loadEnded(page));
  ASSERT_TRUE(tapEntry(page, "Safari打开"));
  // The exact address, including its query and percent escapes, is opened once.
  EXPECT_EQ(UIApplication::sharedApplication()->openedURLs(), std::vector<std::string>{url});
  // Opening the address in the browser records no analytics event.
  EXPECT_TRUE(analyticsEvents().empty());
}

TEST_F(VXWebViewControllerTest, CopyingRecordsTheEventBeforeTheLinkReachesThePasteboard) {
  auto page = push(server.url("/page"));
  ASSERT_TRUE(loadEnded(page));
  // Counts pasteboard writes at each analytics record; a count of 0 at the only record shows that
  // the event came before the write.
  auto writesAtRecord = countAtEachAnalyticsRecord([] { return UIPasteboard::generalPasteboard().writes().size(); });
  ASSERT_TRUE(tapEntry(page, "复制链接"));
  EXPECT_EQ(analyticsEvents(), std::vector<std::string>{"02-03"});
  EXPECT_EQ(*writesAtRecord, std::vector<std::size_t>{0});
  // A single write, holding the page's own address.
  EXPECT_EQ(UIPasteboard::generalPasteboard().writes(), std::vector<std::optional<std::string>>{page->webURL()});
  EXPECT_TRUE(UIApplication::sharedApplication()->openedURLs().empty());
}

struct ShareCase {
  std::string title;
  SharePlatform platform;
};

const ShareCase kShareEntries[] = {
    {"微信好友", SharePlatform::WeChatFriend},
    {"朋友圈", SharePlatform::WeChatMoments},
    {"QQ/Qzone", SharePlatform::QQ},
};

class ShareEntryTest : public VXWebViewControllerTest, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(ShareEntryTest, AnEntrySharesTheLinkAndTitleToItsPlatform) {
  setShareAppsInstalled(true, true);
  auto page = push(server.url("/page"), "盘 合集");
  ASSERT_TRUE(loadEnded(page));
  ASSERT_TRUE(tapEntry(page, GetParam().title));
  // One share, to the entry's platform, with the page's address and its title as content.
  ASSERT_EQ(SharingClient::shares().size(), 1u);
  const auto& share = SharingClient::shares()[0];
  EXPECT_EQ(share.platform, GetParam().platform);
  EXPECT_EQ(share.content->url, page->webURL());
  EXPECT_EQ(share.content->content, "盘 合集");
  auto recorded = analyticsEvents();
  ASSERT_FALSE(recorded.empty());
  // The share records "02-01" first and never records the copy event.
  EXPECT_EQ(recorded.front(), "02-01");
  EXPECT_EQ(std::count(recorded.begin(), recorded.end(), "02-03"), 0);
}

INSTANTIATE_TEST_SUITE_P(Entries, ShareEntryTest, ::testing::ValuesIn(kShareEntries));

TEST_F(VXWebViewControllerTest, LeavingWhileLoadingEndsTheLoadingDisplay) {
  auto page = push(server.url("/held"));
  // The held request is in flight before the pop.
  ASSERT_TRUE(runUntil([&] { return server.requestCount() == 1; }));
  navigation->popViewControllerAnimated(true);
  driver.advance(1);
  EXPECT_EQ(navigation->viewControllers().size(), 1u);
  // Leaving ends the display with a dismissal and shows no error.
  EXPECT_EQ(StatusOverlay::calls(), (std::vector<Call>{kLoadingShown, kDismissed}));
  EXPECT_FALSE(StatusOverlay::isVisible());
}

TEST_F(VXWebViewControllerTest, ALateBackgroundResultAfterThePageWasPoppedIsDropped) {
  // The reply is held until the page has left the stack; the test keeps the
  // page alive, so only the stack tells the late result to stay away.
  auto page = push(server.url("/held?pan.baidu.com"));
  // The background fetch has started before the page leaves.
  ASSERT_TRUE(runUntil([&] { return server.requestCount() == 1; }));
  navigation->popViewControllerAnimated(false);
  driver.runPendingWork();
  // Taken after the pop, while the test's own pointer still holds the page.
  std::weak_ptr<VXWebViewController> popped = page;
  // Releases the held 500 reply; drainGlobalQueue then waits until the background task and what it
  // posted to the main queue have run.
  heldGate.open();
  drainGlobalQueue();
  EXPECT_EQ(StatusOverlay::calls(), (std::vector<Call>{kLoadingShown, kDismissed}));
  // The dropped result loaded nothing into the web view.
  EXPECT_FALSE(page->webView()->request());
  page.reset();
  EXPECT_TRUE(popped.expired()) << "the background work does not keep the page";
}

// Leaving a share page that never answers frees its transfer at once, so
// hanging pages hold neither connections nor workers, and the next page
// shows without waiting for them.
TEST_F(VXWebViewControllerTest, HangingSharePagesLeftByTheUserFreeTheirTransfers) {
  std::size_t transfersBefore = HTTPTransport::shared().transferCount();
  // One more page than there are workers, so if each hanging fetch kept a worker, the last page
  // could not start.
  unsigned hanging = WorkerPool::shared().threadCount() + 1;
  for (unsigned i = 0; i < hanging; ++i) {
    push(server.url("/held?pan.baidu.com&page=" + std::to_string(i)));
    ASSERT_TRUE(runUntil([&] { return server.requestCount() == i + 1; }));
    // Each page holds exactly one transfer while it is shown, and that transfer is gone one second
    // after the pop.
    EXPECT_EQ(HTTPTransport::shared().transferCount(), transfersBefore + 1);
    navigation->popViewControllerAnimated(true);
    driver.advance(1);
    EXPECT_EQ(HTTPTransport::shared().transferCount(), transfersBefore) << "page " << i;
  }
  auto page = push(server.url("/page?share=pan.baidu.com"));
  // Well within the held replies' bound: waiting for them would fail this.
  ASSERT_TRUE(runUntil([&] { return !page->webView()->page().blocks().empty(); }, 5));
  // The shown page is the new one, not one of the hanging pages.
  EXPECT_EQ(page->webView()->request()->URL()->absoluteString(), server.url("/page?share=pan.baidu.com"));
}

struct BannerCase {
  CGFloat height;
  std::size_t bannersOnPage;
  std::size_t bannersAfterPop;
  std::vector<std::size_t> bannersAtPageRecords;  // when "资源页" begins and ends
};

// The banner goes before the page begins and is back before it ends.
const BannerCase kBanners[] = {{480, 1, 1, {1, 1}}, {568, 0, 1, {0, 1}}};

class BannerTest : public VXWebViewControllerTest, public ::testing::WithParamInterface<BannerCase> {};

// On a 480-point screen the banner stays through the page; at 568 it is removed while the page
// shows and a new one is made after the pop.
TEST_P(BannerTest, ThePageTakesTheBannerAwayExceptOnA480PointScreen) {
  makeWindow(320, GetParam().height);
  // A banner is up before the page is pushed.
  VXAdsController::showAdsBanner();
  auto first = VXAdsController::shareController()->bannerView();
  // Counts the banners on the window at each analytics record, so the page's begin and end records
  // can be checked against the banner.
  auto bannersAtRecord = countAtEachAnalyticsRecord([this] { return bannersOn(window).size(); });
  auto page = push(server.url("/page"));
  EXPECT_EQ(bannersOn(window).size(), GetParam().bannersOnPage);
  navigation->popViewControllerAnimated(false);
  driver.runPendingWork();
  EXPECT_EQ(bannersOn(window).size(), GetParam().bannersAfterPop);
  // The same banner object survives only on the 480-point screen.
  EXPECT_EQ(VXAdsController::shareController()->bannerView() == first, GetParam().height == 480)
      << "a removed banner is made anew";
  EXPECT_EQ(analyticsPageCalls(), (std::vector<AnalyticsClient::Call>{{AnalyticsClient::Kind::BeginPage, "资源页"},
                                                                      {AnalyticsClient::Kind::EndPage, "资源页"}}));
  std::vector<std::size_t> atPageRecords;
  const auto& calls = AnalyticsClient::calls();
  // One count per analytics call, so index i pairs each call with the banner count at that moment.
  ASSERT_EQ(bannersAtRecord->size(), calls.size());
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].text == "资源页") atPageRecords.push_back((*bannersAtRecord)[i]);
  }
  EXPECT_EQ(atPageRecords, GetParam().bannersAtPageRecords);
}

INSTANTIATE_TEST_SUITE_P(Screens, BannerTest, ::testing::ValuesIn(kBanners));

TEST_F(VXWebViewControllerTest, ThePageWithItsShareSheetOpenLooksRight) {
  setShareAppsInstalled(true, true);
  server.server().Get("/notes", [](const httplib::Request&, httplib::Response& reply) {
    reply.set_content(
        "<title>Shared files</title><h2>Course notes</h2>"
        "<p>Everything listed here was found on public cloud drives.</p>"
        "<ul><li>Lecture 1.pdf</li><li>Lecture 2.pdf</li></ul>",
        "text/html; charset=utf-8");
  });
  auto page = push(server.url("/notes"), "Course notes");
  ASSERT_TRUE(loadEnded(page));
  // All five entries are offered, since both sharing apps are installed.
  ASSERT_EQ(openSheet(page).entries.size(), 5u);
  // Renders the screen with the sheet open and compares it with the stored reference image of this
  // name.
  auto screen = ViewRenderer::renderScreen(1);
  ASSERT_TRUE(screen);
  EXPECT_TRUE(GoldenImage::matches(screen.get(), "web-page-share-sheet"));
}

}  // namespace
