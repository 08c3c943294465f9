#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NoDestructor.h"

RunLoop& RunLoop::main() {
  // Never destroyed: worker threads may still post while the process exits.
  static NoDestructor<RunLoop> loop;
  return *loop;
}

RunLoop::RunLoop() : mainThread_(std::this_thread::get_id()) {}

bool RunLoop::isMainThread() const { return std::this_thread::get_id() == mainThread_; }

void RunLoop::post(Task task) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(task));
  if (waitSource_)
    wakeWaitSource();
  else
    wakeup_.notify_all();
}

void RunLoop::wakeWaitSource() {
  // Called with mutex_ held, so an installed source is never woken after it
  // has been replaced; one wakeup per sleep is enough.
  if (!sourceWaiting_) return;
  sourceWaiting_ = false;
  waitSource_->wakeup();
}

RunLoop::TimerID RunLoop::schedule(double delay, Task task) {
  std::int64_t delayNanos = std::max<std::int64_t>(0, Clock::nanosFromSeconds(delay));
  return scheduleAt(Clock::addNanos(Clock::shared().nowNanos(), delayNanos), std::move(task));
}

RunLoop::TimerID RunLoop::scheduleAt(std::int64_t dueNanos, Task task) {
  std::lock_guard lock(mutex_);
  TimerID id = nextTimer_++;
  timers_.emplace(TimerKey{dueNanos, id}, std::move(task));
  dueTimes_.emplace(id, dueNanos);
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

bool RunLoop::hasDueTimer(std::int64_t now) const { return !timers_.empty() && timers_.begin()->first.first <= now; }

bool RunLoop::runTurn() {
  std::deque<Task> tasks;
  WaitSource* source;
  {
    std::lock_guard lock(mutex_);
    tasks.swap(queue_);
    source = waitSource_;
  }
  bool ran = !tasks.empty();
  workCount_ += tasks.size();
  for (auto& task : tasks) task();
  if (source && source->perform()) {
    ran = true;
    ++workCount_;
  }

  // Delayed work due now, in time order; a timer scheduled by one of them for
  // "now" waits for the next turn.
  std::int64_t now = Clock::shared().nowNanos();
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
  workCount_ += due.size();
  for (auto& task : due) task();
  runEndOfTurnObservers();
  return ran || !due.empty();
}

void RunLoop::runEndOfTurnObservers() {
  ++observerPasses_;
  // By index and up to today's count: an observer may add or remove others
  // (the vector may grow under us), and one added now waits for the next turn.
  std::size_t count = observers_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (observers_[i].removed) continue;
    std::shared_ptr<Task> task = observers_[i].task;  // alive even if it removes itself
    (*task)();
  }
  if (--observerPasses_ == 0) std::erase_if(observers_, [](const Observer& o) { return o.removed; });
}

void RunLoop::runUntilIdle() {
  while (runTurn()) {
  }
}

void RunLoop::advance(double seconds) {
  Clock& clock = Clock::shared();
  std::int64_t target = Clock::addNanos(clock.nowNanos(), Clock::nanosFromSeconds(seconds));
  runUntilIdle();
  for (;;) {
    std::int64_t next;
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
  using namespace std::chrono;
  std::unique_lock lock(mutex_);
  if (!queue_.empty() || stopped_) return;
  Clock& clock = Clock::shared();
  if (!clock.isVirtual() && !timers_.empty()) {
    auto wait = nanoseconds(timers_.begin()->first.first - clock.nowNanos());
    if (wait <= nanoseconds::zero()) return;
    auto start = steady_clock::now();
    if (wait < until - start) until = start + duration_cast<steady_clock::duration>(wait);
  }
  if (!waitSource_) {
    wakeup_.wait_until(lock, until, [this] { return !queue_.empty() || stopped_ || waitSource_; });
    return;
  }
  WaitSource* source = waitSource_;
  sourceWaiting_ = true;
  lock.unlock();
  auto timeout = std::max(nanoseconds::zero(), duration_cast<nanoseconds>(until - steady_clock::now()));
  source->waitForEvents(timeout);
  lock.lock();
  sourceWaiting_ = false;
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
  std::lock_guard lock(mutex_);
  stopped_ = true;
  if (waitSource_) wakeWaitSource();
  wakeup_.notify_all();
}

RunLoop::ObserverID RunLoop::addEndOfTurnObserver(Task observer) {
  ObserverID id = nextObserver_++;
  observers_.push_back(Observer{id, std::make_shared<Task>(std::move(observer))});
  return id;
}

void RunLoop::removeEndOfTurnObserver(ObserverID observer) {
  auto found =
      std::find_if(observers_.begin(), observers_.end(), [observer](const Observer& o) { return o.id == observer; });
  if (found == observers_.end()) return;
  if (observerPasses_ > 0)
    found->removed = true;  // erased once the pass has ended
  else
    observers_.erase(found);
}

void RunLoop::setWaitSource(WaitSource* source) {
  std::lock_guard lock(mutex_);
  if (waitSource_) wakeWaitSource();  // a sleep in the old source ends and finds the new one
  waitSource_ = source;
  wakeup_.notify_all();
}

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
