/*
 * Checks UIWebView loading from a loopback HTTP server, from HTML strings and from files in a test
 * bundle. Each test loads through the view and turns the main run loop until RecordingDelegate has
 * heard the load end. It then compares the delegate's reports and URLs, what the server received,
 * the parsed page, the shown text and links, or drawn pixels. Parameterized suites cover failure
 * codes, refused file addresses, text and link layout, underlines and link taps. The other tests
 * cover a late reply from an older load, cancelling, stopping early, hostile pages, scrolling and
 * stored pictures.
 */
#include "platform/services/UIWebView.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <future>
#include <string>
#include <vector>

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSMutableURLRequest.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/network/HTTPTransport.h"
#include "platform/uikit/drawing/CairoContext.h"
#include "platform/uikit/drawing/CairoHandle.h"
#include "platform/uikit/rendering/ViewRenderer.h"
#include "platform/uikit/text/NSMutableAttributedString.h"
#include "platform/uikit/text/TextLayout.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/PixelProbe.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/ScreenWindow.h"
#include "tests/support/UIDriver.h"

namespace {

// Writes down each report as "start", "finish" or "fail <code>", with the
// current request's URL at that moment.
class RecordingDelegate : public UIWebViewDelegate {
 public:
  void webViewDidStartLoad(const std::shared_ptr<UIWebView>& webView) override { record(webView, "start"); }
  void webViewDidFinishLoad(const std::shared_ptr<UIWebView>& webView) override { record(webView, "finish"); }
  void didFailLoadWithError(const std::shared_ptr<UIWebView>& webView, const NSError& error) override {
    // Every failure must come in the URL error domain, and its code goes into the event text.
    EXPECT_EQ(error.domain, NSURLErrorDomain);
    record(webView, "fail " + std::to_string(error.code));
  }

  // True once the last report is a finish or a failure. False with no reports, or while only a
  // start has come.
  bool ended() const { return !events.empty() && events.back() != "start"; }

  std::vector<std::string> events;
  std::vector<std::string> urls;
  bool allOnMainThread = true;
  bool loadingWhenReported = false;

 private:
  // Keeps the request URL as the view holds it at report time, or "(none)". allOnMainThread stays
  // false from the first report made off the main thread. loadingWhenReported stays true once any
  // finish or failure sees isLoading still set.
  void record(const std::shared_ptr<UIWebView>& webView, const std::string& event) {
    events.push_back(event);
    auto url = webView->request() ? webView->request()->URL() : nullptr;
    urls.push_back(url ? url->absoluteString() : "(none)");
    allOnMainThread = allOnMainThread && RunLoop::main().isMainThread();
    loadingWhenReported = loadingWhenReported || (event != "start" && webView->isLoading());
  }
};

// Gives "(none)" for a header the request lacked, so its absence shows up as a value in the
// comparison.
std::string headerValue(const httplib::Headers& headers, const std::string& name) {
  auto found = headers.find(name);
  return found == headers.end() ? "(none)" : found->second;
}

// A title and two paragraphs: once parsed, the title is "Shared files" and there are two blocks.
const char* const kPage =
    "<html><head><title>Shared files</title></head><body>"
    "<p>Everything here was found on a public cloud drive.</p>"
    "<p>Links can stop working at any time.</p></body></html>";

class UIWebViewTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    webView = make<UIWebView>(&UIWebView::initWithFrame, CGRectMake(0, 0, 320, 568));
    webView->setDelegate(delegate);
    server.server().Get("/page", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(kPage, "text/html; charset=utf-8");
    });
    server.server().Get("/missing", [](const httplib::Request&, httplib::Response& response) {
      response.status = 404;
      response.set_content("<title>Not found</title>", "text/html");
    });
    // Replies only once held is fulfilled or ten seconds pass, which keeps a load of /held in
    // flight for as long as a test needs.
    server.server().Get("/held",
                        [held = held.get_future().share()](const httplib::Request&, httplib::Response& response) {
                          held.wait_for(std::chrono::seconds(10));
                          response.set_content("<title>Held page</title>", "text/html");
                        });
    // Runs once a reply has been written; wakes the main loop to look.
    server.server().set_logger([this](const httplib::Request& request, const httplib::Response&) {
      if (request.path != "/held") return;
      // Set on the server's thread and read on the main one, hence the atomic. The empty task
      // wakes the loop so runUntil checks again.
      heldAnswered = true;
      RunLoop::main().post([] {});
    });
  }

  void TearDown() override {
    // Fulfils held before the server stops, so a /held handler still waiting returns at once
    // rather than at its ten-second limit.
    releaseHeld();
    PlatformTest::TearDown();
  }

  void releaseHeld() {
    // A promise can be fulfilled only once, and a second set_value throws. The flag lets a test
    // call this and TearDown call it again.
    if (!heldReleased) held.set_value();
    heldReleased = true;
  }

  static std::shared_ptr<NSMutableURLRequest> requestFor(const std::string& url) {
    return NSMutableURLRequest::requestWithURL(NSURL::URLWithString(url));
  }

  void loadAndWait(const std::shared_ptr<NSURLRequest>& request) {
    webView->loadRequest(request);
    // EXPECT rather than ASSERT, so the caller's own checks still run and show what came instead.
    EXPECT_TRUE(runUntil([&] { return delegate->ended(); }));
  }

  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
  std::shared_ptr<UIWebView> webView;
  std::promise<void> held;
  bool heldReleased = false;
  std::atomic<bool> heldAnswered{false};
  LoopbackServer server;
};

