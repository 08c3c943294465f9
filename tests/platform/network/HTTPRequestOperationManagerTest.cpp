/*
 * Drives HTTPRequestOperationManager against a LoopbackServer. Each test registers routes on the
 * server, sends a GET or POST with handlers that write into an Outcome or local flags, then runs
 * the main RunLoop until a handler has run. The fixture's get() also checks three things: handlers
 * run exactly once, never inside the call that started the request, and on the main thread. The
 * timeout is set through a class-level setter, so TearDown puts it back to 60 seconds for the
 * tests that follow.
 */
#include "platform/network/HTTPRequestOperationManager.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

#include "platform/foundation/NSException.h"
#include "platform/foundation/RunLoop.h"
#include "platform/network/HTTPTransport.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/ReplyGate.h"

namespace {

// What one request ended in, as seen by its handlers.
struct Outcome {
  // How many handlers ran; each request sent through get() must end in exactly one, success or
  // failure.
  int calls = 0;
  bool succeeded = false;
  // Set only by the success handler, and it stays empty for a successful reply whose body was
  // empty.
  std::optional<nlohmann::json> reply;
  std::optional<NSError> error;
  // Kept so a test can read the status code after the handler has returned.
  HTTPRequestOperationManager::Operation operation;
  bool onMainThread = false;
};

// Handlers that write down what they were given into `outcome`.
HTTPRequestOperationManager::Success recordSuccess(Outcome& outcome) {
  // Captures outcome by reference, so the Outcome must outlive the request; this is why callers
  // wait for a handler before letting it go.
  return [&outcome](auto& operation, auto& reply) {
    ++outcome.calls;
    outcome.succeeded = true;
    outcome.reply = reply;
    outcome.operation = operation;
    outcome.onMainThread = RunLoop::main().isMainThread();
  };
}

HTTPRequestOperationManager::Failure recordFailure(Outcome& outcome) {
  return [&outcome](auto& operation, auto& error) {
    ++outcome.calls;
    outcome.error = error;
    outcome.operation = operation;
    outcome.onMainThread = RunLoop::main().isMainThread();
  };
}

class HTTPRequestOperationManagerTest : public PlatformTest {
 protected:
  void TearDown() override {
    // The interval is set on the class rather than on one manager, so a test's short timeout would
    // otherwise carry into later tests.
    HTTPRequestOperationManager::setTimeoutInterval(60);
    PlatformTest::TearDown();
  }

  // Sends a GET through a manager that is released at once, and waits for it.
  Outcome get(const std::string& url, const std::optional<nlohmann::json>& parameters = std::nullopt,
              const std::set<std::string>& types = {}) {
    Outcome outcome;
    {
      // The manager goes out of scope before the wait, so the request must finish and call back
      // without the caller keeping it.
      auto manager = HTTPRequestOperationManager::manager();
      if (!types.empty()) manager->setAcceptableContentTypes(types);
      manager->GET(url, parameters, recordSuccess(outcome), recordFailure(outcome));
      EXPECT_EQ(outcome.calls, 0) << "a handler ran inside the call";
    }
    EXPECT_TRUE(runUntil([&] { return outcome.calls > 0; }));
    // Drains the queue after the first handler, so a second, wrongly queued one would still run
    // and push calls above 1.
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.onMainThread);
    return outcome;
  }

  ReplyGate gate;  // a handler that waits on it is slower than any timeout until it opens
  LoopbackServer server;
};

// One canned reply. errorDomain and errorCode matter only when succeeds is false; the succeeding
// cases leave them empty and zero.
struct ReplyCase {
  const char* name;
  int status;
  const char* contentType;
  const char* body;
  bool succeeds;
  const char* errorDomain;  // on failure
  long errorCode;
};

