/*
 * Checks UIScrollView's content offset: it is the bounds origin, changes are reported to the
 * delegate, animated moves run on the main run loop, and the offset is clamped when the inset
 * changes. The fixture builds a 320 x 100 view over content 1000 high, so the plain vertical range
 * is 0 to 900 (1000 - 100), and gives it a ScrollRecorder as delegate. Tests change the offset,
 * advance RunLoop::main() by exact times to run animation frames, and then compare the recorder's
 * log of offsets and count of animation ends.
 */
#include "platform/uikit/scrolling/UIScrollView.h"

#include <memory>
#include <vector>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/views/UIView.h"
#include "tests/support/PlatformTest.h"

namespace {

// Delegate that logs, in order, the offset seen at each scroll report and counts finished scroll
// animations, so tests can compare whole sequences.
class ScrollRecorder : public UIScrollViewDelegate {
 public:
  std::vector<CGPoint> offsets;
  int animationEnds = 0;

  void scrollViewDidScroll(const std::shared_ptr<UIScrollView>& scrollView) override {
    // Reads the offset when the report arrives, so during an animation each entry is the offset of
    // that frame.
    offsets.push_back(scrollView->contentOffset());
  }
  void scrollViewDidEndScrollingAnimation(const std::shared_ptr<UIScrollView>&) override { ++animationEnds; }
};

class ScrollViewTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // A 320 x 100 frame with 1000-point-high content gives a vertical range up to 1000 - 100 = 900
    // before insets.
    scrollView = make<UIScrollView>(&UIScrollView::initWithFrame, CGRectMake(0, 0, 320, 100));
    scrollView->setContentSize({320, 1000});
    scrollView->setDelegate(recorder);
  }

  std::shared_ptr<UIScrollView> scrollView;
  // Created with the fixture object, so it already exists when SetUp passes it to setDelegate.
  std::shared_ptr<ScrollRecorder> recorder = std::make_shared<ScrollRecorder>();
};

TEST_F(ScrollViewTest, TheOffsetIsTheBoundsOriginAndEachChangeIsReported) {
  EXPECT_TRUE(scrollView->clipsToBounds());
  EXPECT_TRUE(scrollView->showsVerticalScrollIndicator());
  EXPECT_TRUE(scrollView->showsHorizontalScrollIndicator());
  // The class registry finds UIScrollView by name, and the instance it allocates reports that same
  // class name.
  EXPECT_EQ(NSClassFromString("UIScrollView")->alloc()->className(), "UIScrollView");

  scrollView->setContentOffset({0, 40});
  // Only the bounds origin follows the offset; the frame keeps its place in the superview.
  EXPECT_EQ(scrollView->bounds(), CGRectMake(0, 40, 320, 100));
  EXPECT_EQ(scrollView->frame(), CGRectMake(0, 0, 320, 100));
  scrollView->setContentOffset({0, 40});
  // One entry, because the second call to an offset of (0, 40) produced no report.
  EXPECT_EQ(recorder->offsets, (std::vector<CGPoint>{{0, 40}})) << "an equal offset is no scroll";
}

// Frames fall on exact clock times, so the checks wait exactly the times they are about.
TEST_F(ScrollViewTest, AnAnimatedOffsetEasesInAndOutOverThreeTenthsOfASecond) {
  // The animated form only starts a move; the offset changes when frames run on the main run loop.
  scrollView->setContentOffset({0, 200}, true);
  EXPECT_EQ(scrollView->contentOffset(), CGPointZero) << "nothing moves before the first frame";
  EXPECT_TRUE(scrollView->isScrollAnimating());

  RunLoop::main().advance(0.15);
  // The curve is symmetric, so half of the 0.3 s duration gives exactly half of the 200-point
  // move.
  EXPECT_NEAR(scrollView->contentOffset().y, 100, 1e-9) << "halfway at half time";
  EXPECT_EQ(recorder->animationEnds, 0);
  ASSERT_GE(recorder->offsets.size(), 8u) << "a report per frame";
  // Easing in means the first frame's step from 0 is smaller than the step between frames 6 and 7.
  EXPECT_LT(recorder->offsets[0].y, recorder->offsets[7].y - recorder->offsets[6].y) << "slow at the start";

  RunLoop::main().advance(0.15);
  // The last frame lands exactly on the target, and the animation's end is reported once.
  EXPECT_EQ(scrollView->contentOffset(), CGPointMake(0, 200));
  EXPECT_EQ(recorder->animationEnds, 1);
  EXPECT_FALSE(scrollView->isScrollAnimating());
  std::size_t reports = recorder->offsets.size();
  // A further second of run-loop time must add no reports and no second end.
  RunLoop::main().advance(1);
  EXPECT_EQ(recorder->offsets.size(), reports);
  EXPECT_EQ(recorder->animationEnds, 1);
}

