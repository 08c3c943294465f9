/*
 * Runs HTTP and HTTPS transfers on one libcurl multi handle that the main run loop drives through
 * the wait-source hooks: waitForEvents sleeps in curl_multi_poll, and perform starts queued
 * transfers, advances libcurl and calls completions. send hands a heap-held Transfer straight to
 * start on the main thread, or puts it in sentFromOtherThreads_ under mutex_ and wakes the poll.
 * start either refuses the transfer into refused_ or attaches a recycled easy handle and adds it
 * to active_. Each completion runs in a later perform, after its transfer has left every list, so
 * it may send or cancel again. sendSynchronously shares the options, limits and refusal but blocks
 * on a private easy handle.
 */
#include "platform/network/HTTPTransport.h"
#include "platform/foundation/NoDestructor.h"

#include <curl/curl.h>
#include <strings.h>

#include <algorithm>
#include <climits>
#include <mutex>
#include <utility>

namespace {

// Where a transfer's reply goes, and how much of it may come.
struct BodySink {
  // Points at the Response body being filled; both the synchronous path and start set it before
  // configure hands the sink to libcurl.
  std::string* body = nullptr;
  std::size_t limit = HTTPTransport::kMaximumBodySize;
};

}  // namespace

// Owns one asynchronous transfer from send to its completion. It is held by unique_ptr, so the
// addresses libcurl keeps stay fixed while the vectors holding it grow or shrink.
struct HTTPTransport::Transfer {
  TransferID id = 0;
  Request request;
  BodySink sink;
  Completion completion;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  Response response;
  // libcurl writes its detailed message here on failure; an empty first byte means it wrote none.
  char errorBuffer[CURL_ERROR_SIZE] = {};

  // curl keeps pointers into the transfer (the sink, the error buffer) and
  // owns the handle and header list it frees: one copy only, never moved.
  Transfer() = default;
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  // A handle returned to the idle pool is nulled first with std::exchange, so only a handle still
  // owned here is cleaned up; the header list is freed after the handle that points at it.
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
  }
};

namespace {

// libcurl's write callback. Returning anything but the bytes given makes libcurl stop with
// CURLE_WRITE_ERROR, which urlErrorCode maps to NSURLErrorDataLengthExceedsMaximum. With a limit
// of 1000, 900 bytes kept and a 200-byte chunk, 1100 > 1000 fails; a body of exactly 1000 bytes
// passes.
size_t appendBody(char* data, size_t size, size_t count, void* target) {
  auto* sink = static_cast<BodySink*>(target);
  size_t bytes = size * count;
  if (sink->body->size() + bytes > sink->limit) return 0;  // ends the transfer with an error
  sink->body->append(data, bytes);
  return bytes;
}

// True only when libcurl parses the whole URL with no scheme guessing (flags 0), so a scheme-less
// URL fails here.
bool hasScheme(const std::string& url) {
  CURLU* parsed = curl_url();
  bool ok = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
  curl_url_cleanup(parsed);
  return ok;
}

void configure(CURL* easy, const HTTPTransport::Request& request, char* errorBuffer, BodySink* sink,
               curl_slist* headers) {
  // To libcurl a CURLOPT_TIMEOUT_MS of 0 means no timeout, so the value is at least 1 ms: 60 s
  // gives 60000, 0.0002 s gives 1, and 0 or a negative timeout also gives 1 rather than waiting
  // forever.
  auto timeoutMs = static_cast<long>(std::max(1.0, request.timeout * 1000));
  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  // Both the first request and every redirect target are limited to http and https; after 10
  // redirects libcurl fails with CURLE_TOO_MANY_REDIRECTS.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
  // Keeps libcurl from using signals for its timeouts; transfers run both on the main thread and
  // on the threads of synchronous callers.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip");
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, sink);
  // The size is set first so the body is sent by its length, NUL bytes included. libcurl keeps a
  // pointer into request.body rather than a copy, so the Request must outlive the transfer, as the
  // Transfer or the caller's Request does.
  if (request.method == "POST") {
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.c_str());
  }
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
}

