/*
 * Exercises the main run loop under virtual time. Delayed work runs when advance() reaches its
 * nanosecond due time, first by time and then by scheduling order, with the clock set to each
 * task's due time. runUntilIdle runs only queued work, and posts and dispatch work from other
 * threads come back to the main thread. EventSource plays a wait source the loop sleeps in. It
 * shares one mutex and condition variable between the loop thread and the thread that readies
 * events, so a test can wait for the loop to be asleep before acting.
 */
#include "platform/foundation/RunLoop.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "tests/support/PlatformTest.h"

namespace {

// A wait source like a socket set: another thread makes an event ready, the
// loop sleeps in waitForEvents until then (or a wakeup) and handles the event
// in perform().
class EventSource final : public RunLoop::WaitSource {
 public:
  void waitForEvents(std::chrono::nanoseconds timeout) override {
    std::unique_lock lock(mutex_);
    ++sleeps_;
    changed_.notify_all();
    // The predicate is tested before waiting, so a wakeup or event that came before the loop got
    // here ends the sleep at once instead of being lost.
    changed_.wait_for(lock, timeout, [this] { return woken_ || eventReady_; });
    // Clearing the flag makes each wakeup end one sleep only.
    woken_ = false;
  }
  void wakeup() override {
    std::lock_guard lock(mutex_);
    woken_ = true;
    changed_.notify_all();
  }
  bool perform() override {
    std::lock_guard lock(mutex_);
    // Sticky: a single call off the main thread is enough to fail the later check.
    performedOffMain_ = performedOffMain_ || !RunLoop::main().isMainThread();
    if (!eventReady_) return false;
    // Consuming the flag makes handled_ count readied events, not calls to perform().
    eventReady_ = false;
    ++handled_;
    return true;
  }

  void makeEventReady() {
    std::lock_guard lock(mutex_);
    eventReady_ = true;
    changed_.notify_all();
  }
  void waitUntilTheLoopSleeps() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return sleeps_ > 0; });
  }
  int handled() {
    std::lock_guard lock(mutex_);
    return handled_;
  }
  bool performedOffMain() {
    std::lock_guard lock(mutex_);
    return performedOffMain_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int sleeps_ = 0;
  bool woken_ = false;
  bool eventReady_ = false;
  int handled_ = 0;
  bool performedOffMain_ = false;
};

class RunLoopTest : public PlatformTest {
 protected:
  RunLoop& loop = RunLoop::main();
  std::vector<std::string> order;
};

TEST_F(RunLoopTest, DelayedWorkRunsInTimeOrderThenSchedulingOrderOnlyWhenDue) {
  loop.schedule(2, [&] { order.push_back("b"); }).detach();
  loop.schedule(1, [&] { order.push_back("a"); }).detach();
  loop.schedule(2, [&] { order.push_back("c"); }).detach();
  // At 1.999 s only the 1 s task is due. The next 0.001 s reaches 2 s, where b and c share a due
  // time and run in the order scheduled.
  loop.advance(1.999);
  EXPECT_EQ(order, std::vector<std::string>{"a"});
  loop.advance(0.001);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
  // Advances add up: 1.999 + 0.001 leaves the clock exactly 2 s past the start.
  EXPECT_DOUBLE_EQ(Clock::shared().now(), kStartTime + 2);
}

TEST_F(RunLoopTest, DelayedWorkSeesTheClockAtItsDueTime) {
  double seenAt = 0;
  loop.schedule(1.5, [&] { seenAt = Clock::shared().now(); }).detach();
  loop.advance(10);
  EXPECT_DOUBLE_EQ(seenAt, kStartTime + 1.5);
  EXPECT_DOUBLE_EQ(Clock::shared().now(), kStartTime + 10);
}

