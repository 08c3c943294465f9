/*
 * Loads URLs synchronously through NSURLConnection and HTTPTransport, both against routes that
 * SetUp registers on a LoopbackServer and against files in the test's home directory. The failure
 * table pairs a URL builder with the NSURLErrorDomain code and response status the load must end
 * in. Other tests cover the headers sent, a per-request size limit, absent requests, and files
 * that must be refused without blocking.
 */
#include "platform/network/NSURLConnection.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSMutableURLRequest.h"
#include "platform/network/HTTPTransport.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/PlatformTest.h"

namespace {

// Returns "(none)" for an absent header, so a failed comparison tells a missing header from an
// empty one.
std::string headerValue(const httplib::Headers& headers, const std::string& name) {
  auto found = headers.find(name);
  return found == headers.end() ? "(none)" : found->second;
}

class URLConnectionTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    server.server().Get("/page", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("<p>hello</p>", "text/html; charset=utf-8");
    });
    server.server().Get("/missing", [](const httplib::Request&, httplib::Response& response) {
      response.status = 404;
      response.set_content("<p>gone</p>", "text/html");
    });
    // /loop redirects to itself, so following redirects can only end at the client's redirect
    // limit.
    server.server().Get("/loop",
                        [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/loop"); });
    // Answers only once the test ends, so every wait for it is the client's timeout.
    server.server().Get(
        "/stalled", [released = released.get_future().share()](const httplib::Request&, httplib::Response& response) {
          released.wait_for(std::chrono::seconds(10));
          response.set_content("late", "text/plain");
        });
    server.server().Get("/huge", [](const httplib::Request&, httplib::Response& response) {
      // One byte over the transport's body limit, streamed in 64 KiB chunks of spaces.
      response.set_content_provider(HTTPTransport::kMaximumBodySize + 1, "text/html",
                                    [](size_t, size_t length, httplib::DataSink& sink) {
                                      static const std::string kChunk(std::size_t{64} * 1024, ' ');
                                      sink.write(kChunk.data(), std::min(length, kChunk.size()));
                                      return true;
                                    });
    });
  }

  void TearDown() override {
    // Set before the base TearDown so that a /stalled handler still waiting returns. released is
    // declared before server, so server is destroyed first, once no handler is held.
    released.set_value();
    PlatformTest::TearDown();
  }

  static std::shared_ptr<NSMutableURLRequest> requestFor(const std::string& url) {
    return NSMutableURLRequest::requestWithURL(NSURL::URLWithString(url));
  }

  std::string filePath(const std::string& name) const { return home() + "/" + name; }

  std::promise<void> released;
  LoopbackServer server;
};

struct FailureCase {
  const char* name;
  // A plain function pointer; the captureless lambdas in the table convert to it. home is passed
  // in because the file cases build their URLs from it.
  std::string (*url)(const LoopbackServer& server, const std::string& home);
  long code;
  long status;  // of the response, 0 when there is none
};

class URLConnectionFailures : public URLConnectionTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(URLConnectionFailures, EndInAnErrorOfTheURLDomainAndNoData) {
  const FailureCase& c = GetParam();
  auto request = requestFor(c.url(server, home()));
  // Every table URL must parse, so the failure comes from loading, not from building the request.
  ASSERT_TRUE(request->URL());
  // Short only where the timeout is the point: a loaded machine may take longer
  // than that to answer the others.
  request->setTimeoutInterval(c.code == NSURLErrorTimedOut ? 0.2 : 10);
  std::shared_ptr<NSURLResponse> response;
  std::optional<NSError> error;
  auto data = NSURLConnection::sendSynchronousRequest(request, &response, &error);
  // No data on any failure, not even for /missing, which answers 404 with a body.
  EXPECT_FALSE(data);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->domain, NSURLErrorDomain);
  EXPECT_EQ(error->code, c.code);
  EXPECT_FALSE(error->localizedDescription().empty());
  // The 404 of NotFound is still handed back through the response even though the load failed; the
  // other cases expect 0.
  EXPECT_EQ(response ? response->statusCode() : 0, c.status);
}

