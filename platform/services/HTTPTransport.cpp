/*
 * Runs HTTP transfers on one background thread through a single libcurl multi handle. send()
 * queues a Transfer under the mutex and wakes the thread. The thread's loop turns queued transfers
 * into configured easy handles in active_, lets libcurl advance them, and passes each finished
 * Response to its completion. A Transfer owns every buffer libcurl writes into until its
 * completion has run.
 */
#include "HTTPTransport.h"

#include <curl/curl.h>

#include <algorithm>

// Held through unique_ptr, so the addresses given to libcurl (error buffer, body string, header
// list, POST body) stay fixed while it moves from pending_ to active_.
struct HTTPTransport::Transfer {
  Request request;
  Completion completion;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  Response response;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  // The easy handle is cleaned up before the header list it points at is freed;
  // curl_slist_free_all accepts a null list, so a refused transfer needs no check.
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
  }
};

namespace {

// libcurl write callback. Returning a count other than the bytes given makes libcurl abort the
// transfer with a write error. For example, with 64 MiB minus 100 bytes stored, a 16384-byte chunk
// returns 0. The limit counts bytes after gzip decoding.
size_t appendBody(char* data, size_t size, size_t count, void* target) {
  auto* body = static_cast<std::string*>(target);
  size_t bytes = size * count;
  if (body->size() + bytes > HTTPTransport::maximumBodySize) return 0;  // ends the transfer with an error
  body->append(data, bytes);
  return bytes;
}

// Parses with libcurl's URL API without scheme guessing, so a URL with no scheme yields false, as
// does any other URL the parser rejects.
bool hasScheme(const std::string& url) {
  CURLU* parsed = curl_url();
  bool ok = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
  curl_url_cleanup(parsed);
  return ok;
}

// Made as a function-static in the constructor, so curl_global_init runs once, before the first
// multi handle is made.
struct CurlGlobal {
  CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

}  // namespace

HTTPTransport& HTTPTransport::shared() {
  static HTTPTransport transport;
  return transport;
}

HTTPTransport::HTTPTransport() {
  static CurlGlobal global;
  multi_ = curl_multi_init();
  // Started last, once multi_ exists, because run() uses it straight away.
  thread_ = std::thread([this] { run(); });
}

HTTPTransport::~HTTPTransport() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // Without the wakeup, a poll could wait up to a second before the thread sees stopping_.
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
  thread_.join();
  // After the join, only this thread touches the multi handle. Active and still-pending transfers
  // are destroyed without their completions being called.
  for (auto& transfer : active_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer->easy);
  active_.clear();
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void HTTPTransport::send(Request request, Completion completion) {
  auto transfer = std::make_unique<Transfer>();
  transfer->request = std::move(request);
  transfer->completion = std::move(completion);
  {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(transfer));
  }
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void HTTPTransport::run() {
  auto* multi = static_cast<CURLM*>(multi_);
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
    }
    startPending();
    int running = 0;
    curl_multi_perform(multi, &running);
    finishDone();
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
}

void HTTPTransport::startPending() {
  std::deque<std::unique_ptr<Transfer>> starting;
  {
    std::lock_guard lock(mutex_);
    // Swapping the queue out keeps the lock short, so send() is not blocked while easy handles are
    // set up.
    starting.swap(pending_);
  }
  for (auto& transfer : starting) {
    if (!hasScheme(transfer->request.url)) {
      // libcurl would guess "http://"; the platform refuses a URL without a scheme.
      transfer->response.transportError = CURLE_URL_MALFORMAT;
      transfer->response.errorText = "unsupported URL: " + transfer->request.url;
      transfer->completion(std::move(transfer->response));
      continue;
    }
    CURL* easy = curl_easy_init();
    transfer->easy = easy;
    const Request& request = transfer->request;
    // libcurl reads a timeout of 0 as no timeout, so the value is held at 1 ms or more: 60 s gives
    // 60000, and 0 or 0.0004 s gives 1.
    auto timeoutMs = static_cast<long>(std::max(1.0, request.timeout * 1000));
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    // Only http and https are allowed, for the first request and for each of up to 10 followed
    // redirects.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip");
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer->response.body);
    // Any method other than "POST" goes out as libcurl's default GET. POSTFIELDS points into
    // request.body without copying it, which is why the Transfer keeps the request alive.
    if (request.method == "POST") {
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.c_str());
    }
    for (const auto& header : request.headers) transfer->headers = curl_slist_append(transfer->headers, header.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    curl_multi_add_handle(static_cast<CURLM*>(multi_), easy);
    active_.push_back(std::move(transfer));
  }
}

void HTTPTransport::finishDone() {
  auto* multi = static_cast<CURLM*>(multi_);
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    CURL* easy = message->easy_handle;
    CURLcode result = message->data.result;
    auto found = std::find_if(active_.begin(), active_.end(), [easy](auto& t) { return t->easy == easy; });
    if (found == active_.end()) continue;
    // The unique_ptr taken out of active_ keeps the Transfer and its easy handle alive until this
    // pass ends, after the completion has run.
    std::unique_ptr<Transfer> transfer = std::move(*found);
    active_.erase(found);
    curl_multi_remove_handle(multi, easy);

    Response& response = transfer->response;
    response.transportError = result;
    if (result != CURLE_OK) {
      // Prefers libcurl's detailed message in the error buffer, and falls back to the code's
      // generic text when the buffer stayed empty.
      response.errorText = transfer->errorBuffer[0] ? transfer->errorBuffer : curl_easy_strerror(result);
    } else {
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
      const char* type = nullptr;
      curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &type);
      // The content-type string belongs to the easy handle, so it is copied before the Transfer is
      // destroyed.
      if (type) response.contentType = type;
    }
    transfer->completion(std::move(response));
  }
}