TEST_F(UIWebViewTest, ARequestLoadsWithItsHeadersAndReportsStartThenFinishOnTheMainThread) {
  auto request = requestFor(server.url("/page"));
  request->setValue("Mozilla/5.0 (iPhone; test)", "User-Agent");
  request->setValue("1", "X-Page");
  webView->loadRequest(request);
  // Changed after loadRequest, yet the server must still get the first value. The load works from
  // the request as it stood at the call.
  request->setValue("changed later", "User-Agent");
  // The load counts as under way at once, while the start report waits for a later turn.
  EXPECT_TRUE(webView->isLoading());
  EXPECT_TRUE(delegate->events.empty()) << "the start is reported in a later turn";
  ASSERT_TRUE(runUntil([&] { return delegate->ended(); }));

  EXPECT_EQ(delegate->events, (std::vector<std::string>{"start", "finish"}));
  EXPECT_EQ(delegate->urls, (std::vector<std::string>{server.url("/page"), server.url("/page")}));
  EXPECT_TRUE(delegate->allOnMainThread);
  // isLoading was already false when the finish was reported.
  EXPECT_FALSE(delegate->loadingWhenReported);
  EXPECT_FALSE(webView->isLoading());
  ASSERT_EQ(server.requestCount(), 1u);
  httplib::Headers sent = server.requests()[0].headers;
  EXPECT_EQ(headerValue(sent, "User-Agent"), "Mozilla/5.0 (iPhone; test)");
  EXPECT_EQ(headerValue(sent, "X-Page"), "1");
  EXPECT_EQ(webView->request()->URL()->absoluteString(), server.url("/page"));
  // Script evaluation answers navigator.userAgent with the header that was sent, but
  // document.title comes back empty. The parsed title is read through page() instead.
  EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("navigator.userAgent"), "Mozilla/5.0 (iPhone; test)");
  EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.title"), "");
  EXPECT_EQ(webView->page().title(), "Shared files");
  // kPage's two paragraphs make two blocks; the title is not one of them.
  EXPECT_EQ(webView->page().blocks().size(), 2u);
}

TEST_F(UIWebViewTest, ARequestWithoutAUserAgentSendsTheDefaultOne) {
  loadAndWait(requestFor(server.url("/page")));
  ASSERT_EQ(server.requestCount(), 1u);
  EXPECT_EQ(headerValue(server.requests()[0].headers, "User-Agent"), UIWebView::kDefaultUserAgent);
  EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("navigator.userAgent"), UIWebView::kDefaultUserAgent);
  // The default goes only into what is sent: the request the view keeps still has no User-Agent.
  EXPECT_FALSE(webView->request()->valueForHTTPHeaderField("User-Agent"));
}

TEST_F(UIWebViewTest, ARegisteredUserAgentStandsInForAMissingHeader) {
  // For a request without the header, a registered UserAgent default is used in place of
  // kDefaultUserAgent.
  NSUserDefaults::standardUserDefaults().registerDefaults({{"UserAgent", "Mozilla/5.0 (registered)"}});
  loadAndWait(requestFor(server.url("/page")));
  ASSERT_EQ(server.requestCount(), 1u);
  EXPECT_EQ(headerValue(server.requests()[0].headers, "User-Agent"), "Mozilla/5.0 (registered)");
  EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("navigator.userAgent"), "Mozilla/5.0 (registered)");
}

struct FailureCase {
  const char* name;
  // Builds the address from the running server and the test's home directory.
  std::string (*url)(const LoopbackServer& server, const std::string& home);
  long code;
};

class UIWebViewFailures : public UIWebViewTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(UIWebViewFailures, ReportStartThenFailureAndKeepThePageShown) {
  // A page is shown first so the test can see that the failure leaves it in place. Its events are
  // then cleared so only the failing load's reports are compared.
  webView->loadHTMLString("<title>Before</title>", nullptr);
  ASSERT_TRUE(runUntil([&] { return delegate->ended(); }));
  delegate->events.clear();

  loadAndWait(requestFor(GetParam().url(server, home())));
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"start", "fail " + std::to_string(GetParam().code)}));
  EXPECT_TRUE(delegate->allOnMainThread);
  EXPECT_FALSE(webView->isLoading());
  EXPECT_EQ(webView->page().title(), "Before");
}