class HTTPReplyDecoding : public HTTPRequestOperationManagerTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(HTTPReplyDecoding, EndsInTheRightHandler) {
  const ReplyCase& c = GetParam();
  server.server().Get("/reply", [&c](const httplib::Request&, httplib::Response& response) {
    response.status = c.status;
    response.set_content(c.body, c.contentType);
  });
  Outcome outcome = get(server.url("/reply"));
  EXPECT_EQ(outcome.succeeded, c.succeeds);
  ASSERT_TRUE(outcome.operation);
  EXPECT_EQ(outcome.operation->statusCode(), c.status);
  if (c.succeeds) {
    // A successful reply carries JSON only when the body is non-empty. An empty body succeeds with
    // no value, even as text/html (EmptyBodyAnyType).
    EXPECT_EQ(outcome.reply.has_value(), *c.body != '\0');
  } else {
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->domain, c.errorDomain);
    EXPECT_EQ(outcome.error->code, c.errorCode);
  }
}

// The content type is matched regardless of case and of parameters such as charset. A 404 or 500
// fails with NSURLErrorBadServerResponse even when the body is valid JSON. A type outside the
// default set fails with NSURLErrorCannotDecodeContentData although its body parses. A bare number
// at the top level is refused as corrupt.
INSTANTIATE_TEST_SUITE_P(
    Replies, HTTPReplyDecoding,
    ::testing::Values(ReplyCase{"JsonObject", 200, "application/json", R"({"a":1})", true, "", 0},
                      ReplyCase{"ArrayWithCharset", 200, "text/javascript; charset=utf-8", "[1]", true, "", 0},
                      ReplyCase{"UpperCaseType", 201, "Text/JSON", "{}", true, "", 0},
                      ReplyCase{"EmptyBody", 200, "application/json", "", true, "", 0},
                      ReplyCase{"EmptyBodyAnyType", 200, "text/html", "", true, "", 0},
                      ReplyCase{"ServerError", 500, "application/json", R"({"a":1})", false, NSURLErrorDomain,
                                NSURLErrorBadServerResponse},
                      ReplyCase{"NotFound", 404, "text/html", "", false, NSURLErrorDomain, NSURLErrorBadServerResponse},
                      ReplyCase{"WrongType", 200, "text/html", R"({"a":1})", false, NSURLErrorDomain,
                                NSURLErrorCannotDecodeContentData},
                      ReplyCase{"NotJson", 200, "application/json", "<html>", false, NSCocoaErrorDomain,
                                NSPropertyListReadCorruptError},
                      ReplyCase{"BareNumber", 200, "application/json", "42", false, NSCocoaErrorDomain,
                                NSPropertyListReadCorruptError}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(HTTPRequestOperationManagerTest, AcceptableTypesAreReplaceablePerManager) {
  server.server().Get("/html", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(R"({"apps":[]})", "text/html; charset=utf-8");
  });
  // A manager with the default types refuses text/html. The next one, given a set that names
  // text/html, decodes the same reply.
  EXPECT_FALSE(get(server.url("/html")).succeeded);
  Outcome outcome = get(server.url("/html"), std::nullopt, {"text/html", "application/json"});
  EXPECT_TRUE(outcome.succeeded);
  EXPECT_EQ(outcome.reply, nlohmann::json::parse(R"({"apps":[]})"));
}

TEST_F(HTTPRequestOperationManagerTest, RefusedConnectionFails) {
  // The request goes to the port from closedLoopbackPort. A refused connect must map to
  // NSURLErrorCannotConnectToHost, with a description to show.
  Outcome outcome = get("http://127.0.0.1:" + std::to_string(closedLoopbackPort()) + "/x");
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->code, NSURLErrorCannotConnectToHost);
  EXPECT_FALSE(outcome.error->localizedDescription().empty());
}

TEST_F(HTTPRequestOperationManagerTest, ConnectionClosedMidReplyFails) {
  server.server().Get("/cut", [](const httplib::Request&, httplib::Response& response) {
    // The provider announces 1000 bytes, so the client can tell that the five it got fall short of
    // the body.
    response.set_content_provider(1000, "application/json", [](size_t, size_t, httplib::DataSink& sink) {
      sink.write("{\"a\":", 5);
      return false;  // drops the connection after five of the promised bytes
    });
  });
  Outcome outcome = get(server.url("/cut"));
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->code, NSURLErrorNetworkConnectionLost);
}