// Maps a CURLcode to an NSURLErrorDomain code; any code not listed becomes NSURLErrorUnknown.
long urlErrorCode(int curlCode) {
  switch (curlCode) {
    case CURLE_OPERATION_TIMEDOUT:
      return NSURLErrorTimedOut;
    case CURLE_COULDNT_RESOLVE_HOST:
      return NSURLErrorCannotFindHost;
    case CURLE_COULDNT_CONNECT:
      return NSURLErrorCannotConnectToHost;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
      return NSURLErrorNetworkConnectionLost;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return NSURLErrorUnsupportedURL;
    case CURLE_TOO_MANY_REDIRECTS:
      return NSURLErrorHTTPTooManyRedirects;
    case CURLE_WRITE_ERROR:
      return NSURLErrorDataLengthExceedsMaximum;
    default:
      return NSURLErrorUnknown;
  }
}

std::string unsupportedURLText(const std::string& url) { return "unsupported URL: " + url; }

}  // namespace

// curl_global_init must precede other libcurl use; call_once runs it exactly once, whether the
// shared transport or a synchronous send comes first, from any thread.
void HTTPTransport::initialiseLibcurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A transport error wins over the status, which is 0 then. Examples: 404 gives
// NSURLErrorBadServerResponse with "Request failed: status 404"; 204 gives no error;
// CURLE_OPERATION_TIMEDOUT gives NSURLErrorTimedOut with libcurl's text.
std::optional<NSError> HTTPTransport::failureOf(const Response& response) {
  if (response.transportError != 0)
    return NSError::withDescription(NSURLErrorDomain, urlErrorCode(response.transportError), response.errorText);
  if (response.status < 200 || response.status > 299)
    return NSError::withDescription(NSURLErrorDomain, NSURLErrorBadServerResponse,
                                    "Request failed: status " + std::to_string(response.status));
  return std::nullopt;
}

bool HTTPTransport::isWebURL(const std::string& url) {
  CURLU* parsed = curl_url();
  char* scheme = nullptr;
  bool web = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
             curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
             (strcasecmp(scheme, "http") == 0 || strcasecmp(scheme, "https") == 0);
  curl_free(scheme);
  curl_url_cleanup(parsed);
  return web;
}

// Runs the transfer on a private easy handle outside the multi handle, so it shares no connections
// with main-loop transfers and needs no run loop; errorBuffer and sink live on this stack frame
// until perform returns.
HTTPTransport::Response HTTPTransport::sendSynchronously(const Request& request) {
  initialiseLibcurl();
  Response response;
  // Refused before any handle is made, with the same code and text that start gives an
  // asynchronous transfer.
  if (!hasScheme(request.url)) {
    response.transportError = CURLE_URL_MALFORMAT;
    response.errorText = unsupportedURLText(request.url);
    return response;
  }
  curl_slist* headers = nullptr;
  for (const auto& header : request.headers) headers = curl_slist_append(headers, header.c_str());
  char errorBuffer[CURL_ERROR_SIZE] = {};
  CURL* easy = curl_easy_init();
  BodySink sink{&response.body, std::min(request.maximumReplySize, kMaximumBodySize)};
  configure(easy, request, errorBuffer, &sink, headers);
  CURLcode result = curl_easy_perform(easy);
  response.transportError = result;
  if (result != CURLE_OK) {
    // Prefers libcurl's specific message; otherwise the generic text of the code.
    response.errorText = errorBuffer[0] ? errorBuffer : curl_easy_strerror(result);
  } else {
    // Status and content type are read only after a completed exchange; a failed one keeps status
    // 0 and an empty type.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
    const char* type = nullptr;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &type);
    if (type) response.contentType = type;
  }
  curl_easy_cleanup(easy);
  curl_slist_free_all(headers);
  return response;
}

HTTPTransport& HTTPTransport::shared() {
  static NoDestructor<HTTPTransport> transport;
  return *transport;
}

HTTPTransport::HTTPTransport() {
  initialiseLibcurl();
  multi_ = curl_multi_init();
  // From here on the main run loop sleeps in waitForEvents and calls perform in its turns.
  RunLoop::main().setWaitSource(this);
}

