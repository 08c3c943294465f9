#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/foundation/NoDestructor.h"
#include "platform/foundation/RunLoopHandle.h"

// The main thread's run loop: a main queue that any thread may post to, and
// delayed work on the shared Clock. One turn runs the tasks queued at its start,
// then the wait source's work, then the delayed work that is due, then the
// end-of-turn observers.
class RunLoop {
 public:
  using Task = std::function<void()>;

  // Something besides posts that the loop sleeps on (the HTTP client's
  // sockets). With none installed the loop sleeps on a condition variable.
  class WaitSource {
   public:
    // Sleeps until the source has work, wakeup() is called or `timeout` has
    // passed; returns at once when work is already waiting. Main thread.
    virtual void waitForEvents(std::chrono::nanoseconds timeout) = 0;
    // Ends the current or the next waitForEvents early; safe from any thread.
    virtual void wakeup() = 0;
    // Does the work that is ready, without blocking; returns whether it ran
    // anything that may have queued more work. Main thread, once a turn.
    virtual bool perform() = 0;

   protected:
    ~WaitSource() = default;  // the loop never owns its source
  };

  // The main run loop. The thread that first asks for it is the main thread.
  static RunLoop& main();

  // A loop of its own, whose main thread is the one making it. The
  // application runs only main(); tests make others to show what outlives one.
  RunLoop();
  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;
  ~RunLoop();

  bool isMainThread() const;

  // Queues a task for the next turn; safe from any thread.
  void post(Task task);

  // Runs `task` once `delay` seconds have passed on the Clock; main thread
  // only. The handle cancels it (RunLoopHandle.h); `.detach()` when nothing will.
  [[nodiscard]] RunLoopHandle schedule(double delay, Task task);
  // Runs `task` once the Clock reaches `dueNanos` (nanoseconds since 1970).
  [[nodiscard]] RunLoopHandle scheduleAt(std::int64_t dueNanos, Task task);

  // Runs turns until nothing is queued and nothing is due; virtual time does
  // not move.
  void runUntilIdle();

  // Virtual time: runs a turn at each delayed task due within `seconds`
  // (exactly Clock::nanosFromSeconds(seconds)), in time order, with the clock
  // at its due time; then leaves the clock that much later than it was.
  void advance(double seconds);

  // Runs turns, waiting in real time for posts from other threads, the wait
  // source and (on the real clock) delayed work, until `done` holds or
  // `timeout` real seconds have passed. Returns whether `done` held.
  bool runUntil(const std::function<bool()>& done, double timeout);

  // The executable's loop: runs in real time until stop() is called.
  void run();
  void stop();

  std::size_t scheduledCount() const;

  // How many queued tasks, delayed tasks and wait-source performs that did
  // work have run; a window host compares it between frames to learn whether
  // anything may have changed on the screen. Main thread only.
  std::uint64_t workCount() const { return workCount_; }

  // Work run at the end of every turn, in the order added, until its handle
  // is reset or destroyed; main thread only. One removed during a pass (itself
  // included) does not run later in that pass; one added during a pass first
  // runs at the end of the next turn.
  [[nodiscard]] RunLoopHandle addEndOfTurnObserver(Task observer);

  // Installs the source the loop sleeps on (nullptr: the condition variable).
  // The source must outlive its installation: the loop is never destroyed,
  // so a source meant for the process's life is never destroyed either.
  void setWaitSource(WaitSource* source);

  // Drops all queued and delayed work (test isolation).
  void reset();

 private:
  struct Timer;
  struct Observer;

  // Runs one turn; returns whether any task ran.
  bool runTurn();
  void runEndOfTurnObservers();
  bool hasDueTimer(std::int64_t now) const;
  // Waits until a post arrives, the wait source has work, the next timer is
  // due (real clock) or `until`.
  void waitForWork(std::chrono::steady_clock::time_point until);
  void wakeWaitSource();
  void cancel(const Timer& timer);
  void removeEndOfTurnObserver(Observer& observer);
  void dropRemovedObservers();

  using TimerKey = std::pair<std::int64_t, std::uint64_t>;  // due time, then scheduling order

  std::thread::id mainThread_;
  mutable std::mutex mutex_;
  std::condition_variable wakeup_;
  std::deque<Task> queue_;
  std::map<TimerKey, std::shared_ptr<Timer>> timers_;
  std::uint64_t nextTimer_ = 1;
  WaitSource* waitSource_ = nullptr;
  bool sourceWaiting_ = false;  // the main thread sleeps in waitSource_ and no wakeup is sent yet
  bool stopped_ = false;

  // Main thread only.
  std::uint64_t workCount_ = 0;
  std::vector<std::shared_ptr<Observer>> observers_;
  int observerPasses_ = 0;  // passes in progress; entries are erased only outside them
};
