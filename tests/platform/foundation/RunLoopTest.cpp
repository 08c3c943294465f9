#include "platform/foundation/RunLoop.h"

#include <atomic>
#include <thread>
#include <vector>

#include "tests/support/PlatformTest.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"

namespace {

class RunLoopTest : public PlatformTest {
 protected:
  RunLoop& loop = RunLoop::main();
  std::vector<std::string> order;
};

TEST_F(RunLoopTest, DelayedWorkRunsInTimeOrderThenSchedulingOrderOnlyWhenDue) {
  loop.schedule(2, [&] { order.push_back("b"); });
  loop.schedule(1, [&] { order.push_back("a"); });
  loop.schedule(2, [&] { order.push_back("c"); });
  loop.advance(1.999);
  EXPECT_EQ(order, std::vector<std::string>{"a"});
  loop.advance(0.001);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_DOUBLE_EQ(Clock::shared().now(), startTime + 2);
}

TEST_F(RunLoopTest, DelayedWorkSeesTheClockAtItsDueTime) {
  double seenAt = 0;
  loop.schedule(1.5, [&] { seenAt = Clock::shared().now(); });
  loop.advance(10);
  EXPECT_DOUBLE_EQ(seenAt, startTime + 1.5);
  EXPECT_DOUBLE_EQ(Clock::shared().now(), startTime + 10);
}

TEST_F(RunLoopTest, WorkScheduledByDelayedWorkWithinTheAdvanceAlsoRuns) {
  loop.schedule(1, [&] {
    order.push_back("first");
    loop.schedule(1, [&] { order.push_back("second"); });
  });
  loop.advance(2);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

TEST_F(RunLoopTest, CancelledWorkNeverRuns) {
  auto timer = loop.schedule(1, [&] { order.push_back("cancelled"); });
  loop.schedule(1, [&] { order.push_back("kept"); });
  loop.cancel(timer);
  loop.advance(5);
  EXPECT_EQ(order, std::vector<std::string>{"kept"});
}

TEST_F(RunLoopTest, RunUntilIdleNeverMovesVirtualTime) {
  loop.post([&] { order.push_back("posted"); });
  loop.schedule(0.5, [&] { order.push_back("delayed"); });
  loop.runUntilIdle();
  EXPECT_EQ(order, std::vector<std::string>{"posted"});
  EXPECT_DOUBLE_EQ(Clock::shared().now(), startTime);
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

}  // namespace
