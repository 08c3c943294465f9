#include "RunLoop.h"

#include <chrono>
#include <vector>

#include "Clock.h"

RunLoop& RunLoop::main() {
  // Never destroyed: worker threads may still post while the process exits.
  static RunLoop* loop = new RunLoop();
  return *loop;
}

RunLoop::RunLoop() : mainThread_(std::this_thread::get_id()) {}

bool RunLoop::isMainThread() const { return std::this_thread::get_id() == mainThread_; }

void RunLoop::post(Task task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  wakeup_.notify_all();
}

RunLoop::TimerID RunLoop::schedule(double delay, Task task) {
  double due = Clock::shared().now() + (delay > 0 ? delay : 0);
  std::lock_guard lock(mutex_);
  TimerID id = nextTimer_++;
  timers_.emplace(TimerKey{due, id}, std::move(task));
  dueTimes_.emplace(id, due);
  return id;
}

void RunLoop::cancel(TimerID timer) {
  Task dropped;  // destroyed after the lock is released: its captures may post
  std::lock_guard lock(mutex_);
  auto found = dueTimes_.find(timer);
  if (found == dueTimes_.end()) return;
  auto entry = timers_.find(TimerKey{found->second, timer});
  dropped = std::move(entry->second);
  timers_.erase(entry);
  dueTimes_.erase(found);
}

bool RunLoop::hasDueTimer(double now) const { return !timers_.empty() && timers_.begin()->first.first <= now; }

bool RunLoop::runTurn() {
  std::deque<Task> tasks;
  {
    std::lock_guard lock(mutex_);
    tasks.swap(queue_);
  }
  bool ran = !tasks.empty();
  for (auto& task : tasks) task();

  // Delayed work due now, in time order; a timer scheduled by one of them for
  // "now" waits for the next turn.
  double now = Clock::shared().now();
  std::vector<Task> due;
  {
    std::lock_guard lock(mutex_);
    while (hasDueTimer(now)) {
      auto first = timers_.begin();
      dueTimes_.erase(first->first.second);
      due.push_back(std::move(first->second));
      timers_.erase(first);
    }
  }
  for (auto& task : due) task();
  // By index: an observer may add another.
  for (std::size_t i = 0; i < endOfTurnObservers_.size(); ++i) endOfTurnObservers_[i]();
  return ran || !due.empty();
}

void RunLoop::runUntilIdle() {
  while (runTurn()) {
  }
}

void RunLoop::advance(double seconds) {
  Clock& clock = Clock::shared();
  double target = clock.now() + seconds;
  runUntilIdle();
  for (;;) {
    double next;
    {
      std::lock_guard lock(mutex_);
      if (timers_.empty() || timers_.begin()->first.first > target) break;
      next = timers_.begin()->first.first;
    }
    clock.advanceVirtualTo(next);
    runUntilIdle();
  }
  clock.advanceVirtualTo(target);
  runUntilIdle();
}

void RunLoop::waitForWork(std::chrono::steady_clock::time_point until) {
  std::unique_lock lock(mutex_);
  if (!queue_.empty() || stopped_) return;
  Clock& clock = Clock::shared();
  if (!clock.isVirtual() && !timers_.empty()) {
    double wait = timers_.begin()->first.first - clock.now();
    if (wait <= 0) return;
    auto timerDue = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                           std::chrono::duration<double>(wait));
    if (timerDue < until) until = timerDue;
  }
  wakeup_.wait_until(lock, until, [this] { return !queue_.empty() || stopped_; });
}

bool RunLoop::runUntil(const std::function<bool()>& done, double timeout) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                         std::chrono::duration<double>(timeout));
  for (;;) {
    runUntilIdle();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    waitForWork(deadline);
  }
}

void RunLoop::run() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = false;
  }
  for (;;) {
    runUntilIdle();
    {
      std::lock_guard lock(mutex_);
      if (stopped_) return;
    }
    waitForWork(std::chrono::steady_clock::now() + std::chrono::hours(1));
  }
}

void RunLoop::stop() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  wakeup_.notify_all();
}

void RunLoop::addEndOfTurnObserver(Task observer) { endOfTurnObservers_.push_back(std::move(observer)); }

std::size_t RunLoop::scheduledCount() const {
  std::lock_guard lock(mutex_);
  return timers_.size();
}

void RunLoop::reset() {
  std::deque<Task> queued;
  std::map<TimerKey, Task> delayed;
  {
    std::lock_guard lock(mutex_);
    queued.swap(queue_);
    delayed.swap(timers_);
    dueTimes_.clear();
    stopped_ = false;
  }
}