TEST_F(RunLoopTest, WorkScheduledByDelayedWorkWithinTheAdvanceAlsoRuns) {
  loop.schedule(1,
                [&] {
                  order.push_back("first");
                  // Scheduled at 1 s for 1 s more, it is due at 2 s, still inside the same
                  // advance(2).
                  loop.schedule(1, [&] { order.push_back("second"); }).detach();
                })
      .detach();
  loop.advance(2);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

TEST_F(RunLoopTest, CancelledWorkNeverRuns) {
  RunLoopHandle timer = loop.schedule(1, [&] { order.push_back("cancelled"); });
  loop.schedule(1, [&] { order.push_back("kept"); }).detach();
  timer.reset();
  loop.advance(5);
  EXPECT_EQ(order, std::vector<std::string>{"kept"});
}

TEST_F(RunLoopTest, RunUntilIdleNeverMovesVirtualTime) {
  loop.post([&] { order.push_back("posted"); });
  loop.schedule(0.5, [&] { order.push_back("delayed"); }).detach();
  // The 0.5 s task stays queued because the clock does not move.
  loop.runUntilIdle();
  EXPECT_EQ(order, std::vector<std::string>{"posted"});
  EXPECT_DOUBLE_EQ(Clock::shared().now(), kStartTime);
}

TEST_F(RunLoopTest, PostsFromOtherThreadsRunOnTheMainThreadInOrder) {
  std::atomic<bool> allOnMain{true};
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i)
      loop.post([&, i] {
        allOnMain = allOnMain && loop.isMainThread();
        order.push_back(std::to_string(i));
      });
  });
  // runUntil pumps the main loop until the condition holds or it gives up, so the worker's posts
  // run here, in the order posted.
  EXPECT_TRUE(runUntil([&] { return order.size() == 3; }));
  worker.join();
  EXPECT_EQ(order, (std::vector<std::string>{"0", "1", "2"}));
  EXPECT_TRUE(allOnMain);
}

TEST_F(RunLoopTest, GlobalQueueWorkRunsOffTheMainThreadAndReportsBack) {
  bool ranOffMain = false;
  dispatch_async(dispatch_get_global_queue(0, 0), [&] {
    bool offMain = !loop.isMainThread();
    dispatch_async(dispatch_get_main_queue(), [&, offMain] {
      ranOffMain = offMain;
      order.push_back("back");
    });
  });
  EXPECT_TRUE(runUntil([&] { return !order.empty(); }));
  EXPECT_TRUE(ranOffMain);
}

TEST_F(RunLoopTest, RunUntilGivesUpAfterItsTimeout) {
  EXPECT_FALSE(runUntil([] { return false; }, 0.05));
}

TEST_F(RunLoopTest, FramesCountedInWholeNanosecondsLandExactlyOnAnAdvance) {
  const std::int64_t origin = Clock::shared().nowNanos();
  // Frame n is due at the nearest whole nanosecond to n/60 s. Frame 1 is at 16,666,667 ns and
  // frame 21 at exactly 350,000,000 ns, the end of advance(0.35).
  auto frameTime = [origin](int frame) { return origin + std::llround(frame * 1e9 / 60); };
  std::vector<std::int64_t> seen;
  for (int frame = 1; frame <= 21; ++frame)
    loop.scheduleAt(frameTime(frame), [&] { seen.push_back(Clock::shared().nowNanos()); }).detach();
  bool dueAtTheEnd = false;
  bool dueJustAfter = false;
  loop.schedule(0.35, [&] { dueAtTheEnd = true; }).detach();
  // One nanosecond past the advance's end, so it must stay pending while the 0.35 s task runs.
  loop.scheduleAt(origin + 350'000'001, [&] { dueJustAfter = true; }).detach();

  loop.advance(0.35);

  ASSERT_EQ(seen.size(), 21u);
  for (int frame = 1; frame <= 21; ++frame) EXPECT_EQ(seen[frame - 1], frameTime(frame)) << "frame " << frame;
  EXPECT_TRUE(dueAtTheEnd);
  EXPECT_FALSE(dueJustAfter);
  EXPECT_EQ(Clock::shared().nowNanos(), origin + 350'000'000);
}

TEST_F(RunLoopTest, SecondsBecomeTheNearestNanosecondAndSaturate) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  const struct {
    double seconds;
    std::int64_t nanos;
  } cases[] = {{0.35, 350'000'000},
               {1.0 / 60, 16'666'667},
               {-0.5, -500'000'000},
               {1e-10, 0},
               {std::nan(""), 0},
               {1e300, kMax},
               {-std::numeric_limits<double>::infinity(), kMin}};
  // Rounds to the nearest nanosecond: 1/60 s is 16,666,666.67 ns, giving 16,666,667, and 1e-10 s
  // is 0.1 ns, giving 0. NaN gives 0, and out-of-range values clamp to the int64 limits.
  for (const auto& c : cases) EXPECT_EQ(Clock::nanosFromSeconds(c.seconds), c.nanos) << c.seconds;
}