TEST_F(HTTPRequestOperationManagerTest, AReplyLargerThanTheLimitFailsInsteadOfFillingMemory) {
  // One byte over the transport's limit, streamed in 64 KiB chunks of spaces; std::min trims each
  // write to the length httplib asks for.
  const std::size_t size = HTTPTransport::kMaximumBodySize + 1;
  server.server().Get("/huge", [size](const httplib::Request&, httplib::Response& response) {
    response.set_content_provider(size, "application/json", [](size_t, size_t length, httplib::DataSink& sink) {
      static const std::string kChunk(std::size_t{64} * 1024, ' ');
      sink.write(kChunk.data(), std::min(length, kChunk.size()));
      return true;
    });
  });
  Outcome outcome = get(server.url("/huge"));
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->code, NSURLErrorDataLengthExceedsMaximum);
}

TEST_F(HTTPRequestOperationManagerTest, ReplySlowerThanTheTimeoutFails) {
  // With a 0.3 s timeout and the handler blocked on the closed gate, only the timeout can end the
  // request.
  HTTPRequestOperationManager::setTimeoutInterval(0.3);
  gate.close();
  server.server().Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
    gate.wait();
    response.set_content("{}", "application/json");
  });
  Outcome outcome = get(server.url("/slow"));
  // Opening the gate lets the blocked server thread send its late reply and finish.
  gate.open();
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->code, NSURLErrorTimedOut);
}

TEST_F(HTTPRequestOperationManagerTest, RedirectsAreFollowed) {
  // The manager must follow the redirect from /old and decode the JSON that /new sends.
  server.server().Get("/old",
                      [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/new"); });
  server.server().Get("/new", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(R"({"moved":true})", "application/json");
  });
  EXPECT_EQ(get(server.url("/old")).reply, nlohmann::json::parse(R"({"moved":true})"));
}

TEST_F(HTTPRequestOperationManagerTest, ParametersGoIntoTheQueryEscaped) {
  server.server().Get("/q", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("{}", "application/json");
  });
  get(server.url("/q?x=1"), nlohmann::json{{"k", "a b&百"}, {"n", 5}});
  ASSERT_EQ(server.requestCount(), 1u);
  // Parameters join the existing query with &, in the sorted key order of the nlohmann::json
  // object. A space becomes %20, & becomes %26, non-ASCII bytes are percent-escaped one by one,
  // and the number 5 is written as 5.
  EXPECT_EQ(server.requests()[0].target, "/q?x=1&k=a%20b%26%E7%99%BE&n=5");
}

TEST_F(HTTPRequestOperationManagerTest, PostSendsAFormBody) {
  server.server().Post("/form", [](const httplib::Request& request, httplib::Response& response) {
    response.set_content(nlohmann::json{{"got", request.body}}.dump(), "application/json");
  });
  bool done = false;
  std::optional<nlohmann::json> reply;
  // The failure handler also sets done, so a failed request ends the wait at once. reply then
  // stays empty and the comparison below fails.
  HTTPRequestOperationManager::manager()->POST(
      server.url("/form"), nlohmann::json{{"a", "1"}, {"b", "x y"}},
      [&](auto&, auto& r) {
        reply = r;
        done = true;
      },
      [&](auto&, auto&) { done = true; });
  ASSERT_TRUE(runUntil([&] { return done; }));
  // The server echoes the body it got: the form is URL-encoded with %20 for a space and its keys
  // in sorted order.
  EXPECT_EQ(reply, (nlohmann::json{{"got", "a=1&b=x%20y"}}));
}

