/*
 * Limits picture downloads to kMaximumPerHost running transfers per scheme, name and port, on top
 * of HTTPTransport. fetch starts a Download at once or appends it to waiting_; running ones sit in
 * running_, keyed by ticket, with their transport ID. When one finishes or is cancelled it leaves
 * running_ before startWaitingFor starts the oldest waiting download of the same host, so a freed
 * place is refilled at once.
 */
#include "platform/network/ImageDownloadQueue.h"

#include <curl/curl.h>

#include <algorithm>
#include <utility>

#include "platform/foundation/NoDestructor.h"
#include "platform/foundation/ProcessState.h"

ImageDownloadQueue& ImageDownloadQueue::shared() {
  static NoDestructor<ImageDownloadQueue> queue;
  // Registered by the first call only; a reset cancels every running and waiting download.
  [[maybe_unused]] static const bool kResets =
      ProcessState::addResetHook(ResetStage::Shared, [] { queue->cancelAll(); });
  return *queue;
}

// "scheme://name:port" as libcurl reads the URL; "" for one it cannot read,
// which the transport then refuses.
std::string ImageDownloadQueue::hostOf(const std::string& url) {
  CURLU* parsed = curl_url();
  std::string host;
  if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    char* scheme = nullptr;
    char* name = nullptr;
    char* port = nullptr;
    if (curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &name, 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK)
      host = std::string(scheme) + "://" + name + ":" + port;
    curl_free(scheme);
    curl_free(name);
    curl_free(port);
  }
  curl_url_cleanup(parsed);
  return host;
}

ImageDownloadQueue::Ticket ImageDownloadQueue::fetch(const std::string& url, std::size_t maximumBytes,
                                                     Completion completion) {
  Download download;
  download.ticket = ++lastTicket_;
  download.host = hostOf(url);
  // In order: method, URL, no headers, empty body, kTimeout seconds, and maximumBytes as the reply
  // limit.
  download.request = {"GET", url, {}, "", kTimeout, maximumBytes};
  download.completion = std::move(completion);
  Ticket ticket = download.ticket;
  if (runningFor(download.host) < kMaximumPerHost) {
    start(std::move(download));
  } else {
    waiting_.push_back(std::move(download));
  }
  return ticket;
}

void ImageDownloadQueue::cancel(Ticket ticket) {
  if (auto found = running_.find(ticket); found != running_.end()) {
    // Moved out before erase destroys the entry.
    std::string host = std::move(found->second.host);
    HTTPTransport::shared().cancel(found->second.transfer);
    running_.erase(found);
    startWaitingFor(host);
    return;
  }
  // A waiting download has no transfer yet, so removing it is enough; an unknown ticket matches
  // nothing.
  std::erase_if(waiting_, [ticket](const Download& download) { return download.ticket == ticket; });
}

std::size_t ImageDownloadQueue::runningFor(const std::string& host) const {
  return std::count_if(running_.begin(), running_.end(), [&host](const auto& entry) { return entry.second.host == host; });
}

void ImageDownloadQueue::start(Download download) {
  Ticket ticket = download.ticket;
  // Copied because download is moved into running_ first; std::map keeps the entry's address, so
  // the transfer ID lands on the stored Download.
  HTTPTransport::Request request = download.request;
  Download& running = running_[ticket] = std::move(download);
  running.transfer = HTTPTransport::shared().send(
      std::move(request), [this, ticket](HTTPTransport::Response response) { finish(ticket, std::move(response)); });
}

void ImageDownloadQueue::startWaitingFor(const std::string& host) {
  auto next = std::find_if(waiting_.begin(), waiting_.end(), [&host](const Download& d) { return d.host == host; });
  // Starts at most one download, the oldest for that host, and only while a place is free.
  if (next == waiting_.end() || runningFor(host) >= kMaximumPerHost) return;
  Download download = std::move(*next);
  waiting_.erase(next);
  start(std::move(download));
}

void ImageDownloadQueue::finish(Ticket ticket, HTTPTransport::Response response) {
  auto found = running_.find(ticket);
  if (found == running_.end()) return;  // cancelled in the turn it ended
  // Leaves running_ and refills its place before the completion runs, so the completion may fetch
  // or cancel freely.
  Download download = std::move(found->second);
  running_.erase(found);
  startWaitingFor(download.host);
  download.completion(std::move(response));
}

void ImageDownloadQueue::cancelAll() {
  // The transport drops each completion, so nothing calls back; waiting downloads never reached
  // it.
  for (auto& [ticket, download] : running_) HTTPTransport::shared().cancel(download.transfer);
  running_.clear();
  waiting_.clear();
}
