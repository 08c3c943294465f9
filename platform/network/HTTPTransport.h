#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSError.h"
#include "platform/foundation/NoDestructor.h"
#include "platform/foundation/RunLoop.h"

// The HTTP client's engine: one libcurl multi handle, so that transfers reuse
// their connections, driven by the main run loop: the loop sleeps in
// curl_multi_poll and transfers progress in its turns. Nothing blocks there:
// sockets are non-blocking and libcurl resolves names on threads of its own.
class HTTPTransport final : private RunLoop::WaitSource {
 public:
  // Replies larger than this fail instead of filling memory.
  static constexpr std::size_t kMaximumBodySize = std::size_t{64} * 1024 * 1024;

  struct Request {
    std::string method;  // "GET" or "POST"
    std::string url;
    std::vector<std::string> headers;  // "Name: value"
    std::string body;
    double timeout = 60;
    // A reply body past this many bytes fails the transfer as it arrives; a
    // caller that wants less (a picture) stops it early.
    std::size_t maximumReplySize = kMaximumBodySize;
  };

  struct Response {
    int transportError = 0;  // a CURLcode; 0 when a reply arrived
    std::string errorText;
    long status = 0;
    std::string contentType;
    std::string body;
  };

  // Runs on the main thread in a run-loop turn once the transfer has ended;
  // never inside send().
  using Completion = std::function<void(Response)>;
  // Names one sent transfer; never 0.
  using TransferID = std::uint64_t;

  // Made on first use and installed as the main run loop's wait source. Never
  // destroyed, like the loop that keeps a pointer to it.
  static HTTPTransport& shared();

  HTTPTransport(const HTTPTransport&) = delete;
  HTTPTransport& operator=(const HTTPTransport&) = delete;

  // Safe from any thread; the transfer starts at once on the main thread,
  // otherwise in the main run loop's next turn.
  TransferID send(Request request, Completion completion);
  // Main thread. Ends a transfer that has not completed and drops its
  // completion; its connection closes. An unknown or ended one is ignored.
  void cancel(TransferID transfer);
  // Main thread: transfers sent and not yet completed or cancelled.
  std::size_t transferCount();

  // The same transfer (options, limits, refusals) on the calling thread, with
  // an easy handle of its own; it blocks until the transfer has ended.
  static Response sendSynchronously(const Request& request);

  // NSURLErrorDomain: the transport's error, else a status outside 200-299.
  static std::optional<NSError> failureOf(const Response& response);

  // Whether libcurl parses `url` with the scheme http or https (any case):
  // the only schemes the transport fetches, for requests and redirects.
  static bool isWebURL(const std::string& url);

 private:
  struct Transfer;

  friend class NoDestructor<HTTPTransport>;
  HTTPTransport();
  ~HTTPTransport() = delete;

  static void initialiseLibcurl();

  void waitForEvents(std::chrono::nanoseconds timeout) override;
  void wakeup() override;
  bool perform() override;

  void start(std::unique_ptr<Transfer> transfer);
  // Easy handles are kept for reuse: resetting one costs a third of making one.
  void* takeIdleHandle();
  void keepIdleHandle(void* easy);
  void startSentFromOtherThreads();
  bool hasSentFromOtherThreads();
  bool completeRefused();
  bool completeDone();

  void* multi_;  // CURLM*
  std::atomic<TransferID> lastID_ = 0;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Transfer>> sentFromOtherThreads_;  // guarded by mutex_
  // Main thread only.
  std::vector<std::unique_ptr<Transfer>> active_;
  std::vector<std::unique_ptr<Transfer>> refused_;  // failed before starting; completed in the next turn
  std::vector<void*> idleHandles_;                  // CURL*, reset
  static constexpr std::size_t kMaximumIdleHandles = 4;
};
