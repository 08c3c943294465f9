#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "platform/foundation/NoDestructor.h"
#include "platform/network/HTTPTransport.h"

// Picture downloads through the HTTP transport, at most maximumPerHost at once
// for each host (scheme, name and port); the others wait their turn in the
// order they came. A cancelled download, running or waiting, never calls back
// and gives its place to the next at once, so views that scroll past never
// hold connections. Main thread only.
class ImageDownloadQueue {
 public:
  using Ticket = std::uint64_t;  // never 0
  using Completion = HTTPTransport::Completion;

  static constexpr std::size_t kMaximumPerHost = 4;
  // Seconds a picture may take from its start; a stalled host frees its places.
  static constexpr double kTimeout = 15;

  // Made on first use and never destroyed; the process reset cancels everything.
  static ImageDownloadQueue& shared();

  ImageDownloadQueue(const ImageDownloadQueue&) = delete;
  ImageDownloadQueue& operator=(const ImageDownloadQueue&) = delete;

  // A GET of `url` whose reply may have at most `maximumBytes`; the completion
  // runs in a later run-loop turn unless the ticket is cancelled first.
  Ticket fetch(const std::string& url, std::size_t maximumBytes, Completion completion);
  // Does nothing for a ticket that has completed or was cancelled.
  void cancel(Ticket ticket);

  std::size_t runningCount() const { return running_.size(); }
  std::size_t waitingCount() const { return waiting_.size(); }

 private:
  struct Download {
    Ticket ticket = 0;
    std::string host;
    HTTPTransport::Request request;
    Completion completion;
    HTTPTransport::TransferID transfer = 0;
  };

  friend class NoDestructor<ImageDownloadQueue>;
  ImageDownloadQueue() = default;
  ~ImageDownloadQueue() = delete;

  static std::string hostOf(const std::string& url);
  std::size_t runningFor(const std::string& host) const;
  void start(Download download);
  void startWaitingFor(const std::string& host);
  void finish(Ticket ticket, HTTPTransport::Response response);
  void cancelAll();

  Ticket lastTicket_ = 0;
  std::map<Ticket, Download> running_;
  std::deque<Download> waiting_;
};