HTTPTransport::TransferID HTTPTransport::send(Request request, Completion completion) {
  auto transfer = std::make_unique<Transfer>();
  // lastID_ is atomic because send may run on any thread; pre-increment makes the first ID 1, so 0
  // never names a transfer.
  TransferID id = transfer->id = ++lastID_;
  transfer->request = std::move(request);
  transfer->completion = std::move(completion);
  // start may refuse the transfer, but refused_ completes it only in a later perform, so the
  // completion never runs inside send.
  if (RunLoop::main().isMainThread()) {
    start(std::move(transfer));
    return id;
  }
  {
    std::lock_guard lock(mutex_);
    sentFromOtherThreads_.push_back(std::move(transfer));
  }
  // Interrupts a curl_multi_poll the main loop may be sleeping in, so the transfer starts in the
  // next turn rather than after the poll times out.
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
  return id;
}

namespace {

// Takes the transfer `id` out of `transfers`; null when it is not there.
template <class Transfers>
auto takeTransfer(Transfers& transfers, HTTPTransport::TransferID id) -> typename Transfers::value_type {
  auto found = std::find_if(transfers.begin(), transfers.end(), [id](auto& t) { return t->id == id; });
  if (found == transfers.end()) return nullptr;
  auto transfer = std::move(*found);
  transfers.erase(found);
  return transfer;
}

}  // namespace

// Searches the lists in the order a transfer passes through them. A running one leaves the multi
// handle before its easy handle is recycled; dropping the Transfer frees its headers and
// completion, so nothing calls back. Only sentFromOtherThreads_ needs the lock.
void HTTPTransport::cancel(TransferID id) {
  if (auto transfer = takeTransfer(active_, id)) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer->easy);
    keepIdleHandle(std::exchange(transfer->easy, nullptr));
    return;
  }
  if (takeTransfer(refused_, id)) return;
  std::lock_guard lock(mutex_);
  takeTransfer(sentFromOtherThreads_, id);
}

// The sum includes refused transfers whose completion has not yet run.
std::size_t HTTPTransport::transferCount() {
  std::lock_guard lock(mutex_);
  return active_.size() + refused_.size() + sentFromOtherThreads_.size();
}

// Because the Transfer is on the heap, the body and errorBuffer addresses given to libcurl stay
// valid after it moves into active_.
void HTTPTransport::start(std::unique_ptr<Transfer> transfer) {
  const Request& request = transfer->request;
  if (!hasScheme(request.url)) {
    // libcurl would guess "http://"; the platform refuses a URL without a scheme.
    transfer->response.transportError = CURLE_URL_MALFORMAT;
    transfer->response.errorText = unsupportedURLText(request.url);
    refused_.push_back(std::move(transfer));
    return;
  }
  for (const auto& header : request.headers) transfer->headers = curl_slist_append(transfer->headers, header.c_str());
  // A recycled handle has been reset, so configure sets every option anew and none carries over
  // from the previous transfer.
  transfer->easy = takeIdleHandle();
  // The caller's limit is capped at kMaximumBodySize: asking for 100 MiB gives 64 MiB, and asking
  // for 2 MiB gives 2 MiB.
  transfer->sink = {&transfer->response.body, std::min(request.maximumReplySize, kMaximumBodySize)};
  configure(transfer->easy, request, transfer->errorBuffer, &transfer->sink, transfer->headers);
  curl_multi_add_handle(static_cast<CURLM*>(multi_), transfer->easy);
  active_.push_back(std::move(transfer));
}

// Hands out the newest idle handle first, or a new one when the pool is empty.
void* HTTPTransport::takeIdleHandle() {
  if (idleHandles_.empty()) return curl_easy_init();
  CURL* easy = idleHandles_.back();
  idleHandles_.pop_back();
  return easy;
}

