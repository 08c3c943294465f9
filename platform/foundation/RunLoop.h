#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// The main thread's run loop: a main queue that any thread may post to, and
// delayed work on the shared Clock. One turn runs the tasks queued at its start,
// then the delayed work that is due.
class RunLoop {
 public:
  using Task = std::function<void()>;
  using TimerID = std::uint64_t;

  // The main run loop. The thread that first asks for it is the main thread.
  static RunLoop& main();

  bool isMainThread() const;

  // Queues a task for the next turn; safe from any thread.
  void post(Task task);

  // Runs `task` once `delay` seconds have passed on the Clock; main thread only.
  TimerID schedule(double delay, Task task);
  void cancel(TimerID timer);

  // Runs turns until nothing is queued and nothing is due; virtual time does
  // not move.
  void runUntilIdle();

  // Virtual time: runs a turn at each delayed task due within `seconds`, in
  // time order, then leaves the clock `seconds` later than it was.
  void advance(double seconds);

  // Runs turns, waiting in real time for posts from other threads (and, on the
  // real clock, for delayed work), until `done` holds or `timeout` real seconds
  // have passed. Returns whether `done` held.
  bool runUntil(const std::function<bool()>& done, double timeout);

  // The executable's loop: runs in real time until stop() is called.
  void run();
  void stop();

  std::size_t scheduledCount() const;

  // Work run at the end of every turn (the interface's layout pass); main
  // thread only. Observers stay for the process's life.
  void addEndOfTurnObserver(Task observer);

  // Drops all queued and delayed work (test isolation).
  void reset();

 private:
  RunLoop();

  // Runs one turn; returns whether any task ran.
  bool runTurn();
  bool hasDueTimer(double now) const;
  // Waits until a post arrives, the next timer is due (real clock) or `until`.
  void waitForWork(std::chrono::steady_clock::time_point until);

  using TimerKey = std::pair<double, TimerID>;  // due time, then scheduling order

  std::thread::id mainThread_;
  mutable std::mutex mutex_;
  std::condition_variable wakeup_;
  std::deque<Task> queue_;
  std::map<TimerKey, Task> timers_;
  std::map<TimerID, double> dueTimes_;
  TimerID nextTimer_ = 1;
  std::vector<Task> endOfTurnObservers_;
  bool stopped_ = false;
};
