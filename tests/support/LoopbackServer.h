#pragma once

#include <httplib.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A real HTTP server on 127.0.0.1 and a free port, serving on its own thread
// for the life of the object. Every request it receives is recorded.
class LoopbackServer {
 public:
  LoopbackServer();
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  httplib::Server& server() { return server_; }
  int port() const { return port_; }
  // "127.0.0.1:port"
  std::string hostAndPort() const;
  // "http://127.0.0.1:port" + path
  std::string url(const std::string& path) const;

  struct Request {
    std::string method;
    std::string path;
    std::string target;      // path and query as sent
    httplib::Params params;  // the query, decoded
    httplib::Headers headers;
    std::string body;

    // The first value of the query parameter `key`; empty when absent.
    std::string param(const std::string& key) const {
      auto found = params.find(key);
      return found == params.end() ? std::string() : found->second;
    }
  };
  std::vector<Request> requests() const;
  std::size_t requestCount() const;

  void stop();

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<Request> requests_;
};

// A port on 127.0.0.1 where nothing listens.
int closedLoopbackPort();
