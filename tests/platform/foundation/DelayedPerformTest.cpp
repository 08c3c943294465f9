/*
 * Drives performSelector with a delay on the main RunLoop, using Target objects that log each
 * message they get. The tests fix when delayed performs run, their order, how cancellation
 * matches, and who owns what. A perform is queued with a due time on the shared Clock, listed by
 * pendingPerformRequests in run order, and run when RunLoop::main().advance reaches its due time.
 * Running or cancelling a perform releases its strong references, and resetProcessState drops
 * every pending one.
 */
#include "platform/foundation/NSDelayedPerform.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/PlatformTest.h"

namespace {

using Log = std::vector<std::string>;

// Records "<label>.<selector>(<argument label>)" for each message it gets.
class Target : public NSObject {
 public:
  Target(std::string label, std::shared_ptr<Log> log) : label_(std::move(label)), log_(std::move(log)) {}

  void hide() { log_->push_back(label_ + ".hide()"); }
  void show(const std::shared_ptr<Target>& argument) {
    log_->push_back(label_ + ".show(" + (argument ? argument->label_ : "nil") + ")");
  }

  const std::string& label() const { return label_; }

 private:
  std::string label_;
  std::shared_ptr<Log> log_;
};

// Pairs a name with a member, and the two need not match: hideImageViews runs hide. The name is
// what pending() lists and what cancellation compares.
const NSSelector kHideSelector("hideImageViews", &Target::hide);
const NSSelector kShowSelector("show:", &Target::show);

class DelayedPerformTest : public PlatformTest {
 protected:
  // Every Target made here writes to the fixture's single log, so the order across targets is
  // visible.
  std::shared_ptr<Target> make(const std::string& label) { return std::make_shared<Target>(label, log); }

  // "<target label>.<selector name>" of each pending perform, in run order.
  static std::vector<std::string> pending() {
    std::vector<std::string> labels;
    for (const auto& p : pendingPerformRequests())
      labels.push_back(std::static_pointer_cast<Target>(p.target)->label() + "." + p.selectorName);
    return labels;
  }

  std::shared_ptr<Log> log = std::make_shared<Log>();
};

TEST_F(DelayedPerformTest, RunsAtItsDueTimeAndNotBefore) {
  auto header = make("header");
  performSelector(header, kHideSelector, nullptr, 1.0);
  auto requests = pendingPerformRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, header);
  EXPECT_EQ(requests[0].selectorName, "hideImageViews");
  // The due time is kStartTime plus the one-second delay, converted to nanoseconds.
  EXPECT_EQ(requests[0].dueNanos, Clock::nanosFromSeconds(kStartTime + 1.0));

  // One nanosecond short of due runs nothing. The last nanosecond reaches the due time exactly,
  // which is enough to run the perform and remove it from the pending list.
  RunLoop::main().advance(0.999999999);
  EXPECT_TRUE(log->empty());
  RunLoop::main().advance(0.000000001);
  EXPECT_EQ(*log, Log{"header.hide()"});
  EXPECT_TRUE(pendingPerformRequests().empty());
}

TEST_F(DelayedPerformTest, PendingPerformsAreListedInRunOrder) {
  auto a = make("a"), b = make("b");
  performSelector(a, kHideSelector, nullptr, 2);
  performSelector(b, kHideSelector, nullptr, 1);
  performSelector(a, kShowSelector, nullptr, 1);
  performSelector(nullptr, kHideSelector, nullptr, 1);  // a message to nil: nothing
  // Earlier due times come first, and equal due times keep their queue order, so b.hide precedes
  // a.show. The nil-target call queued nothing.
  EXPECT_EQ(pending(), (std::vector<std::string>{"b.hideImageViews", "a.show:", "a.hideImageViews"}));
  RunLoop::main().advance(2);
  EXPECT_EQ(*log, (Log{"b.hide()", "a.show(nil)", "a.hide()"}));
}

struct CancelCase {
  const char* name;
  // Cancels among a.hide, a.show(x), a.show(nil) and b.hide.
  void (*cancel)(const std::shared_ptr<Target>& a, const std::shared_ptr<Target>& b, const std::shared_ptr<Target>& x);
  // The messages expected to run after the cancel, in queue order.
  Log ran;
};

