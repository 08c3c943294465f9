#pragma once

#include <httplib.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

// An HTTP server on 127.0.0.1 and a free port, serving on its own thread for
// the life of the object, and a scratch home directory (NSHomeDirectory) so
// the reply cache writes go there. The constructor throws std::runtime_error
// when the home cannot be made, the port cannot be bound or the server does
// not start serving within a few seconds.
class BenchLoopback {
 public:
  // `mount` registers the routes before the server starts.
  explicit BenchLoopback(const std::function<void(httplib::Server&)>& mount);
  ~BenchLoopback();
  BenchLoopback(const BenchLoopback&) = delete;
  BenchLoopback& operator=(const BenchLoopback&) = delete;

  int port() const { return port_; }
  // "127.0.0.1:port"
  std::string hostAndPort() const;

 private:
  void startServing(const std::function<void(httplib::Server&)>& mount);
  void stopServing();

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> served_ = false;
  std::string home_;
};