// A 404 reply is a failure with the bad-server-response code, not a finish. A connection to
// closedLoopbackPort's port gives the cannot-connect code. An address with no scheme gives the
// unsupported-URL code. Each case is named by its name field.
INSTANTIATE_TEST_SUITE_P(
    Loads, UIWebViewFailures,
    ::testing::Values(
        FailureCase{"NotFound", [](auto& s, auto&) { return s.url("/missing"); }, NSURLErrorBadServerResponse},
        FailureCase{"Refused",
                    [](auto&, auto&) { return "http://127.0.0.1:" + std::to_string(closedLoopbackPort()) + "/"; },
                    NSURLErrorCannotConnectToHost},
        FailureCase{"NoScheme", [](auto&, auto&) { return std::string("127.0.0.1/page"); }, NSURLErrorUnsupportedURL}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A bundle at <home>/bundle holding disclaimer.html, and a secret beside it.
class UIWebViewFileTest : public UIWebViewTest {
 protected:
  void SetUp() override {
    UIWebViewTest::SetUp();
    bundle = home() + "/bundle";
    secret = home() + "/secret.html";
    std::filesystem::create_directories(bundle);
    // Setup stops unless each write's result tests false.
    ASSERT_FALSE(NSData::writeToFileAtomically(kPage, bundle + "/disclaimer.html"));
    ASSERT_FALSE(NSData::writeToFileAtomically("<title>Secret</title><p>password</p>", secret));
    // Bundle-file loads are judged against this directory.
    NSBundle::mainBundle().setResourcePathForTesting(bundle);
    server.server().Get("/to-secret", [this](const httplib::Request&, httplib::Response& response) {
      // An HTTP reply that sends the view on to the secret through a file URL.
      response.set_redirect(NSURL::fileURLWithPath(secret)->absoluteString());
    });
  }

  std::string bundle;
  std::string secret;
};

TEST_F(UIWebViewFileTest, ABundleFileLoadsWhenBundleFilesAreOn) {
  // A file URL loads only with bundle files turned on, and then only inside the bundle, as the
  // refusal cases show.
  webView->setLoadsBundleFiles(true);
  auto url = NSURL::fileURLWithPath(bundle + "/disclaimer.html");
  loadAndWait(NSURLRequest::requestWithURL(url));
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"start", "finish"}));
  EXPECT_TRUE(delegate->allOnMainThread);
  EXPECT_EQ(webView->request()->URL()->absoluteString(), url->absoluteString());
  EXPECT_EQ(webView->page().title(), "Shared files");
}

// What a refusal case builds its address from: the bundle directory, the secret outside it, and
// the server address that redirects to the secret.
struct Places {
  std::string bundle;
  std::string secret;
  std::string redirectToSecret;
};

struct RefusedCase {
  const char* name;
  bool loadsBundleFiles;
  std::string (*url)(const Places& places);
  long code;
};

class UIWebViewRefusals : public UIWebViewFileTest, public ::testing::WithParamInterface<RefusedCase> {};

// Nothing outside the bundle is read, whatever the address or its redirect.
TEST_P(UIWebViewRefusals, FailWithoutReadingTheFile) {
  const RefusedCase& refused = GetParam();
  // A link inside the bundle that points at the secret outside it.
  std::filesystem::create_symlink(secret, bundle + "/link.html");
  webView->setLoadsBundleFiles(refused.loadsBundleFiles);
  webView->loadHTMLString("<title>Before</title>", nullptr);
  ASSERT_TRUE(runUntil([&] { return delegate->ended(); }));
  delegate->events.clear();

  auto url = NSURL::URLWithString(refused.url({bundle, secret, server.url("/to-secret")}));
  // The address must parse, so the failure below comes from the load itself.
  ASSERT_TRUE(url);
  loadAndWait(NSURLRequest::requestWithURL(url));
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"start", "fail " + std::to_string(refused.code)}));
  // The Before page stays, so the secret's title was never shown.
  EXPECT_EQ(webView->page().title(), "Before");
}

std::string fileURL(const std::string& path) { return NSURL::fileURLWithPath(path)->absoluteString(); }