TEST_F(DelayedPerformTest, CancellingStopsOnlyTheMatchingPerforms) {
  const CancelCase cases[] = {
      {"selector and no object",
       [](auto& a, auto&, auto&) { cancelPreviousPerformRequestsWithTarget(a, kHideSelector, nullptr); },
       {"a.show(x)", "a.show(nil)", "b.hide()"}},
      {"selector and object",
       [](auto& a, auto&, auto& x) { cancelPreviousPerformRequestsWithTarget(a, kShowSelector, x); },
       {"a.hide()", "a.show(nil)", "b.hide()"}},
      {"selector, nil object",
       [](auto& a, auto&, auto&) { cancelPreviousPerformRequestsWithTarget(a, kShowSelector, nullptr); },
       {"a.hide()", "a.show(x)", "b.hide()"}},
      {"another object",
       [](auto& a, auto& b, auto&) { cancelPreviousPerformRequestsWithTarget(a, kShowSelector, b); },
       {"a.hide()", "a.show(x)", "a.show(nil)", "b.hide()"}},
      {"same name, other member",
       [](auto& a, auto&, auto&) {
         // A selector that shares only the name, with an unrelated function, still cancels a.hide,
         // so matching uses the selector name.
         cancelPreviousPerformRequestsWithTarget(a, NSSelector("hideImageViews", [](auto&, auto&) {}), nullptr);
       },
       {"a.show(x)", "a.show(nil)", "b.hide()"}},
      {"target only", [](auto& a, auto&, auto&) { cancelPreviousPerformRequestsWithTarget(a); }, {"b.hide()"}},
      {"another target",
       [](auto&, auto& b, auto&) { cancelPreviousPerformRequestsWithTarget(b, kHideSelector, nullptr); },
       {"a.hide()", "a.show(x)", "a.show(nil)"}},
  };
  // Each case queues the same four performs due at 1 s, cancels, then checks the pending count and
  // what ran. A nil object in the cancel matches only performs queued with a nil object, and the
  // target-only form removes every perform for a.
  for (const CancelCase& c : cases) {
    SCOPED_TRACE(c.name);
    log->clear();
    auto a = make("a"), b = make("b"), x = make("x");
    performSelector(a, kHideSelector, nullptr, 1);
    performSelector(a, kShowSelector, x, 1);
    performSelector(a, kShowSelector, nullptr, 1);
    performSelector(b, kHideSelector, nullptr, 1);
    c.cancel(a, b, x);
    EXPECT_EQ(pendingPerformRequests().size(), c.ran.size());
    RunLoop::main().advance(1);
    EXPECT_EQ(*log, c.ran);
  }
}

TEST_F(DelayedPerformTest, APerformOwnsItsTargetAndObjectUntilItHasRunOrIsCancelled) {
  auto ran = make("ran"), cancelled = make("cancelled"), object = make("object");
  // weak_ptrs watch lifetimes without keeping anything alive.
  std::weak_ptr<Target> ranAlive = ran, cancelledAlive = cancelled, objectAlive = object;
  performSelector(ran, kShowSelector, object, 1);
  performSelector(cancelled, kHideSelector, nullptr, 1);
  // From here on, only the queued performs hold the three objects.
  ran.reset();
  object.reset();
  cancelled.reset();
  EXPECT_FALSE(ranAlive.expired());
  EXPECT_FALSE(objectAlive.expired());
  // lock() supplies a strong pointer just for the call; once the call returns, the cancelled
  // perform's reference was the last one.
  cancelPreviousPerformRequestsWithTarget(cancelledAlive.lock());
  EXPECT_TRUE(cancelledAlive.expired());
  EXPECT_FALSE(ranAlive.expired());

  RunLoop::main().advance(1);
  EXPECT_EQ(*log, Log{"ran.show(object)"});
  // After running, the perform has released both its target and its argument.
  EXPECT_TRUE(ranAlive.expired());
  EXPECT_TRUE(objectAlive.expired());
}

TEST_F(DelayedPerformTest, APerformCanCancelOthersDueWithItOrLater) {
  auto first = make("first"), sameTime = make("sameTime"), later = make("later");
  // Capturing by reference works because advance runs this selector before the test returns. It
  // logs first, then cancels sameTime entirely and later's hide by selector.
  NSSelector cancelOthers("cancelOthers", [&](auto&, auto&) {
    log->push_back("first.cancelOthers");
    cancelPreviousPerformRequestsWithTarget(sameTime);
    cancelPreviousPerformRequestsWithTarget(later, kHideSelector, nullptr);
  });
  performSelector(first, cancelOthers, nullptr, 1);
  performSelector(sameTime, kHideSelector, nullptr, 1);  // already taken by the same turn
  performSelector(later, kHideSelector, nullptr, 2);
  // sameTime is due in the same advance as first yet is still stopped, and later, due at 2 s,
  // never runs.
  RunLoop::main().advance(3);
  EXPECT_EQ(*log, Log{"first.cancelOthers"});
  EXPECT_TRUE(pendingPerformRequests().empty());
}

TEST_F(DelayedPerformTest, AProcessResetDropsPendingPerformsAndTheirTargets) {
  auto target = make("target");
  std::weak_ptr<Target> alive = target;
  performSelector(target, kHideSelector, nullptr, 1);
  target.reset();
  // The reset must release the target: afterwards nothing is pending, the Target is destroyed, and
  // advancing past the due time logs nothing.
  resetProcessState();
  EXPECT_TRUE(pendingPerformRequests().empty());
  EXPECT_TRUE(alive.expired());
  RunLoop::main().advance(2);
  EXPECT_TRUE(log->empty());
}

}  // namespace
