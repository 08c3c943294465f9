/*
 * Runs queued tasks on a fixed set of threads. async appends a task to a deque under the mutex and
 * wakes one thread, and each thread loops in work() taking tasks in order. Destruction lets the
 * threads finish every queued task before it joins them.
 */
#include "platform/foundation/WorkerPool.h"

#include <algorithm>

WorkerPool& WorkerPool::shared() {
  // Two to four threads. A machine reporting 8 gets 4, and if hardware_concurrency gives 0,
  // meaning unknown, it gets 2.
  static WorkerPool pool(std::clamp(std::thread::hardware_concurrency(), 2u, 4u));
  return pool;
}

WorkerPool::WorkerPool(unsigned threads) {
  for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  for (auto& thread : threads_) thread.join();
}

void WorkerPool::async(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  ready_.notify_one();
}

void WorkerPool::work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      if (tasks_.empty()) return;  // stopping, and everything queued has run
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // This runs outside the lock, so other threads can take tasks and async can queue while it
    // runs.
    task();
  }
}