TEST_F(HTTPRequestOperationManagerTest, SequentialRequestsReuseOneConnection) {
  // Generous under a loaded CI; the second reply closes the connection, so
  // stopping the server does not wait for it to idle out.
  server.server().set_keep_alive_max_count(2).set_keep_alive_timeout(5);
  server.server().Get("/r", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("{}", "application/json");
  });
  get(server.url("/r"));
  get(server.url("/r"));
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  // REMOTE_PORT is the client's port as the server recorded it; the same port on both requests
  // means the second reused the first connection.
  auto port = [](const LoopbackServer::Request& r) { return r.headers.find("REMOTE_PORT")->second; };
  EXPECT_EQ(port(requests[0]), port(requests[1]));
}

TEST_F(HTTPRequestOperationManagerTest, AbsentOrInvalidURLRaisesAtOnceAndCallsNothing) {
  for (const std::optional<std::string>& url :
       {std::optional<std::string>(), std::optional<std::string>("http://h/a b")}) {
    // One URL is absent and the other holds a raw space. Both must throw
    // NSInvalidArgumentException from GET itself.
    bool called = false;
    auto call = [&] { called = true; };
    try {
      HTTPRequestOperationManager::manager()->GET(
          url, std::nullopt, [&](auto&, auto&) { call(); }, [&](auto&, auto&) { call(); });
      ADD_FAILURE() << "no exception";
    } catch (const NSException& exception) {
      EXPECT_EQ(exception.name(), NSInvalidArgumentException);
    }
    // Running the queue shows that no handler was queued before the throw either.
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(called);
  }
}

TEST_F(HTTPRequestOperationManagerTest, URLWithoutSchemeFailsLaterInsteadOfGuessing) {
  // A string without a scheme is not refused by GET. It fails asynchronously with
  // NSURLErrorUnsupportedURL through the failure handler, rather than being tried with a scheme
  // supplied.
  Outcome outcome = get("example");
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->code, NSURLErrorUnsupportedURL);
}

TEST_F(HTTPRequestOperationManagerTest, ARequestSentFromAnotherThreadEndsOnTheMainThread) {
  server.server().Get("/r", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(R"({"a":1})", "application/json");
  });
  Outcome outcome;
  // The request starts on a thread that has exited before the main loop runs, yet its handler must
  // still be delivered on the main thread.
  std::thread other([&] {
    HTTPRequestOperationManager::manager()->GET(server.url("/r"), std::nullopt, recordSuccess(outcome),
                                                recordFailure(outcome));
  });
  other.join();
  ASSERT_TRUE(runUntil([&] { return outcome.calls > 0; }));
  EXPECT_TRUE(outcome.onMainThread);
  EXPECT_EQ(outcome.reply, nlohmann::json::parse(R"({"a":1})"));
}

TEST_F(HTTPRequestOperationManagerTest, APostFromAnotherThreadWakesTheLoopWhileItWaitsForAReply) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // The handler posts a stop to the main loop from the server's thread, then holds its reply until
  // the promise is set. So run() below can only return because that post woke it.
  server.server().Get("/held", [released](const httplib::Request&, httplib::Response& response) {
    RunLoop::main().post([] { RunLoop::main().stop(); });
    released.wait();  // the reply cannot be what wakes the loop
    response.set_content("{}", "application/json");
  });
  Outcome outcome;
  HTTPRequestOperationManager::manager()->GET(server.url("/held"), std::nullopt, recordSuccess(outcome),
                                              recordFailure(outcome));
  RunLoop::main().run();
  // No reply yet: run() returned on the posted stop, not on the reply.
  EXPECT_EQ(outcome.calls, 0);
  release.set_value();
  ASSERT_TRUE(runUntil([&] { return outcome.calls > 0; }));
  EXPECT_TRUE(outcome.succeeded) << "the request timed out: the post did not wake the loop";
}

TEST_F(HTTPRequestOperationManagerTest, NamesAreResolvedOffTheMainThread) {
  // Transfers progress on the main thread; only an asynchronous resolver keeps a
  // slow name server from freezing it.
  EXPECT_TRUE(curl_version_info(CURLVERSION_NOW)->features & CURL_VERSION_ASYNCHDNS);
}
}  // namespace