// With bundle files off, every file URL is unsupported, even with the scheme in capitals ("FILE"
// plus the URL from its fifth character on). With them on, the no-permission code comes for a path
// outside the bundle, whether given plainly, through .., through the symlink or after an encoded
// NUL. A missing file inside gives file-does-not-exist. A redirect to a file, ftp and data are
// unsupported.
INSTANTIATE_TEST_SUITE_P(
    Addresses, UIWebViewRefusals,
    ::testing::Values(
        RefusedCase{"FileInAHit", false, [](auto& p) { return fileURL(p.secret); }, NSURLErrorUnsupportedURL},
        RefusedCase{"UpperCaseFileScheme", false,
                    [](auto& p) { return "FILE" + fileURL(p.secret).substr(4); }, NSURLErrorUnsupportedURL},
        RefusedCase{"BundleFileWhenOff", false, [](auto& p) { return fileURL(p.bundle + "/disclaimer.html"); },
                    NSURLErrorUnsupportedURL},
        RefusedCase{"FileOutsideTheBundle", true, [](auto& p) { return fileURL(p.secret); },
                    NSURLErrorNoPermissionsToReadFile},
        RefusedCase{"DotDotOutOfTheBundle", true, [](auto& p) { return fileURL(p.bundle + "/../secret.html"); },
                    NSURLErrorNoPermissionsToReadFile},
        RefusedCase{"SymlinkOutOfTheBundle", true, [](auto& p) { return fileURL(p.bundle + "/link.html"); },
                    NSURLErrorNoPermissionsToReadFile},
        RefusedCase{"NulInThePath", true,
                    [](auto& p) { return fileURL(p.bundle + "/disclaimer.html") + "%00/../../secret.html"; },
                    NSURLErrorNoPermissionsToReadFile},
        RefusedCase{"MissingBundleFile", true, [](auto& p) { return fileURL(p.bundle + "/none.html"); },
                    NSURLErrorFileDoesNotExist},
        RefusedCase{"RedirectToAFile", true, [](auto& p) { return p.redirectToSecret; },
                    NSURLErrorUnsupportedURL},
        RefusedCase{"OtherScheme", true, [](auto&) { return std::string("ftp://127.0.0.1/secret.html"); },
                    NSURLErrorUnsupportedURL},
        RefusedCase{"DataScheme", true, [](auto&) { return std::string("data:text/html,password"); },
                    NSURLErrorUnsupportedURL}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(UIWebViewTest, AnHTMLStringShowsWithItsBaseURLAsTheRequest) {
  auto base = NSURL::URLWithString("https://pan.example.com/s/1abc");
  webView->loadHTMLString("<title>Share</title><p>\xe7\x99\xbe</p>", base);
  ASSERT_TRUE(runUntil([&] { return delegate->ended(); }));
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"start", "finish"}));
  // The base URL is reported as the request's URL.
  EXPECT_EQ(delegate->urls.back(), "https://pan.example.com/s/1abc");
  EXPECT_EQ(webView->page().title(), "Share");
  // Only the paragraph is shown, without the title, and nothing went to the server.
  EXPECT_EQ(webView->displayedText()->string(), "\xe7\x99\xbe");
  EXPECT_EQ(server.requestCount(), 0u);
}

// In the expected text, blocks are set apart by an empty line. Table cells are joined by a space
// and rows by a newline. Spaces inside pre are kept. The title, hidden and display:none
// paragraphs, and blocks holding only space, are dropped.
struct ShownCase {
  const char* name;
  std::string html;
  std::string text;  // as the label has it
  std::vector<UIWebView::Link> links;
};

// Lets googletest print a Link as location+length and URL when a comparison fails.
void PrintTo(const UIWebView::Link& link, std::ostream* out) {
  *out << "{" << link.range.location << "+" << link.range.length << " " << link.url << "}";
}

class UIWebViewPages : public UIWebViewTest, public ::testing::WithParamInterface<ShownCase> {};