// Keeps at most kMaximumIdleHandles (4); a handle returned to a full pool is destroyed.
void HTTPTransport::keepIdleHandle(void* easy) {
  if (idleHandles_.size() >= kMaximumIdleHandles) {
    curl_easy_cleanup(easy);
    return;
  }
  curl_easy_reset(easy);  // options back to their defaults; the multi handle keeps the connections
  idleHandles_.push_back(easy);
}

bool HTTPTransport::hasSentFromOtherThreads() {
  std::lock_guard lock(mutex_);
  return !sentFromOtherThreads_.empty();
}

// Swapping under the lock and starting outside it keeps mutex_ free while start runs, so another
// thread's send never waits on libcurl setup.
void HTTPTransport::startSentFromOtherThreads() {
  std::vector<std::unique_ptr<Transfer>> starting;
  {
    std::lock_guard lock(mutex_);
    starting.swap(sentFromOtherThreads_);
  }
  for (auto& transfer : starting) start(std::move(transfer));
}

void HTTPTransport::waitForEvents(std::chrono::nanoseconds timeout) {
  // Returns at once while refused or cross-thread transfers wait, so the loop goes on to perform
  // without sleeping.
  if (!refused_.empty() || hasSentFromOtherThreads()) return;
  // Rounded up, so that a wait shorter than a millisecond does not spin; libcurl
  // shortens it to its own next deadline (connect, timeout) by itself.
  auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(timeout).count();
  // curl_multi_poll takes an int: a negative timeout becomes 0 ms and one past INT_MAX ms is
  // capped; 0.3 ms rounds up to 1.
  int pollMs = static_cast<int>(std::clamp<decltype(milliseconds)>(milliseconds, 0, INT_MAX));
  curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, pollMs, nullptr);
}

void HTTPTransport::wakeup() { curl_multi_wakeup(static_cast<CURLM*>(multi_)); }

// Starts cross-thread sends first, so one refused here completes in this same turn, and skips
// libcurl when nothing is active. Returns whether any completion ran.
bool HTTPTransport::perform() {
  startSentFromOtherThreads();
  bool ran = completeRefused();
  if (active_.empty()) return ran;
  int running = 0;
  curl_multi_perform(static_cast<CURLM*>(multi_), &running);
  return completeDone() || ran;
}

// Swapped out first: a completion that sends again and is refused lands in the fresh refused_ for
// the next turn, not in this batch.
bool HTTPTransport::completeRefused() {
  std::vector<std::unique_ptr<Transfer>> refused;
  refused.swap(refused_);
  for (auto& transfer : refused) transfer->completion(std::move(transfer->response));
  return !refused.empty();
}

bool HTTPTransport::completeDone() {
  auto* multi = static_cast<CURLM*>(multi_);
  // Collected first: a completion may send again, which changes active_.
  std::vector<std::unique_ptr<Transfer>> done;
  int queued = 0;
  // Drains every queued message; messages other than CURLMSG_DONE are skipped.
  while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    CURL* easy = message->easy_handle;
    CURLcode result = message->data.result;  // the message dies with the handle's removal
    auto found = std::find_if(active_.begin(), active_.end(), [easy](auto& t) { return t->easy == easy; });
    // A handle that no active transfer owns is skipped.
    if (found == active_.end()) continue;
    std::unique_ptr<Transfer> transfer = std::move(*found);
    active_.erase(found);
    // Info is read after removal; getinfo still works because the handle is not reset or cleaned
    // until keepIdleHandle.
    curl_multi_remove_handle(multi, easy);

    Response& response = transfer->response;
    response.transportError = result;
    if (result != CURLE_OK) {
      response.errorText = transfer->errorBuffer[0] ? transfer->errorBuffer : curl_easy_strerror(result);
    } else {
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
      const char* type = nullptr;
      curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &type);
      if (type) response.contentType = type;
    }
    // Nulled in the Transfer so its destructor does not clean a handle that is now in the pool.
    keepIdleHandle(std::exchange(transfer->easy, nullptr));
    done.push_back(std::move(transfer));
  }
  // Completions run only after every finished transfer has left active_, so cancel and
  // transferCount already treat them as ended.
  for (auto& transfer : done) transfer->completion(std::move(transfer->response));
  return !done.empty();
}
