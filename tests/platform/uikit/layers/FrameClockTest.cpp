/*
 * Tests CADisplayLink frame timing on the main run loop's virtual clock, and checks that
 * animations driven by frames end exactly at their duration. Frames fall on whole sixtieths of a
 * second counted from when the first link is added, and each timestamp is rounded to the
 * nanosecond on its own. The tests also check that a link invalidated in its step gets no more
 * frames. They check that the run loop's scheduled source count follows the live links.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/layers/CADisplayLink.h"
#include "platform/uikit/scrolling/UIScrollView.h"
#include "platform/uikit/views/UIView.h"
#include "tests/support/PlatformTest.h"

namespace {

class FrameClockTest : public PlatformTest {};

// One step of the nanosecond clock, used to stop just short of a frame or an end.
constexpr double kOneNanosecond = 1e-9;

TEST_F(FrameClockTest, FramesFallOnWholeSixtiethsOfASecondFromTheFirstLink) {
  std::int64_t start = Clock::shared().nowNanos();
  std::vector<std::int64_t> frames;
  auto link = CADisplayLink::displayLinkWithStep([&](CADisplayLink& self) { frames.push_back(self.timestampNanos()); });
  link->addToRunLoop();
  // 0.35 s is 21/60, so the 21st frame falls exactly on 350,000,000 ns and one nanosecond short
  // sees only 20.
  RunLoop::main().advance(0.35 - kOneNanosecond);
  EXPECT_EQ(frames.size(), 20u);
  RunLoop::main().advance(kOneNanosecond);
  ASSERT_EQ(frames.size(), 21u);
  EXPECT_EQ(frames.back() - start, 350'000'000);
  EXPECT_EQ(frames[0] - start, 16'666'667);  // each frame rounded once, never summed
  // 2/60 s is 33,333,333.3 ns and rounds to 33,333,333; adding the rounded first frame twice would
  // give 33,333,334.
  EXPECT_EQ(frames[1] - start, 33'333'333);
  link->invalidate();
  // After invalidate a further second brings no frames.
  RunLoop::main().advance(1);
  EXPECT_EQ(frames.size(), 21u);
}

TEST_F(FrameClockTest, ALinkInvalidatedFromItsStepGetsNoFurtherFrame) {
  int steps = 0;
  auto link = CADisplayLink::displayLinkWithStep([&](CADisplayLink& self) {
    if (++steps == 3) self.invalidate();
  });
  link->addToRunLoop();
  RunLoop::main().advance(1);
  // A second has 60 frames, but invalidating on the third step stops it at 3.
  EXPECT_EQ(steps, 3);
  EXPECT_FALSE(link->isRunning());
  EXPECT_EQ(RunLoop::main().scheduledCount(), 0u) << "the frame source stops with its last link";
}

// As a scroll view does when its delegate starts a new animated move from the
// end of the last one: the only link goes and a new one comes within a frame.
TEST_F(FrameClockTest, ALinkReplacedWithinAFrameKeepsOneFrameSource) {
  std::shared_ptr<CADisplayLink> next;
  int laterSteps = 0;
  auto first = CADisplayLink::displayLinkWithStep([&](CADisplayLink& self) {
    self.invalidate();
    next = CADisplayLink::displayLinkWithStep([&](CADisplayLink&) { ++laterSteps; });
    next->addToRunLoop();
  });
  first->addToRunLoop();
  RunLoop::main().advance(1);
  // The first frame runs only the first link's step; the replacement steps on each of the
  // remaining 59 frames in the second.
  EXPECT_EQ(laterSteps, 59) << "one step a frame after the first";
  EXPECT_EQ(RunLoop::main().scheduledCount(), 1u);
  // Invalidating here leaves no scheduled frame source behind.
  next->invalidate();
}

TEST_F(FrameClockTest, AnAnimatedScrollEndsExactlyAfterItsDuration) {
  auto scrollView = make<UIScrollView>(&UIScrollView::initWithFrame, CGRectMake(0, 0, 320, 100));
  scrollView->setContentSize({320, 1000});
  scrollView->setContentOffset({0, 200}, true);
  // Ends one nanosecond before kScrollAnimationDuration, when the scroll must still be moving and
  // short of its target.
  RunLoop::main().advance(UIScrollView::kScrollAnimationDuration - kOneNanosecond);
  EXPECT_TRUE(scrollView->isScrollAnimating());
  EXPECT_NE(scrollView->contentOffset(), CGPointMake(0, 200));
  RunLoop::main().advance(kOneNanosecond);
  EXPECT_FALSE(scrollView->isScrollAnimating());
  EXPECT_EQ(scrollView->contentOffset(), CGPointMake(0, 200));
}

TEST_F(FrameClockTest, ABlockAnimationOf035SecondsEndsExactlyAtAdvance035) {
  auto view = make<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, 10, 10));
  bool finished = false;
  UIView::animateWithDuration(
      0.35, [&] { view->setAlpha(0); }, [&](bool) { finished = true; });
  // 0.35 s is the 21st frame's exact time, so the completion must wait until then and no later.
  RunLoop::main().advance(0.35 - kOneNanosecond);
  EXPECT_FALSE(finished);
  RunLoop::main().advance(kOneNanosecond);
  EXPECT_TRUE(finished);
}

}  // namespace