// NoScheme and OtherScheme both end in NSURLErrorUnsupportedURL, so neither a missing scheme nor
// ftp is tried. File URLs map a missing path and a directory to codes of their own.
INSTANTIATE_TEST_SUITE_P(
    Loads, URLConnectionFailures,
    ::testing::Values(
        FailureCase{"NotFound", [](auto& s, auto&) { return s.url("/missing"); }, NSURLErrorBadServerResponse, 404},
        FailureCase{"Timeout", [](auto& s, auto&) { return s.url("/stalled"); }, NSURLErrorTimedOut, 0},
        FailureCase{"Oversize", [](auto& s, auto&) { return s.url("/huge"); }, NSURLErrorDataLengthExceedsMaximum, 0},
        FailureCase{"RedirectLoop", [](auto& s, auto&) { return s.url("/loop"); }, NSURLErrorHTTPTooManyRedirects, 0},
        FailureCase{"Refused",
                    [](auto&, auto&) { return "http://127.0.0.1:" + std::to_string(closedLoopbackPort()) + "/"; },
                    NSURLErrorCannotConnectToHost, 0},
        FailureCase{"NoScheme", [](auto&, auto&) { return std::string("127.0.0.1/page"); }, NSURLErrorUnsupportedURL,
                    0},
        FailureCase{"OtherScheme", [](auto&, auto&) { return std::string("ftp://127.0.0.1/page"); },
                    NSURLErrorUnsupportedURL, 0},
        FailureCase{"MissingFile",
                    [](auto&, auto& home) { return NSURL::fileURLWithPath(home + "/none.html")->absoluteString(); },
                    NSURLErrorFileDoesNotExist, 0},
        FailureCase{"Directory", [](auto&, auto& home) { return NSURL::fileURLWithPath(home)->absoluteString(); },
                    NSURLErrorFileIsDirectory, 0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(URLConnectionTest, ARequestOnAWorkerSendsItsHeadersAndGetsTheBody) {
  auto request = requestFor(server.url("/page"));
  request->setValue("Mozilla/5.0 (test agent)", "User-Agent");
  request->setValue("token", "X-Token");
  // A value holding CR LF would add a header of its own if sent as is. The checks below require
  // that neither X-Bad nor the injected header arrives.
  request->setValue("a\r\nX-Injected: 1", "X-Bad");
  // std::async runs the load on another thread, and get() waits there for its result.
  auto loaded = std::async(std::launch::async, [request] { return NSURLConnection::load(request); }).get();

  ASSERT_FALSE(loaded.error) << loaded.error->localizedDescription();
  EXPECT_EQ(loaded.data, "<p>hello</p>");
  ASSERT_TRUE(loaded.response);
  EXPECT_EQ(loaded.response->statusCode(), 200);
  EXPECT_EQ(loaded.response->contentType(), "text/html; charset=utf-8");
  ASSERT_EQ(server.requestCount(), 1u);
  const httplib::Headers headers = server.requests()[0].headers;
  EXPECT_EQ(headerValue(headers, "User-Agent"), "Mozilla/5.0 (test agent)");
  EXPECT_EQ(headerValue(headers, "X-Token"), "token");
  EXPECT_FALSE(headers.count("X-Bad"));
  EXPECT_FALSE(headers.count("X-Injected"));
}

TEST_F(URLConnectionTest, ARequestsOwnReplyLimitStopsTheTransferAtThatSize) {
  // "<p>hello</p>" is 12 bytes.
  for (auto [limit, fails] : {std::pair<std::size_t, bool>{11, true}, {12, false}}) {
    // The final field is this request's reply limit. 11 is one byte under the 12-byte body and
    // must fail; 12 equals it and must pass, so a body exactly at the limit is accepted.
    HTTPTransport::Request request{"GET", server.url("/page"), {}, "", 10, limit};
    HTTPTransport::Response response = HTTPTransport::sendSynchronously(request);
    auto error = HTTPTransport::failureOf(response);
    ASSERT_EQ(error.has_value(), fails) << limit;
    if (fails) {
      EXPECT_EQ(error->code, NSURLErrorDataLengthExceedsMaximum) << limit;
    } else {
      EXPECT_EQ(response.body, "<p>hello</p>");
    }
  }
}

TEST_F(URLConnectionTest, AnAbsentRequestOrURLIsUnsupported) {
  // Both a null request and one built from a null URL end as NSURLErrorUnsupportedURL, and a null
  // response pointer is accepted.
  for (const auto& request : {std::shared_ptr<NSURLRequest>(), NSURLRequest::requestWithURL(nullptr)}) {
    std::optional<NSError> error;
    EXPECT_FALSE(NSURLConnection::sendSynchronousRequest(request, nullptr, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, NSURLErrorUnsupportedURL);
  }
}

TEST_F(URLConnectionTest, AFileURLIsReadFromDisk) {
  // The explicit length keeps the embedded NUL, which the file load must return unchanged. The
  // space in the file name must survive the round trip through a file URL.
  const std::string bytes = std::string("<h1>\xe7\x99\xbe</h1>\0tail", 15);
  ASSERT_FALSE(NSData::writeToFileAtomically(bytes, filePath("a page.html")));
  auto loaded = NSURLConnection::load(NSURLRequest::requestWithURL(NSURL::fileURLWithPath(filePath("a page.html"))));
  ASSERT_FALSE(loaded.error);
  EXPECT_EQ(loaded.data, bytes);
  ASSERT_TRUE(loaded.response);
  // A file load still hands back a response, with status 0 since there is no HTTP status.
  EXPECT_EQ(loaded.response->statusCode(), 0);
}

TEST_F(URLConnectionTest, FilesThatAreNotSmallRegularFilesAreRefusedWithoutBlocking) {
  // Opening a FIFO with no writer for reading would block, so the load must refuse it with a code
  // instead.
  ASSERT_EQ(mkfifo(filePath("fifo").c_str(), 0600), 0);
  int fd = open(filePath("sparse").c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(fd, 0);
  // ftruncate gives the file a size one byte over the limit without writing its contents, so it
  // must be refused by its size.
  ASSERT_EQ(ftruncate(fd, HTTPTransport::kMaximumBodySize + 1), 0);
  close(fd);
  struct Case {
    const char* name;
    long code;
  };
  for (const Case& c :
       {Case{"fifo", NSURLErrorNoPermissionsToReadFile}, Case{"sparse", NSURLErrorDataLengthExceedsMaximum}}) {
    auto loaded = NSURLConnection::load(NSURLRequest::requestWithURL(NSURL::fileURLWithPath(filePath(c.name))));
    EXPECT_FALSE(loaded.data) << c.name;
    ASSERT_TRUE(loaded.error) << c.name;
    EXPECT_EQ(loaded.error->code, c.code) << c.name;
  }
}

}  // namespace