TEST_F(RunLoopTest, AnEndlessDelayNeverComesDue) {
  loop.schedule(std::numeric_limits<double>::infinity(), [&] { order.push_back("endless"); }).detach();
  loop.advance(1e9);
  EXPECT_TRUE(order.empty());
  // After a billion seconds the endless task is still counted as scheduled.
  EXPECT_EQ(loop.scheduledCount(), 1u);
}

TEST_F(RunLoopTest, EndOfTurnObserversRunInOrderAddedAndCanBeRemovedOrAddedMidPass) {
  RunLoopHandle first, second, third, added;
  // In the first pass this observer removes second before its turn, removes itself and adds
  // another, which only runs from the next pass on, after third.
  first = loop.addEndOfTurnObserver([&] {
    order.push_back("first");
    second.reset();
    first.reset();
    added = loop.addEndOfTurnObserver([&] { order.push_back("added"); });
  });
  second = loop.addEndOfTurnObserver([&] { order.push_back("second"); });
  third = loop.addEndOfTurnObserver([&] { order.push_back("third"); });

  loop.runUntilIdle();  // one turn: nothing is queued
  EXPECT_EQ(order, (std::vector<std::string>{"first", "third"}));
  loop.runUntilIdle();
  // Second pass: first and second are gone, and the added observer runs after third.
  EXPECT_EQ(order, (std::vector<std::string>{"first", "third", "third", "added"}));

  third.reset();
  added.reset();
  loop.runUntilIdle();
  // With every observer reset, a pass adds nothing to the order.
  EXPECT_EQ(order.size(), 4u);
}

class RunLoopWaitSourceTest : public RunLoopTest {
 protected:
  void SetUp() override {
    RunLoopTest::SetUp();
    // Each case sleeps in the fixture's source. TearDown removes it before the member is
    // destroyed, so the main loop keeps no pointer to it.
    loop.setWaitSource(&source);
  }
  void TearDown() override {
    loop.setWaitSource(nullptr);
    RunLoopTest::TearDown();
  }
  EventSource source;
};

TEST_F(RunLoopWaitSourceTest, TheLoopSleepsInTheSourceAndHandlesItsEventsOnTheMainThread) {
  std::thread network([&] {
    // The event is readied only after the loop first sleeps, so the loop must be woken from inside
    // waitForEvents rather than finding the event beforehand.
    source.waitUntilTheLoopSleeps();
    source.makeEventReady();
  });
  EXPECT_TRUE(runUntil([&] { return source.handled() == 1; }));
  network.join();
  EXPECT_FALSE(source.performedOffMain());
}

TEST_F(RunLoopWaitSourceTest, APostOrAStopFromAnotherThreadWakesTheLoopSleepingInTheSource) {
  // run() sleeps for an hour at a time: only a wakeup through the source ends it.
  // Should the wake not reach the source, a watchdog fails the case and ends
  // the loop by waking the source itself, instead of letting the test hang.
  const std::function<void()> wakers[] = {[&] { loop.post([&] { loop.stop(); }); }, [&] { loop.stop(); }};
  for (std::size_t i = 0; i < std::size(wakers); ++i) {
    // A fresh source per waker starts with no sleeps counted, so waitUntilTheLoopSleeps waits for
    // this run's sleep instead of returning on an earlier one.
    EventSource fresh;
    loop.setWaitSource(&fresh);
    std::mutex mutex;
    std::condition_variable returned;
    bool ran = false, rescued = false;
    std::thread other([&] {
      fresh.waitUntilTheLoopSleeps();
      wakers[i]();
      std::unique_lock lock(mutex);
      // If the loop returned within 30 s, the thread just ends. Otherwise it records the rescue,
      // then stops and wakes the loop itself.
      if (returned.wait_for(lock, std::chrono::seconds(30), [&] { return ran; })) return;
      rescued = true;
      // The lock is released before stopping the loop, because the main thread takes it as soon as
      // run() returns.
      lock.unlock();
      loop.stop();
      fresh.wakeup();
    });
    loop.run();
    {
      std::lock_guard lock(mutex);
      ran = true;
    }
    returned.notify_all();
    other.join();
    EXPECT_FALSE(rescued) << "waker " << i << " left the loop asleep in the source";
    // The fixture's source goes back in before fresh is destroyed at the end of the iteration.
    loop.setWaitSource(&source);
  }
}
}  // namespace