// What a person reads, and where the links are, for small pages at
// https://example.com/dir/page.html.
TEST_P(UIWebViewPages, ShowTheirTextWithTheirLinks) {
  webView->loadHTMLString(GetParam().html, NSURL::URLWithString(std::string("https://example.com/dir/page.html")));
  ASSERT_TRUE(runUntil([&] { return delegate->ended(); }));
  ASSERT_TRUE(webView->displayedText());
  EXPECT_EQ(webView->displayedText()->string(), GetParam().text);
  EXPECT_EQ(webView->links(), GetParam().links);
  // Each link's first character carries a foreground colour with more blue than red.
  for (const auto& link : webView->links()) {
    auto colour = NSAttributeValueAs<UIColor>(webView->displayedText()->attributesAtIndex(link.range.location),
                                              NSForegroundColorAttributeName);
    ASSERT_TRUE(colour);
    EXPECT_GT(colour->blue(), colour->red()) << "a link is drawn in the link colour";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Small, UIWebViewPages,
    ::testing::Values(
        ShownCase{"Link",
                  "<title>Title</title><p>See <a href=\"/files/a.mkv\">the file</a> now.</p>",
                  "See the file now.",
                  {{NSMakeRange(4, 8), "https://example.com/files/a.mkv"}}},
        ShownCase{"OnlyWebAddressesAreLinks",
                  "<p><a href=\"b.html\">next</a> <a href=\"javascript:alert(1)\">js</a> "
                  "<a href=\"file:///etc/passwd\">f</a> <a href=\"#top\">top</a> <a href=\"ftp://h/x\">ftp</a> "
                  "<a href=\"https://other.example/x y\">far</a></p>",
                  "next js f top ftp far",
                  {{NSMakeRange(0, 4), "https://example.com/dir/b.html"},
                   {NSMakeRange(18, 3), "https://other.example/x%20y"}}},
        ShownCase{"ChineseLink",
                  "<p>\xe7\x99\xbe\xe5\xba\xa6<a href=\"/s/1\">\xe7\xbd\x91\xe7\x9b\x98</a></p>",
                  "\xe7\x99\xbe\xe5\xba\xa6\xe7\xbd\x91\xe7\x9b\x98",
                  {{NSMakeRange(2, 2), "https://example.com/s/1"}}},
        ShownCase{"ListItemLink",
                  "<ul><li>one<br><a href=\"x\">two</a></li><li>three</li></ul>",
                  "\u2022 one\n  two\n\u2022 three",
                  {{NSMakeRange(8, 3), "https://example.com/dir/x"}}},
        ShownCase{"TableCellsApart",
                  "<p>Files</p><table><tr><th>\xe6\xa0\xbc\xe5\xbc\x8f</th><td>mkv</td></tr>"
                  "<tr><td>size</td><td>1 GB</td></tr></table>",
                  "Files\n\n\xe6\xa0\xbc\xe5\xbc\x8f mkv\nsize 1 GB",
                  {}},
        ShownCase{"PreformattedText", "<p>a</p><pre>  x  =  1;\n  y;</pre>", "a\n\n  x  =  1;\n  y;", {}},
        ShownCase{"TitleHiddenAndEmptyBlocksAreNotDrawn",
                  "<title>Title</title><div><p>&nbsp;</p><p hidden>h</p><div> </div></div>"
                  "<p style=\"display:none\">n</p><p>Body</p>",
                  "Body",
                  {}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct UnderlineCase {
  const char* name;
  std::string html;
};

class UIWebViewUnderlines : public UIWebViewTest, public ::testing::WithParamInterface<UnderlineCase> {};

// The page's text drawn at the label's width on white.
CairoSurfacePtr drawnText(const TextLayout& layout) {
  CGSize size = layout.size();
  CairoSurfacePtr surface =
      adoptCairo(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 320, static_cast<int>(std::ceil(size.height)) + 4));
  cairo_t* context = cairo_create(surface.get());
  // A white background, so any pixel that differs between two drawings comes from the text alone.
  cairo_set_source_rgb(context, 1, 1, 1);
  cairo_paint(context);
  layout.drawAtPoint(CGContextFromCairo(context), {0, 0});
  cairo_destroy(context);
  return surface;
}

// The link colour (0, 0, 238) blended with white: red and green fall together, blue stays high. A black
// or grey line would keep the three equal.
bool isLinkTinted(const Pixel& p, int least = 1) {
  // With least at 1 this catches faint blended edge pixels, while the line check asks for 100.
  return p.blue - p.red >= least && std::abs(p.red - p.green) <= 2;
}

// Each link carries a single underline over exactly its range, drawn as a
// line in the link colour under its characters and nowhere else.
TEST_P(UIWebViewUnderlines, ALinkIsUnderlinedAndNothingElse) {
  webView->loadHTMLString(GetParam().html, NSURL::URLWithString(std::string("https://example.com/dir/page.html")));
  ASSERT_TRUE(runUntil([&] { return delegate->ended(); }));
  auto text = webView->displayedText();
  ASSERT_TRUE(text);
  ASSERT_FALSE(webView->links().empty());
  // Every character is underlined exactly when some link covers it, and then only with the single
  // style.
  for (std::size_t at = 0; at < text->length(); ++at) {
    bool inLink = std::any_of(webView->links().begin(), webView->links().end(),
                              [&](const UIWebView::Link& link) { return NSLocationInRange(at, link.range); });
    auto value = text->attribute(NSUnderlineStyleAttributeName, at);
    EXPECT_EQ(value.has_value(), inLink) << "at " << at;
    if (value) EXPECT_EQ(std::get<NSUnderlineStyle>(*value), NSUnderlineStyleSingle);
  }

  // The same text without underlines, laid out at the same width and font, so any pixel that
  // differs between the two drawings belongs to an underline.
  auto plain = text->mutableCopy();
  plain->removeAttribute(NSUnderlineStyleAttributeName, NSMakeRange(0, plain->length()));
  TextLayout underlinedLayout(*text, UIFont::systemFontOfSize(15)), plainLayout(*plain, UIFont::systemFontOfSize(15));
  underlinedLayout.setMaxSize({296, TextLayout::kUnlimited});
  plainLayout.setMaxSize({296, TextLayout::kUnlimited});
  CairoSurfacePtr underlined = drawnText(underlinedLayout), without = drawnText(plainLayout);

  // Each link's box in pixels: its characters' columns, the lower half of its line.
  struct Box {
    int left, right, top, bottom;
  };
  std::vector<Box> boxes;
  for (const auto& link : webView->links()) {
    // Pango indexes UTF-8 bytes while ranges count UTF-16 units, so a position becomes the byte
    // length of the text before it. For the Chinese case, location 2 becomes byte 6.
    auto bytes = [&](std::size_t units) { return text->attributedSubstringFromRange({0, units})->string().size(); };
    PangoRectangle first, last;
    pango_layout_index_to_pos(underlinedLayout.pangoLayout(), static_cast<int>(bytes(link.range.location)), &first);
    // The last character sits at NSMaxRange minus one, and its right edge is x plus width.
    pango_layout_index_to_pos(underlinedLayout.pangoLayout(), static_cast<int>(bytes(NSMaxRange(link.range)) - 1),
                              &last);
    ASSERT_EQ(first.y, last.y) << "a link on one line";
    // The box runs from the first character's left to the last one's right, and from mid-line to 2
    // pixels below the line. Pango units are divided by PANGO_SCALE.
    boxes.push_back({first.x / PANGO_SCALE, (last.x + last.width) / PANGO_SCALE,
                     (first.y + first.height / 2) / PANGO_SCALE, (first.y + first.height) / PANGO_SCALE + 2});
  }
  int height = cairo_image_surface_get_height(underlined.get());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < 320; ++x) {
      // Pixels equal in both drawings are glyphs or background; only the pixels that differ are
      // checked.
      if (pixelAt(underlined.get(), x, y) == pixelAt(without.get(), x, y)) continue;
      bool underLink = std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) {
        // One column of slack on each side of the box.
        return x >= b.left - 1 && x <= b.right + 1 && y >= b.top && y <= b.bottom;
      });
      EXPECT_TRUE(underLink) << "changed pixel (" << x << ", " << y << ") away from any link";
      EXPECT_TRUE(isLinkTinted(pixelAt(underlined.get(), x, y))) << describe(pixelAt(underlined.get(), x, y));
    }
  }
  for (const Box& b : boxes) {
    bool lineFound = false;
    // The line may fall between two pixel rows; the nearer one is at least half covered.
    for (int y = b.top; y <= b.bottom && !lineFound; ++y) {
      int tinted = 0, newlyTinted = 0;
      // Columns left+1 to right-2, which makes right-left-2 of them, must all be strongly tinted.
      // More than half of them must also be untinted in the plain drawing, so the glyphs' own link
      // colour cannot pass for the line.
      for (int x = b.left + 1; x < b.right - 1; ++x) {
        tinted += isLinkTinted(pixelAt(underlined.get(), x, y), 100);
        newlyTinted += !isLinkTinted(pixelAt(without.get(), x, y));
      }
      lineFound = tinted == b.right - b.left - 2 && newlyTinted > (b.right - b.left) / 2;
    }
    EXPECT_TRUE(lineFound) << "no blue line under the link at x " << b.left << "-" << b.right;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Links, UIWebViewUnderlines,
    ::testing::Values(
        UnderlineCase{"InAParagraph", "<p>See <a href=\"/files/a.mkv\">the file</a> now.</p>"},
        UnderlineCase{"Chinese", "<p>\xe7\x99\xbe\xe5\xba\xa6<a href=\"/s/1\">\xe7\xbd\x91\xe7\x9b\x98</a></p>"},
        UnderlineCase{"TwoSideBySide", "<p><a href=\"a\">one</a><a href=\"b\">two</a> three</p>"},
        UnderlineCase{"ListItemSecondLine", "<ul><li>one<br><a href=\"x\">two</a></li><li>three</li></ul>"},
        UnderlineCase{"Heading", "<h2>Files <a href=\"/f\">here</a></h2><p>text</p>"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct TapCase {
  const char* name;
  std::string href;
  std::vector<std::string> events;  // after the tap
  std::string loaded;               // the path the web view then asked for
};

class UIWebViewTaps : public UIWebViewTest, public ::testing::WithParamInterface<TapCase> {};

// A tapped link loads as the phone's web view loads it: the delegate hears
// the start, then the finish or the failure; other schemes are not followed.
TEST_P(UIWebViewTaps, ALinkLoadsThroughTheDelegate) {
  std::string href = GetParam().href;
  // A page with one link to href and a plain paragraph after it.
  server.server().Get("/links", [href](const httplib::Request&, httplib::Response& response) {
    response.set_content("<p><a href=\"" + href + "\">Open the next page of files</a></p><p>Plain text</p>",
                         "text/html");
  });
  auto window = makeKeyScreenWindow();
  window->addSubview(webView);
  loadAndWait(requestFor(server.url("/links")));
  // Lays out so the taps below hit the text where it is drawn.
  webView->layoutIfNeeded();
  delegate->events.clear();
  delegate->urls.clear();
  UIDriver driver;

  // Taps that miss the link must not load anything.
  ASSERT_TRUE(driver.tap(CGPointMake(40, 200)));  // below the text
  ASSERT_TRUE(driver.tap(CGPointMake(40, 50)));   // on "Plain text"
  RunLoop::main().runUntilIdle();
  EXPECT_TRUE(delegate->events.empty());
  ASSERT_TRUE(driver.tap(CGPointMake(40, 20)));  // on the link
  // A scheme that is not followed starts no load, so there is nothing to wait for: the loop is
  // drained and the test checks that nothing happened.
  if (GetParam().events.empty()) {
    RunLoop::main().runUntilIdle();
  } else {
    ASSERT_TRUE(runUntil([&] { return delegate->ended(); }));
  }
  EXPECT_EQ(delegate->events, GetParam().events);
  if (!GetParam().events.empty()) {
    EXPECT_EQ(delegate->urls.front(), server.url(GetParam().loaded));
    EXPECT_EQ(server.requests().back().path, GetParam().loaded);
  } else {
    // Only the /links request reached the server.
    EXPECT_EQ(server.requestCount(), 1u);
  }
}

// -1011 is the bad-server-response code, the same one the NotFound failure case expects for
// /missing.
INSTANTIATE_TEST_SUITE_P(Links, UIWebViewTaps,
                         ::testing::Values(TapCase{"Web", "/page", {"start", "finish"}, "/page"},
                                           TapCase{"Failing", "/missing", {"start", "fail -1011"}, "/missing"},
                                           TapCase{"OtherScheme", "file:///etc/passwd", {}, ""},
                                           TapCase{"Script", "javascript:load('/page')", {}, ""}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(UIWebViewTest, ANewerLoadDropsTheOlderOnesLateReply) {
  webView->loadRequest(requestFor(server.url("/held")));
  // Waits until the server has the held request, so the second load overtakes one already on the
  // wire.
  ASSERT_TRUE(runUntil([&] { return server.requestCount() == 1; }));
  webView->loadRequest(requestFor(server.url("/page")));
  ASSERT_TRUE(runUntil([&] { return delegate->ended(); }));
  // The older reply arrives only now, after the newer load has finished.
  releaseHeld();
  // The held reply has now been written.
  ASSERT_TRUE(runUntil([&] { return heldAnswered.load(); }));
  // A later load gives a fixed point: any report caused by the late reply would come before this
  // load's start.
  webView->loadRequest(requestFor(server.url("/missing")));
  ASSERT_TRUE(runUntil([&] { return delegate->events.size() == 5; }));

  // The held load reports only its start, the page reports start and finish, and /missing reports
  // start and failure. The held reply adds nothing and never replaces the shown page, which the
  // failure also leaves alone.
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"start", "start", "finish", "start", "fail -1011"}));
  // The finish carries the newer request's URL.
  EXPECT_EQ(delegate->urls[2], server.url("/page"));
  EXPECT_EQ(webView->page().title(), "Shared files");
}

TEST_F(UIWebViewTest, StoppingOrANewerLoadCancelsTheTransferUnderWay) {
  struct Case {
    const char* name;
    void (*leave)(UIWebView& view, const std::string& other);
  };
  for (const Case& c : {Case{"Stop", [](UIWebView& view, const std::string&) { view.stopLoading(); }},
                        Case{"NewerLoad", [](UIWebView& view, const std::string& other) {
                               view.loadRequest(NSURLRequest::requestWithURL(NSURL::URLWithString(other)));
                             }}}) {
    // transferCount is one higher while /held is outstanding. It must drop back as soon as
    // stopLoading or the newer load returns, before the loop turns.
    std::size_t before = HTTPTransport::shared().transferCount();
    std::size_t requests = server.requestCount();
    webView->loadRequest(requestFor(server.url("/held")));
    ASSERT_TRUE(runUntil([&] { return server.requestCount() == requests + 1; })) << c.name;
    EXPECT_EQ(HTTPTransport::shared().transferCount(), before + 1) << c.name;
    // The newer load is a data: URL, which the view refuses, yet it still cancels the transfer.
    c.leave(*webView, "data:text/html,x");
    EXPECT_EQ(HTTPTransport::shared().transferCount(), before) << c.name;
    // Lets the reports of the abandoned load drain before the next case counts again.
    RunLoop::main().runUntilIdle();
  }
}

TEST_F(UIWebViewTest, StoppingBeforeTheStartReportsNothing) {
  webView->loadHTMLString(kPage, nullptr);
  // Stopped before the loop's next turn, so nothing is reported and the HTML is never shown.
  webView->stopLoading();
  RunLoop::main().runUntilIdle();
  EXPECT_TRUE(delegate->events.empty());
  EXPECT_FALSE(webView->isLoading());
  EXPECT_EQ(webView->page().title(), "");
}

// repeated("ab", 3) gives "ababab".
std::string repeated(const std::string& piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// distinctAttributes(2) gives " a0=1 a1=1", so no attribute name repeats.
std::string distinctAttributes(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += " a" + std::to_string(i) + "=1";
  return text;
}

TEST_F(UIWebViewTest, HostilePagesLoadAndDrawWithoutHarm) {
  struct Case {
    const char* name;
    std::string html;
  };
  // 50000 unclosed div and span pairs, 200000 repeats of one piece of text, malformed UTF-8, a
  // page with only a title, and one tag with 100000 attributes. Each must still end with a finish
  // and render.
  for (const Case& c : {Case{"DeepNesting", repeated("<div><span>", 50000) + "deep"},
                        Case{"HugeText", "<p>" + repeated("\xe7\x99\xbe\xe5\xba\xa6 text ", 200000)},
                        Case{"InvalidUTF8", "<title>\xff\xfe</title><p>\xc3\x28 \xed\xa0\x80 \xf8\x88\x80\x80</p>"},
                        Case{"NoBody", "<title>Only a title</title>"},
                        Case{"ManyAttributes", "<p>before</p><div" + distinctAttributes(100000) + ">"}}) {
    // Cleared so that ended() and the last-event check look at this case only.
    delegate->events.clear();
    webView->loadHTMLString(c.html, nullptr);
    ASSERT_TRUE(runUntil([&] { return delegate->ended(); })) << c.name;
    EXPECT_EQ(delegate->events.back(), "finish") << c.name;
    EXPECT_TRUE(ViewRenderer::renderToSurface(webView, 1)) << c.name;
  }
}

TEST_F(UIWebViewTest, ALongPageScrolls) {
  webView->loadHTMLString("<title>Long</title>" + repeated("<p>A paragraph of the page.</p>", 100), nullptr);
  ASSERT_TRUE(runUntil([&] { return delegate->ended(); }));
  webView->layoutIfNeeded();
  auto scrollView = webView->scrollView();
  // The scroll view fills the view's 568-point height, and 100 paragraphs make the content more
  // than twice that, so it scrolls vertically only.
  EXPECT_EQ(scrollView->frame().size.height, 568);
  EXPECT_GT(scrollView->contentSize().height, 2 * 568);
  EXPECT_TRUE(scrollView->canScrollVertically());
  EXPECT_FALSE(scrollView->canScrollHorizontally());
}

TEST_F(UIWebViewTest, APageWithATitleAndParagraphsLooksRight) {
  webView->loadHTMLString(
      "<title>Shared files</title><h2>About this page</h2>"
      "<p>Everything listed here was found on public cloud drives. Links can stop working at any time.</p>"
      "<p>\xe8\xb5\x84\xe6\xba\x90\xe6\x9d\xa5\xe8\x87\xaa\xe7\xbd\x91\xe7\x9b\x98\xe5\x88\x86\xe4\xba\xab\xe3\x80\x82"
      "</p><ul><li>Open the link in the browser</li><li>Copy the link<br>to share it</li></ul>"
      "<p>Last paragraph.</p>",
      NSURL::URLWithString("https://example.com/"));
  ASSERT_TRUE(runUntil([&] { return delegate->ended(); }));
  auto surface = ViewRenderer::renderToSurface(webView, 1);
  ASSERT_TRUE(surface);
  EXPECT_TRUE(GoldenImage::matches(surface.get(), "web-view-page"));
}

// A stored picture's name, the HTML file in the pages directory, and how many links that page must
// have.
struct RealPage {
  const char* golden;
  const char* file;
  std::size_t links;
};

// Two real pages of this machine's documentation, as a person sees them.
TEST_F(UIWebViewTest, RealPagesLookRight) {
  for (const RealPage& real : {RealPage{"web-view-libffi-example", "libffi-simple-example.html", 4},
                               RealPage{"web-view-rust-old-guide", "rust-old-crates-guide.html", 5}}) {
    // Read whole in binary. An empty result means the file is missing or empty, and it stops the
    // test.
    std::ifstream file(std::string(VEXLO_WEB_PAGES_DIR) + "/" + real.file, std::ios::binary);
    std::stringstream html;
    html << file.rdbuf();
    ASSERT_FALSE(html.str().empty()) << real.file;
    delegate->events.clear();
    webView->loadHTMLString(html.str(), NSURL::URLWithString(std::string("https://example.com/doc/page.html")));
    ASSERT_TRUE(runUntil([&] { return delegate->ended(); }));
    EXPECT_EQ(webView->links().size(), real.links) << real.file;
    auto surface = ViewRenderer::renderToSurface(webView, 1);
    ASSERT_TRUE(surface);
    EXPECT_TRUE(GoldenImage::matches(surface.get(), real.golden)) << real.file;
  }
}

}  // namespace
