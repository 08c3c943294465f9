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

// A pending timer. The loop holds it until it fires or is cancelled; a handle
// watches it.
struct RunLoop::Timer final : RunLoopHandle::Entry {
  Timer(RunLoop& loop, TimerKey key, Task task) : loop(loop), key(key), task(std::move(task)) {}
  void end() override { loop.cancel(*this); }

  RunLoop& loop;
  const TimerKey key;
  Task task;
};

struct RunLoop::Observer final : RunLoopHandle::Entry {
  Observer(RunLoop& loop, Task task) : loop(loop), task(std::move(task)) {}
  void end() override { loop.removeEndOfTurnObserver(*this); }

  RunLoop& loop;
  Task task;
  bool removed = false;  // during a pass: taken out once the pass has ended
};

RunLoop::RunLoop() : mainThread_(std::this_thread::get_id()) {}

// The handles still watching the entries find them gone. The entries go after
// the loop's lists are empty: a task's captures may hold handles to others.
RunLoop::~RunLoop() {
  std::map<TimerKey, std::shared_ptr<Timer>> timers;
  std::vector<std::shared_ptr<Observer>> observers;
  {
    std::lock_guard lock(mutex_);
    timers.swap(timers_);
  }
  observers.swap(observers_);
}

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

RunLoopHandle RunLoop::schedule(double delay, Task task) {
  std::int64_t delayNanos = std::max<std::int64_t>(0, Clock::nanosFromSeconds(delay));
  return scheduleAt(Clock::addNanos(Clock::shared().nowNanos(), delayNanos), std::move(task));
}

RunLoopHandle RunLoop::scheduleAt(std::int64_t dueNanos, Task task) {
  std::lock_guard lock(mutex_);
  TimerKey key{dueNanos, nextTimer_++};
  auto timer = std::make_shared<Timer>(*this, key, std::move(task));
  timers_.emplace(key, timer);
  return RunLoopHandle(timer);
}

void RunLoop::cancel(const Timer& timer) {
  std::shared_ptr<Timer> dropped;  // destroyed after the lock is released: its task's captures may post
  std::lock_guard lock(mutex_);
  auto found = timers_.find(timer.key);
  if (found == timers_.end()) return;
  dropped = std::move(found->second);
  timers_.erase(found);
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
      // The task leaves its entry, and the entry the loop, before it runs: a
      // handle sees its timer fired, and resetting it is a no-op.
      auto first = timers_.begin();
      due.push_back(std::move(first->second->task));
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
    std::shared_ptr<Observer> observer = observers_[i];  // alive even if it removes itself
    if (!observer->removed) observer->task();
  }
  if (--observerPasses_ == 0) dropRemovedObservers();
}

void RunLoop::dropRemovedObservers() {
  // Moved out before they are destroyed: a task's captures may hold handles.
  std::vector<std::shared_ptr<Observer>> removed;
  for (auto& observer : observers_) {
    if (observer->removed) removed.push_back(std::move(observer));
  }
  std::erase(observers_, nullptr);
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

RunLoopHandle RunLoop::addEndOfTurnObserver(Task observer) {
  auto entry = std::make_shared<Observer>(*this, std::move(observer));
  observers_.push_back(entry);
  return RunLoopHandle(entry);
}

void RunLoop::removeEndOfTurnObserver(Observer& observer) {
  observer.removed = true;
  if (observerPasses_ == 0) dropRemovedObservers();  // else once the pass has ended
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
  std::map<TimerKey, std::shared_ptr<Timer>> delayed;  // their handles find them gone
  {
    std::lock_guard lock(mutex_);
    queued.swap(queue_);
    delayed.swap(timers_);
    stopped_ = false;
  }
}
