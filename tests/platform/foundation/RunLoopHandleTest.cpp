#include "platform/foundation/RunLoopHandle.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "tests/support/PlatformTest.h"

namespace {

enum class Kind { Timer, Observer };

// One handle's life on a loop of its own, which a case may reset or destroy.
// A bystander timer, due after the handle's, runs whatever happens to the
// handle.
struct Life {
  std::unique_ptr<RunLoop> loop = std::make_unique<RunLoop>();
  int runs = 0;
  int bystanderRuns = 0;
  bool loopDropsWork = false;
  std::optional<RunLoopHandle> handle;
  RunLoopHandle elsewhere;  // where a case moves the handle to

  void advance(double seconds) {
    if (loop) loop->advance(seconds);
  }
  void dropLoop() {
    loop.reset();
    loopDropsWork = true;
  }
  void moveElsewhere() {
    elsewhere = std::move(*handle);
    EXPECT_FALSE(handle->isActive()) << "moved from";
  }
};

struct Case {
  const char* name;
  Kind kind;
  std::function<void(Life&)> step;  // between making the handle and running the loop
  bool ran;
  bool activeAfterwards;  // whichever handle holds it
};

const Case kCases[] = {
    {"TimerHeldUntilDue", Kind::Timer, [](Life&) {}, true, false},
    {"TimerHandleDestroyedBeforeDue", Kind::Timer, [](Life& l) { l.handle.reset(); }, false, false},
    {"TimerResetBeforeDue", Kind::Timer, [](Life& l) { l.handle->reset(); }, false, false},
    {"TimerResetTwice", Kind::Timer, [](Life& l) { l.handle->reset(), l.handle->reset(); }, false, false},
    {"TimerResetAfterFiring", Kind::Timer, [](Life& l) { l.advance(1), l.handle->reset(); }, true, false},
    {"TimerHandleDestroyedAfterFiring", Kind::Timer, [](Life& l) { l.advance(1), l.handle.reset(); }, true, false},
    {"TimerMovedFromThenDestroyed", Kind::Timer, [](Life& l) { l.moveElsewhere(), l.handle.reset(); }, true, false},
    {"TimerMovedToAHandleThatIsDestroyed", Kind::Timer,
     [](Life& l) {
       RunLoopHandle taken = std::move(*l.handle);
       EXPECT_TRUE(taken.isActive());
     },
     false, false},
    {"TimerReplacedByAnotherAssigned", Kind::Timer, [](Life& l) { *l.handle = l.loop->schedule(60, [] {}); }, false,
     true},
    {"TimerDetachedThenHandleDestroyed", Kind::Timer,
     [](Life& l) {
       l.handle->detach();
       l.handle.reset();
     },
     true, false},
    {"TimerDroppedByTheLoopsReset", Kind::Timer, [](Life& l) { l.loop->reset(), l.loopDropsWork = true; }, false,
     false},
    {"TimerHandleOutlivesItsLoop", Kind::Timer, [](Life& l) { l.dropLoop(); }, false, false},
    {"TimerHandleResetAfterItsLoopIsGone", Kind::Timer, [](Life& l) { l.dropLoop(), l.handle->reset(); }, false, false},
    {"ObserverHeld", Kind::Observer, [](Life&) {}, true, true},
    {"ObserverHandleDestroyed", Kind::Observer, [](Life& l) { l.handle.reset(); }, false, false},
    {"ObserverReset", Kind::Observer, [](Life& l) { l.handle->reset(); }, false, false},
    {"ObserverMovedFromThenDestroyed", Kind::Observer, [](Life& l) { l.moveElsewhere(), l.handle.reset(); }, true,
     true},
    {"ObserverHandleOutlivesItsLoop", Kind::Observer, [](Life& l) { l.dropLoop(); }, false, false},
};

class RunLoopHandleLife : public PlatformTest, public ::testing::WithParamInterface<Case> {};

TEST_P(RunLoopHandleLife, RunsOnlyWhileHeldAndNeverTouchesAnotherTimer) {
  const Case& c = GetParam();
  Life life;
  auto count = [&life] { ++life.runs; };
  life.handle = c.kind == Kind::Timer ? life.loop->schedule(1, count) : life.loop->addEndOfTurnObserver(count);
  life.loop->schedule(1.5, [&life] { ++life.bystanderRuns; }).detach();
  EXPECT_TRUE(life.handle->isActive());

  c.step(life);
  life.advance(5);

  EXPECT_EQ(life.runs > 0, c.ran);
  if (c.kind == Kind::Timer) {
    EXPECT_LE(life.runs, 1);
  }
  EXPECT_EQ((life.handle && life.handle->isActive()) || life.elsewhere.isActive(), c.activeAfterwards);
  EXPECT_EQ(life.bystanderRuns, life.loopDropsWork ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, RunLoopHandleLife, ::testing::ValuesIn(kCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

using RunLoopHandleTest = PlatformTest;

// A holder that clears its handle in its own task finds it already inactive,
// and one that reschedules from there keeps the new timer.
TEST_F(RunLoopHandleTest, AFiringTimerIsNoLongerActiveInItsOwnTask) {
  RunLoop loop;
  RunLoopHandle timer;
  std::vector<bool> activeInside;
  int runs = 0;
  std::function<void()> tick = [&] {
    activeInside.push_back(timer.isActive());
    if (++runs < 3) timer = loop.schedule(1, tick);
  };
  timer = loop.schedule(1, tick);
  loop.advance(10);
  EXPECT_EQ(activeInside, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(runs, 3);
  EXPECT_FALSE(timer.isActive());
}

// A timer's task holding the only handle to another timer of the same loop,
// and an observer holding one to a timer: the loop goes with both.
TEST_F(RunLoopHandleTest, ALoopGoesWithTasksThatHoldHandlesToItsOtherEntries) {
  auto loop = std::make_unique<RunLoop>();
  auto later = std::make_shared<RunLoopHandle>(loop->schedule(2, [] {}));
  auto soon = std::make_shared<RunLoopHandle>(loop->schedule(3, [] {}));
  RunLoopHandle first = loop->schedule(1, [later] {});
  RunLoopHandle observer = loop->addEndOfTurnObserver([soon] {});
  later.reset();
  soon.reset();
  loop.reset();
  EXPECT_FALSE(first.isActive());
  EXPECT_FALSE(observer.isActive());
}

// An observer whose task destroys the last reference to a holder of another
// handle: both go, and the loop's list stays whole.
TEST_F(RunLoopHandleTest, AnObserverMayEndItselfAndOthersFromItsOwnTask) {
  RunLoop loop;
  std::vector<std::string> order;
  auto other = std::make_shared<RunLoopHandle>();
  RunLoopHandle self;
  self = loop.addEndOfTurnObserver([&] {
    order.push_back("self");
    other.reset();
    self.reset();
  });
  *other = loop.addEndOfTurnObserver([&] { order.push_back("other"); });
  loop.runUntilIdle();
  loop.runUntilIdle();
  EXPECT_EQ(order, std::vector<std::string>{"self"});
}

}  // namespace
