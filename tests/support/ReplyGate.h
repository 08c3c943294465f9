#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// Holds a loopback server's replies while a test looks at a request on its
// way. Handlers call wait(); it blocks while the gate is closed, but never
// past its bound, so a test that fails with the gate closed cannot leave a
// server thread stuck. Declare the gate before the server that waits on it,
// so it outlives the server's threads.
class ReplyGate {
 public:
  static constexpr std::chrono::seconds kDefaultBound{20};

  ReplyGate() = default;
  ~ReplyGate() { open(); }
  ReplyGate(const ReplyGate&) = delete;
  ReplyGate& operator=(const ReplyGate&) = delete;

  void close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }

  void open() {
    {
      std::lock_guard lock(mutex_);
      closed_ = false;
    }
    opened_.notify_all();
  }

  // False when the bound ran out with the gate still closed.
  bool wait(std::chrono::milliseconds bound = kDefaultBound) {
    std::unique_lock lock(mutex_);
    return opened_.wait_for(lock, bound, [&] { return !closed_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool closed_ = false;
};