TEST_F(ScrollViewTest, AnAnimationToTheCurrentOffsetOrCutShortEndsNothing) {
  // An animated move to the offset it already has starts nothing, so no frame and no end is
  // reported.
  scrollView->setContentOffset(CGPointZero, true);
  RunLoop::main().advance(1);
  EXPECT_TRUE(recorder->offsets.empty());
  EXPECT_EQ(recorder->animationEnds, 0);

  scrollView->setContentOffset({0, 300}, true);
  RunLoop::main().advance(0.1);
  // A plain set during the animation replaces it: the offset stays at 50 and the cut-short
  // animation reports no end.
  scrollView->setContentOffset({0, 50});
  RunLoop::main().advance(1);
  EXPECT_EQ(scrollView->contentOffset(), CGPointMake(0, 50));
  EXPECT_EQ(recorder->animationEnds, 0);
}

TEST_F(ScrollViewTest, ANewInsetOnAnIdleViewClampsTheOffsetIntoRange) {
  scrollView->setContentSize({320, 20});
  // A top inset of 70 lowers the range's minimum to -70; content 20 high is shorter than the
  // 100-point view, so the offset rests at that minimum and moves there from 0, which is one
  // report.
  scrollView->setContentInset(UIEdgeInsetsMake(70, 0, 0, 0));
  EXPECT_EQ(scrollView->contentOffset(), CGPointMake(0, -70));
  EXPECT_EQ(recorder->offsets, (std::vector<CGPoint>{{0, -70}}));

  scrollView->setContentInset(UIEdgeInsetsMake(70, 0, 0, 0));
  // At content height 60 the content is still shorter than the view, so -70 remains the resting
  // offset and nothing is reported.
  scrollView->setContentSize({320, 60});
  EXPECT_EQ(recorder->offsets.size(), 1u) << "equal insets and content sizes never clamp";

  // With no inset the minimum is 0, and 60-high content still fits in the view, so the offset
  // returns to 0.
  scrollView->setContentInset(UIEdgeInsetsZero);
  EXPECT_EQ(scrollView->contentOffset(), CGPointZero) << "short content rests at the top";

  scrollView->setContentSize({320, 1000});
  scrollView->setContentOffset({0, 900});
  // A bottom inset of 20 raises the maximum to 1000 - 100 + 20 = 920, so 900 needs no clamping.
  scrollView->setContentInset(UIEdgeInsetsMake(0, 0, 20, 0));
  EXPECT_EQ(scrollView->contentOffset(), CGPointMake(0, 900)) << "within the range already";
  // Back to no inset the maximum is 900, and 900 is still inside the range.
  scrollView->setContentInset(UIEdgeInsetsMake(0, 0, 0, 0));
  EXPECT_EQ(scrollView->contentOffset(), CGPointMake(0, 900));
  // setContentOffset itself does not clamp: 920 lies past the 900 maximum and is still kept.
  scrollView->setContentOffset({0, 920});
  // A bottom inset of 10 makes the maximum 910, so the offset of 920 is pulled back to 910.
  scrollView->setContentInset(UIEdgeInsetsMake(0, 0, 10, 0));
  EXPECT_EQ(scrollView->contentOffset(), CGPointMake(0, 910));
}

TEST_F(ScrollViewTest, AnInsetChangeDuringAScrollAnimationLeavesTheOffsetToIt) {
  scrollView->setContentInset(UIEdgeInsetsMake(70, 0, 0, 0));
  scrollView->setContentOffset({0, -70});
  scrollView->setContentOffset(CGPointZero, true);
  RunLoop::main().advance(0.1);
  CGPoint during = scrollView->contentOffset();
  ASSERT_LT(during.y, 0);
  // While an animation runs, an inset change leaves the offset alone; the animation goes on to 0
  // and reports its end once.
  scrollView->setContentInset(UIEdgeInsetsZero);
  EXPECT_EQ(scrollView->contentOffset(), during) << "out of the new range, but moving";
  RunLoop::main().advance(1);
  EXPECT_EQ(scrollView->contentOffset(), CGPointZero);
  EXPECT_EQ(recorder->animationEnds, 1);
}

TEST_F(ScrollViewTest, EachChangeOfTheOffsetMarksTheScrollViewForLayout) {
  scrollView->layoutIfNeeded();
  ASSERT_FALSE(scrollView->needsLayout());
  scrollView->setContentOffset({0, 40});
  EXPECT_TRUE(scrollView->needsLayout());
  scrollView->layoutIfNeeded();
  // Setting an equal offset is no move, so the view is not marked for layout again.
  scrollView->setContentOffset({0, 40});  // no move, nothing to lay out
  EXPECT_FALSE(scrollView->needsLayout());
}
}  // namespace
