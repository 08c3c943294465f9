#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The HTTP client's engine: one libcurl multi handle driven by one thread, so
// that transfers run off the main thread and reuse their connections.
class HTTPTransport {
 public:
  struct Request {
    std::string method;  // "GET" or "POST"
    std::string url;
    std::vector<std::string> headers;  // "Name: value"
    std::string body;
    double timeout = 60;
  };

  struct Response {
    int transportError = 0;  // a CURLcode; 0 when a reply arrived
    std::string errorText;
    long status = 0;
    std::string contentType;
    std::string body;
  };

  // Runs on the transport's thread once the transfer has ended.
  using Completion = std::function<void(Response)>;

  // Replies larger than this fail instead of filling memory.
  static constexpr std::size_t maximumBodySize = 64 * 1024 * 1024;

  static HTTPTransport& shared();

  HTTPTransport();
  ~HTTPTransport();
  HTTPTransport(const HTTPTransport&) = delete;
  HTTPTransport& operator=(const HTTPTransport&) = delete;

  void send(Request request, Completion completion);

 private:
  struct Transfer;

  void run();
  void startPending();
  void finishDone();

  void* multi_;  // CURLM*
  std::mutex mutex_;
  std::deque<std::unique_ptr<Transfer>> pending_;
  std::vector<std::unique_ptr<Transfer>> active_;
  bool stopping_ = false;
  std::thread thread_;
};
