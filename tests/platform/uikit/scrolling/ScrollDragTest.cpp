/*
 * Tests scroll view dragging by driving simulated touches, wheel turns and frame time, then
 * checking content offsets and the order of delegate calls. ScrollDragTest's SetUp puts a 320 x
 * 400 AskingScrollView, with a DragRecorder as its delegate, into a key window. Parameterised
 * fixtures derive from it and reshape or replace that view before driving it. Tests that only care
 * about calls made by their own gesture clear the recorder's log first, because setting an offset
 * already logs a did-scroll. settle() runs five seconds of frames so glides and bounces have
 * finished before the final assertions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/controls/UIButton.h"
#include "platform/uikit/scrolling/TouchDriver.h"
#include "platform/uikit/scrolling/UIScrollView.h"
#include "platform/uikit/scrolling/UIScrollViewPanGestureRecognizer.h"
#include "platform/uikit/views/UIView.h"
#include "platform/uikit/views/UIWindow.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/ScreenWindow.h"
#include "tests/support/TouchRecording.h"
#include "tests/support/UIDriver.h"

namespace {

// Lets a test stop the clock just short of a duration and then step exactly onto it, to see that a
// bounce is still running one nanosecond before its end.
constexpr double kOneNanosecond = 1e-9;

// Every delegate call in order; a run of did-scroll calls reads as one "scroll"
// in calls(), each one's offset is in `offsets`.
class DragRecorder : public UIScrollViewDelegate {
 public:
  // Callback names in arrival order; didEndDragging entries carry YES or NO for its decelerate
  // flag.
  std::vector<std::string> log;
  // The content offset seen at each didScroll, in order; tests walk it to check glide steps and
  // overshoot.
  std::vector<CGPoint> offsets;
  // The velocity passed to willEndDragging at the last release, in points per millisecond as the
  // flick test shows.
  CGPoint releaseVelocity;
  // The target the scroll view proposed, read before any replacement is written back.
  CGPoint proposedTarget;
  // When set, willEndDragging writes it through the in-out pointer, so the scroll view heads there
  // instead of its own choice.
  std::optional<CGPoint> replacementTarget;
  CGPoint offsetAtDragStart;
  CGPoint offsetAtDidEndDecelerating;
  // Sampled inside didEndDragging; tests expect true, so isDragging is only cleared after that
  // callback returns.
  bool draggingAtDidEndDragging = false;
  // Runs at release after the log entry and the isDragging sample, letting a test change the view
  // (such as its inset) at that moment.
  std::function<void(UIScrollView&)> onDidEndDragging;

  void scrollViewDidScroll(const std::shared_ptr<UIScrollView>& scrollView) override {
    log.push_back("didScroll");
    offsets.push_back(scrollView->contentOffset());
  }
  void scrollViewDidEndScrollingAnimation(const std::shared_ptr<UIScrollView>&) override {
    log.push_back("didEndScrollingAnimation");
  }
  void scrollViewWillBeginDragging(const std::shared_ptr<UIScrollView>& scrollView) override {
    log.push_back("willBeginDragging");
    offsetAtDragStart = scrollView->contentOffset();
  }
  // The target is read into proposedTarget before it may be overwritten, so tests see the scroll
  // view's own proposal even when a replacement is set.
  void scrollViewWillEndDragging(const std::shared_ptr<UIScrollView>&, CGPoint velocity, CGPoint* target) override {
    log.push_back("willEndDragging");
    releaseVelocity = velocity;
    proposedTarget = *target;
    if (replacementTarget) *target = *replacementTarget;
  }
  void scrollViewDidEndDragging(const std::shared_ptr<UIScrollView>& scrollView, bool decelerate) override {
    log.push_back(decelerate ? "didEndDragging YES" : "didEndDragging NO");
    draggingAtDidEndDragging = scrollView->isDragging();
    if (onDidEndDragging) onDidEndDragging(*scrollView);
  }
  void scrollViewWillBeginDecelerating(const std::shared_ptr<UIScrollView>&) override {
    log.push_back("willBeginDecelerating");
  }
  void scrollViewDidEndDecelerating(const std::shared_ptr<UIScrollView>& scrollView) override {
    log.push_back("didEndDecelerating");
    offsetAtDidEndDecelerating = scrollView->contentOffset();
  }

  // Renames didScroll to "scroll" and drops a scroll that directly follows another. For example,
  // willBeginDragging, didScroll, didScroll, willEndDragging collapses to willBeginDragging,
  // scroll, willEndDragging. Scrolls separated by another call stay separate.
  std::vector<std::string> calls() const {
    std::vector<std::string> collapsed;
    for (const auto& entry : log) {
      std::string call = entry == "didScroll" ? "scroll" : entry;
      if (call != "scroll" || collapsed.empty() || collapsed.back() != "scroll") collapsed.push_back(call);
    }
    return collapsed;
  }
};

// Remembers which content views it was asked about and answers `letsTouchesBegin`.
class AskingScrollView : public UIScrollView {
 public:
  // Paired with NS_DEFINE_CLASS after the class body, which names UIScrollView as the superclass.
  NS_DECLARE_CLASS(AskingScrollView)

  bool letsTouchesBegin = true;
  std::vector<std::shared_ptr<UIView>> askedAbout;

  // Receives the content view under the touch; a touch landing on the scroll view itself is
  // expected to produce no call here.
  bool touchesShouldBegin(const UITouchSet&, const std::shared_ptr<UIEvent>&,
                          const std::shared_ptr<UIView>& contentView) override {
    askedAbout.push_back(contentView);
    return letsTouchesBegin;
  }
};
NS_DEFINE_CLASS(AskingScrollView, UIScrollView);

// Action target for a button, counting its touch-up-inside actions.
class Presses : public NSObject {
 public:
  int count = 0;
  void press() { ++count; }
};

// Calls for a release that leaves the view still, as opposed to kDragThenSettle, where it glides,
// bounces or settles onto a page after release.
const std::vector<std::string> kSlowDrag{"willBeginDragging", "scroll", "willEndDragging", "didEndDragging NO"};
const std::vector<std::string> kDragThenSettle{
    "willBeginDragging",     "scroll", "willEndDragging",   "didEndDragging YES",
    "willBeginDecelerating", "scroll", "didEndDecelerating"};

// A 320 x 400 scroll view over 2000 points of content at the top of a window.
class ScrollDragTest : public PlatformTest {
 protected:
  // The window is made key and on screen before the view is added; scrollToEnd refuses views that
  // are not on screen.
  void SetUp() override {
    PlatformTest::SetUp();
    window = makeKeyScreenWindow();
    scrollView = makeScrollView(CGRectMake(0, 0, 320, 400), {320, 2000}, recorder);
    window->addSubview(scrollView);
  }
  void TearDown() override {
    forgetRecordedTouches();
    PlatformTest::TearDown();
  }

  // Every view is built as an AskingScrollView, so the pager and inner views of nesting tests also
  // answer touchesShouldBegin.
  static std::shared_ptr<AskingScrollView> makeScrollView(const CGRect& frame, const CGSize& contentSize,
                                                          const std::shared_ptr<DragRecorder>& delegate) {
    auto made = make<AskingScrollView>(&AskingScrollView::initWithFrame, frame);
    made->setContentSize(contentSize);
    made->setDelegate(delegate);
    return made;
  }

  // Runs the frames until the view settles (a glide takes under 3 s).
  void settle() { driver.advance(5); }

  std::shared_ptr<UIWindow> window;
  // Made when the fixture is constructed, before SetUp, so SetUp can hand it to makeScrollView.
  std::shared_ptr<DragRecorder> recorder = std::make_shared<DragRecorder>();
  std::shared_ptr<AskingScrollView> scrollView;
  UIDriver driver;
};

TEST_F(ScrollDragTest, ASlowDragFollowsTheFingerOneToOneAndEndsWithoutDecelerating) {
  // Ten moves of 10 points, then the finger held still for a frame: the
  // first move is not yet over the threshold, the second begins the drag.
  ASSERT_TRUE(driver.drag(CGPointMake(160, 300), CGPointMake(0, -100), CGPointZero, 11));
  EXPECT_EQ(recorder->calls(), kSlowDrag);
  // Moves 2 through 10 give nine did-scrolls. The first move is under the threshold, and the final
  // held-still frame changes nothing.
  ASSERT_EQ(recorder->offsets.size(), 9u) << "one did-scroll per move, from the move that began the drag";
  for (std::size_t move = 0; move < recorder->offsets.size(); ++move) {
    // The offset follows the full finger travel, not travel past the threshold: index 0 is move 2
    // at 20, and index 8 is move 10 at 100.
    EXPECT_NEAR(recorder->offsets[move].y, 10.0 * static_cast<double>(move + 2), 1e-9) << "move " << move;
    EXPECT_EQ(recorder->offsets[move].x, 0);
  }
  // The finger rests for a frame before lifting, so the velocity is zero and the proposed target
  // is the release offset itself.
  EXPECT_EQ(recorder->releaseVelocity, CGPointZero);
  EXPECT_EQ(recorder->proposedTarget, CGPointMake(0, 100));
  EXPECT_TRUE(recorder->draggingAtDidEndDragging);
  EXPECT_FALSE(scrollView->isDragging());
  EXPECT_FALSE(scrollView->isDecelerating());

  settle();
  EXPECT_EQ(recorder->calls(), kSlowDrag) << "nothing moves after the release";
  EXPECT_EQ(scrollView->contentOffset(), CGPointMake(0, 100));
}

TEST_F(ScrollDragTest, AFlickGlidesOnAndComesToRestWhereTheReleaseVelocityCarriesIt) {
  ASSERT_TRUE(driver.swipe(CGPointMake(160, 380), CGPointMake(0, -120)));
  CGPoint release = CGPointMake(0, 120);
  EXPECT_NEAR(recorder->releaseVelocity.y, 1.2, 1e-5) << "120 points in 0.1 s (of whole nanoseconds), per millisecond";
  EXPECT_EQ(recorder->releaseVelocity.x, 0);
  EXPECT_TRUE(scrollView->isDecelerating());
  EXPECT_FALSE(scrollView->isDragging());

  settle();
  EXPECT_EQ(recorder->calls(), kDragThenSettle);
  EXPECT_FALSE(scrollView->isDecelerating());
  double rest = scrollView->contentOffset().y;
  // 0.998 / (1 - 0.998) = 499 is the sum of the per-millisecond decay factors. So 1.2 * 499 =
  // 598.8 points past the release at 120, about 718.8 in all.
  EXPECT_NEAR(rest, release.y + 1.2 * 499, 6) << "the velocity decays at 0.998 per millisecond";
  EXPECT_NEAR(rest, recorder->proposedTarget.y, 1e-6) << "it rests where it said it would";

  // The release offset (0, 120) marks where the drag's did-scrolls end and the glide's begin.
  auto glide = std::find(recorder->offsets.begin(), recorder->offsets.end(), release);
  ASSERT_NE(glide, recorder->offsets.end());
  // Starting one past the release keeps step[-1] in range, and stopping one short of the end keeps
  // step[1] in range. Each step must be no longer than the one before and still move forward.
  for (auto step = glide + 1; step + 1 < recorder->offsets.end(); ++step) {
    EXPECT_LE(step[1].y - step[0].y, step[0].y - step[-1].y + 1e-9) << "slowing down";
    EXPECT_GT(step[1].y, step[0].y);
  }
}

// The content's end rests at 1600; a flick from 1500 reaches it.
struct EdgeCase {
  bool bounces;
  bool passesTheEdge;
};

class ScrollEdgeTest : public ScrollDragTest, public ::testing::WithParamInterface<EdgeCase> {};

// Content 2000 tall in a 400 view puts the end at 1600; a 60-point flick from 1500 would go
// further, so the proposal is clamped there.
TEST_P(ScrollEdgeTest, AGlideStopsAtTheEdgeOrBouncesBackToIt) {
  scrollView->setBounces(GetParam().bounces);
  scrollView->setContentOffset({0, 1500});
  recorder->log.clear();
  ASSERT_TRUE(driver.swipe(CGPointMake(160, 380), CGPointMake(0, -60)));
  EXPECT_EQ(recorder->proposedTarget, CGPointMake(0, 1600));
  settle();
  EXPECT_EQ(scrollView->contentOffset(), CGPointMake(0, 1600));
  EXPECT_EQ(recorder->calls(), kDragThenSettle);
  // Takes the deepest offset reached; only a bouncing glide is expected to pass 1600 before
  // returning.
  double furthest = std::max_element(recorder->offsets.begin(), recorder->offsets.end(), [](CGPoint a, CGPoint b) {
                      return a.y < b.y;
                    })->y;
  EXPECT_EQ(furthest > 1600, GetParam().passesTheEdge);
}

INSTANTIATE_TEST_SUITE_P(Bouncing, ScrollEdgeTest, ::testing::Values(EdgeCase{true, true}, EdgeCase{false, false}));

TEST_F(ScrollDragTest, WithoutBouncingAPullPastTheTopIsHeldAtTheEdge) {
  scrollView->setBounces(false);
  // Pulling down at the top without bounces leaves the offset at zero, so no didScroll is logged,
  // yet the drag calls still arrive.
  ASSERT_TRUE(driver.drag(CGPointMake(160, 100), CGPointMake(0, 60)));
  EXPECT_EQ(scrollView->contentOffset(), CGPointZero);
  EXPECT_TRUE(recorder->offsets.empty());
  EXPECT_EQ(recorder->calls(), (std::vector<std::string>{"willBeginDragging", "willEndDragging", "didEndDragging NO"}));
}

// Released past an edge, the view eases back into the range as it is at each
// step; a delegate may move the range when the drag ends.
struct BounceCase {
  // The top inset during the drag; the top of the range sits at -topInset.
  CGFloat topInset;
  CGFloat start;
  CGFloat pull;  // finger movement down
  // When set, the didEndDragging hook applies it, moving the top edge after the target was
  // proposed.
  std::optional<CGFloat> topInsetAtRelease;
  CGFloat proposed;  // the range's edge at release
  // Where the view is expected after exactly kSettleDuration.
  CGFloat rest;
};

class ScrollBounceTest : public ScrollDragTest, public ::testing::WithParamInterface<BounceCase> {};

TEST_P(ScrollBounceTest, ADragPastAnEdgeBouncesBackInThreeTenthsOfASecond) {
  const BounceCase& bounce = GetParam();
  scrollView->setContentInset(UIEdgeInsetsMake(bounce.topInset, 0, 0, 0));
  scrollView->setContentOffset({0, bounce.start});
  if (bounce.topInsetAtRelease) {
    // The hook changes the inset after the proposal, so the proposed target keeps the old edge
    // while the bounce follows the range as it is at each step.
    recorder->onDidEndDragging = [&](UIScrollView& view) {
      view.setContentInset(UIEdgeInsetsMake(*bounce.topInsetAtRelease, 0, 0, 0));
    };
  }
  recorder->log.clear();
  ASSERT_TRUE(driver.drag(CGPointMake(160, 200), CGPointMake(0, bounce.pull)));
  // For the inset case: -70 - 80 = -150, pulled with no damping.
  EXPECT_EQ(scrollView->contentOffset().y, bounce.start - bounce.pull) << "no resistance past the edge";
  EXPECT_EQ(recorder->proposedTarget, CGPointMake(0, bounce.proposed));

  // A nanosecond before the settle duration the bounce is still running and short of the rest
  // offset; one nanosecond later it has landed.
  driver.advance(UIScrollView::kSettleDuration - kOneNanosecond);
  EXPECT_TRUE(scrollView->isDecelerating());
  EXPECT_NE(scrollView->contentOffset().y, bounce.rest);
  driver.advance(kOneNanosecond);
  EXPECT_FALSE(scrollView->isDecelerating());
  EXPECT_EQ(scrollView->contentOffset(), CGPointMake(0, bounce.rest));
  EXPECT_EQ(recorder->calls(), kDragThenSettle);
}

// Cases: a pull down at the top with no inset; a 70 inset pulled from -70 to -150; the same with
// the inset grown to 125 at release, so it rests at -125; a pull up from the bottom end to 1650,
// back to 1600.
INSTANTIATE_TEST_SUITE_P(Edges, ScrollBounceTest,
                         ::testing::Values(BounceCase{0, 0, 60, std::nullopt, 0, 0},
                                           BounceCase{70, -70, 80, std::nullopt, -70, -70},
                                           BounceCase{70, -70, 80, 125, -70, -125},
                                           BounceCase{0, 1600, -50, std::nullopt, 1600, 1600}));

// A 320-wide pager over five pages, starting on page 1 (x = 320).
struct PagingCase {
  CGFloat fingerX;
  CGFloat releaseVelocityX;  // finger, points per second
  // The page offset the release must propose and settle on.
  CGFloat restX;
};

class ScrollPagingTest : public ScrollDragTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(ScrollPagingTest, ARealeaseSettlesOnAPageAtMostOneFromTheStart) {
  const PagingCase& paging = GetParam();
  // Content of 1600 over a 320-wide frame gives five pages, at 0, 320, 640, 960 and 1280.
  scrollView->setFrame(CGRectMake(0, 0, 320, 400));
  scrollView->setContentSize({1600, 400});
  scrollView->setPagingEnabled(true);
  scrollView->setContentOffset({320, 0});
  recorder->log.clear();

  ASSERT_TRUE(
      driver.drag(CGPointMake(160, 200), CGPointMake(paging.fingerX, 0), CGPointMake(paging.releaseVelocityX, 0)));
  // If the release lands exactly on the chosen page, nothing moves afterwards and only the
  // slow-drag calls are expected.
  CGPoint release = scrollView->contentOffset();
  EXPECT_EQ(recorder->proposedTarget, CGPointMake(paging.restX, 0));
  driver.advance(UIScrollView::kSettleDuration);
  EXPECT_EQ(scrollView->contentOffset(), CGPointMake(paging.restX, 0));
  EXPECT_EQ(recorder->calls(), release.x == paging.restX ? kSlowDrag : kDragThenSettle);
}

// Traced cases: -500 reaches 820, nearest 960, but is held at 640, one page from the start. -200
// at +600 velocity reaches 520 and goes back to 320, not 0. A -150 velocity is too slow to count
// as a flick.
INSTANTIATE_TEST_SUITE_P(Pages, ScrollPagingTest,
                         ::testing::Values(PagingCase{-100, 0, 320},      // back to the nearest
                                           PagingCase{-200, 0, 640},      // past half way
                                           PagingCase{-60, -600, 640},    // a flick onwards
                                           PagingCase{60, 600, 0},        // a flick back
                                           PagingCase{-100, -150, 320},   // too slow for a flick
                                           PagingCase{-200, 600, 320},    // pulled back at release
                                           PagingCase{-500, 0, 640},      // nearest is two pages on
                                           PagingCase{-400, -3000, 640},  // a flick from beyond the next page
                                           PagingCase{-320, 0, 640}));    // exactly on a page: no settle

struct TargetCase {
  CGFloat fingerY;
  CGFloat releaseVelocityY;
  // The offset the delegate writes back at release.
  CGFloat target;
};

class ScrollTargetTest : public ScrollDragTest, public ::testing::WithParamInterface<TargetCase> {};

// The replacement is honoured in both directions, and even a still release sent elsewhere counts
// as decelerating.
TEST_P(ScrollTargetTest, TheDelegateMayChooseWhereTheReleaseComesToRest) {
  recorder->replacementTarget = CGPointMake(0, GetParam().target);
  ASSERT_TRUE(driver.drag(CGPointMake(160, 380), CGPointMake(0, GetParam().fingerY),
                          CGPointMake(0, GetParam().releaseVelocityY)));
  settle();
  EXPECT_NEAR(scrollView->contentOffset().y, GetParam().target, 1e-6);
  EXPECT_EQ(recorder->calls(), kDragThenSettle);
}

INSTANTIATE_TEST_SUITE_P(Targets, ScrollTargetTest,
                         ::testing::Values(TargetCase{-120, -1200, 300},   // a flick held short
                                           TargetCase{-120, -1200, 1200},  // a flick sent further
                                           TargetCase{-100, 0, 40}));      // a still release sent back

// A button at (100, 100) inside the scroll view; the finger comes down on it
// and moves by `move` before it lifts.
struct SlopCase {
  CGPoint move;
  // Content 300 tall fits inside the 400-point view, so that axis does not scroll unless
  // alwaysBounceVertical is set.
  CGSize contentSize;
  bool alwaysBounceHorizontal;
  bool alwaysBounceVertical;
  // Whether the movement is expected to start a drag, and so take the touch from the button.
  bool drags;
};

class ScrollSlopTest : public ScrollDragTest, public ::testing::WithParamInterface<SlopCase> {};

TEST_P(ScrollSlopTest, OnlyMovementOverTenPointsAlongAScrollingAxisIsADrag) {
  const SlopCase& slop = GetParam();
  scrollView->setContentSize(slop.contentSize);
  scrollView->setAlwaysBounceHorizontal(slop.alwaysBounceHorizontal);
  scrollView->setAlwaysBounceVertical(slop.alwaysBounceVertical);
  auto button = make<UIButton>(&UIButton::initWithFrame, CGRectMake(100, 100, 120, 44));
  auto presses = alloc<Presses>();
  button->addTarget(presses, UIControlAction("press", &Presses::press), UIControlEventTouchUpInside);
  scrollView->addSubview(button);

  // (160, 122) lies inside the button, which spans 100 to 220 across and 100 to 144 down, as do
  // all the lift points used below.
  CGPoint down = CGPointMake(160, 122), up = CGPointMake(down.x + slop.move.x, down.y + slop.move.y);
  driver.touchDown(down);
  // A frame passes between the touch down and the single move.
  driver.advance(CADisplayLink::kFrameInterval);
  driver.touchMove(up);
  driver.touchUp(up);
  // Any delegate call at all means a drag began.
  EXPECT_EQ(!recorder->log.empty(), slop.drags);
  EXPECT_EQ(presses->count, slop.drags ? 0 : 1) << "a drag takes the touch from the button";
}

// (8, -8) moves about 11.3 points diagonally yet does not drag, so the ten points are measured
// along one axis. Thirty points sideways drags only when horizontal bouncing is forced.
INSTANTIATE_TEST_SUITE_P(Movements, ScrollSlopTest,
                         ::testing::Values(SlopCase{{0, 8}, {320, 2000}, false, false, false},
                                           SlopCase{{8, -8}, {320, 2000}, false, false, false},
                                           SlopCase{{0, -11}, {320, 2000}, false, false, true},
                                           SlopCase{{30, 0}, {320, 2000}, false, false, false},
                                           SlopCase{{30, 0}, {320, 2000}, true, false, true},
                                           SlopCase{{0, -30}, {320, 300}, false, false, false},
                                           SlopCase{{0, -30}, {320, 300}, false, true, true}));

// A horizontal pager of three window-wide pages; on its first page a vertical
// scroll view.
struct NestedCase {
  // The finger's translation; the drag starts at (200, 300).
  CGPoint finger;
  CGFloat pagerRestX;
  CGFloat innerRestY;
};

class ScrollNestingTest : public ScrollDragTest, public ::testing::WithParamInterface<NestedCase> {};

TEST_P(ScrollNestingTest, EachAxisReachesTheScrollViewThatScrollsAlongIt) {
  scrollView->removeFromSuperview();
  auto pagerRecorder = std::make_shared<DragRecorder>();
  // Three pages of 320 make the pager's content 960 wide; the inner view fills its first page.
  auto pager = makeScrollView(CGRectMake(0, 0, 320, 568), {960, 568}, pagerRecorder);
  pager->setPagingEnabled(true);
  // The inner view reports to the fixture's recorder, the pager to its own.
  auto inner = makeScrollView(CGRectMake(0, 0, 320, 568), {320, 2000}, recorder);
  pager->addSubview(inner);
  window->addSubview(pager);

  ASSERT_TRUE(driver.drag(CGPointMake(200, 300), GetParam().finger));
  settle();
  EXPECT_EQ(pager->contentOffset(), CGPointMake(GetParam().pagerRestX, 0));
  EXPECT_EQ(inner->contentOffset(), CGPointMake(0, GetParam().innerRestY));
  // Exactly one of the two views must have logged calls.
  EXPECT_NE(pagerRecorder->log.empty(), recorder->log.empty()) << "one of them drags";
}

// Mostly horizontal movement, even (-200, -30), goes to the pager, which pages to 320. A 5-point
// sideways drift on a vertical drag stays with the inner view.
INSTANTIATE_TEST_SUITE_P(Axes, ScrollNestingTest,
                         ::testing::Values(NestedCase{{0, -100}, 0, 100}, NestedCase{{-200, 0}, 320, 0},
                                           NestedCase{{-200, -30}, 320, 0}, NestedCase{{5, -150}, 0, 150}));

// Keeps the text between the first and last spaces of each entry, so "a b c" yields "b".
std::vector<std::string> phases(const TouchLog& log) {
  std::vector<std::string> words;
  for (const auto& entry : log)
    words.push_back(entry.substr(entry.find(' ') + 1, entry.rfind(' ') - entry.find(' ') - 1));
  return words;
}

struct ContentTouchCase {
  bool letsTouchesBegin;
  std::vector<std::string> contentHears;
};

class ScrollContentTouchTest : public ScrollDragTest, public ::testing::WithParamInterface<ContentTouchCase> {};

TEST_P(ScrollContentTouchTest, ADragCancelsTheTouchedViewsTouchUnlessTheScrollViewKeptItFromTheView) {
  scrollView->letsTouchesBegin = GetParam().letsTouchesBegin;
  auto log = std::make_shared<TouchLog>();
  // The content covers the whole scroll view, so the touch starts on it.
  auto content = makeRecording<TouchRecording<UIView>>("content", CGRectMake(0, 0, 320, 400), log);
  scrollView->addSubview(content);

  ASSERT_TRUE(driver.drag(CGPointMake(160, 300), CGPointMake(0, -100)));
  // Asked exactly once, about the content view.
  EXPECT_EQ(scrollView->askedAbout, (std::vector<std::shared_ptr<UIView>>{content}));
  // When allowed to begin, the content gets began and then cancelled once the drag starts; when
  // refused, it hears nothing.
  EXPECT_EQ(phases(*log), GetParam().contentHears);
  EXPECT_EQ(scrollView->contentOffset(), CGPointMake(0, 100)) << "the drag goes on either way";
}

INSTANTIATE_TEST_SUITE_P(Answers, ScrollContentTouchTest,
                         ::testing::Values(ContentTouchCase{true, {"began", "cancelled"}},
                                           ContentTouchCase{false, {}}));

TEST_F(ScrollDragTest, ATouchOnTheScrollViewItselfIsNotAskedAbout) {
  // With no subviews the touch lands on the scroll view itself.
  ASSERT_TRUE(driver.drag(CGPointMake(160, 300), CGPointMake(0, -100)));
  EXPECT_TRUE(scrollView->askedAbout.empty());
  EXPECT_EQ(scrollView->contentOffset(), CGPointMake(0, 100));
}

TEST_F(ScrollDragTest, ANewDragStopsAnAnimatedMoveWithoutItsEndCall) {
  // An animated move toward 500, interrupted after 0.1 s. Its did-scrolls collapse into the first
  // "scroll", and no didEndScrollingAnimation follows.
  scrollView->setContentOffset({0, 500}, true);
  driver.advance(0.1);
  ASSERT_TRUE(driver.drag(CGPointMake(160, 300), CGPointMake(0, -100)));
  settle();
  EXPECT_EQ(recorder->calls(), (std::vector<std::string>{"scroll", "willBeginDragging", "scroll", "willEndDragging",
                                                         "didEndDragging NO"}));
  // The drag measures from wherever the animation was stopped, not from 500.
  EXPECT_EQ(scrollView->contentOffset().y, recorder->offsetAtDragStart.y + 100);
}

TEST_F(ScrollDragTest, AFingerDownStopsAGlideWhereItIs) {
  ASSERT_TRUE(driver.swipe(CGPointMake(160, 380), CGPointMake(0, -120)));
  driver.advance(0.2);
  CGPoint caught = scrollView->contentOffset();
  // Touching down mid-glide stops it at once, and didEndDecelerating has already been sent by
  // then.
  driver.touchDown(CGPointMake(160, 200));
  EXPECT_FALSE(scrollView->isDecelerating());
  EXPECT_EQ(recorder->calls(), kDragThenSettle) << "the glide ends with its end call";
  // Held a second without moving, so no drag begins and the lift leaves the offset where it was
  // caught.
  driver.advance(1);
  driver.touchUp(CGPointMake(160, 200));
  settle();
  EXPECT_EQ(scrollView->contentOffset(), caught);
  EXPECT_EQ(recorder->calls(), kDragThenSettle);
}

TEST_F(ScrollDragTest, SettingTheOffsetDuringAGlideEndsItThere) {
  ASSERT_TRUE(driver.swipe(CGPointMake(160, 380), CGPointMake(0, -120)));
  driver.advance(0.2);
  // Setting the offset stops the glide immediately, and it stays at 50 after settling.
  scrollView->setContentOffset({0, 50});
  EXPECT_FALSE(scrollView->isDecelerating());
  settle();
  EXPECT_EQ(scrollView->contentOffset(), CGPointMake(0, 50));
  EXPECT_EQ(recorder->calls(), kDragThenSettle);
  EXPECT_EQ(recorder->offsetAtDidEndDecelerating, CGPointMake(0, 50)) << "the end call comes after the move";
}

TEST_F(ScrollDragTest, AFingerLiftedFromACaughtBounceLetsTheViewBounceBack) {
  ASSERT_TRUE(driver.drag(CGPointMake(160, 100), CGPointMake(0, 60)));
  // 0.1 s into the 0.3 s bounce back from -60, the view is still above the top.
  driver.advance(0.1);
  CGPoint caught = scrollView->contentOffset();
  ASSERT_LT(caught.y, 0);
  driver.touchDown(CGPointMake(160, 200));
  driver.advance(1);
  EXPECT_EQ(scrollView->contentOffset(), caught);
  // Lifting the still finger starts a fresh bounce without any drag calls, so the log only gains a
  // second decelerating run.
  driver.touchUp(CGPointMake(160, 200));
  driver.advance(UIScrollView::kSettleDuration);
  EXPECT_EQ(scrollView->contentOffset(), CGPointZero);
  std::vector<std::string> expected = kDragThenSettle;
  expected.insert(expected.end(), {"willBeginDecelerating", "scroll", "didEndDecelerating"});
  EXPECT_EQ(recorder->calls(), expected);
}

// The driver's scrollToEnd: the scroll view sits 100 points down in a
// container 50 points down the window.
struct EndCase {
  CGFloat contentHeight;
  CGFloat topInset;
  CGFloat startY;
  // Extra points the driver pulls past the end before releasing.
  CGFloat overshoot;
  CGFloat releasedAt;
};

class ScrollToEndTest : public ScrollDragTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ScrollToEndTest, TheDriverDragsTheContentsEndToTheBottom) {
  const EndCase& end = GetParam();
  scrollView->removeFromSuperview();
  // The container sits 50 points down the window and the scroll view 100 points down the
  // container, so the driver must convert between coordinate spaces.
  auto container = make<UIView>(&UIView::initWithFrame, CGRectMake(0, 50, 320, 518));
  container->addSubview(scrollView);
  window->addSubview(container);
  scrollView->setFrame(CGRectMake(0, 100, 320, 400));
  scrollView->setContentSize({320, end.contentHeight});
  scrollView->setAlwaysBounceVertical(true);  // short content can be pulled too
  scrollView->setContentInset(UIEdgeInsetsMake(end.topInset, 0, 0, 0));
  scrollView->setContentOffset({0, end.startY});
  recorder->log.clear();

  ASSERT_TRUE(driver.scrollToEnd(scrollView, end.overshoot));
  EXPECT_EQ(scrollView->contentOffset(), CGPointMake(0, end.releasedAt));
  // scrollToEnd releases at rest, so no glide follows the release.
  EXPECT_EQ(recorder->releaseVelocity, CGPointZero);
  EXPECT_EQ(recorder->calls().front(), "willBeginDragging");
}

// Tall content ends at 2000 - 400 = 1600, and an overshoot of 20 releases at 1620. Starting at or
// near 1600 still drags to 1600. The short content with a 70 inset releases at its overshoot of
// 20.
INSTANTIATE_TEST_SUITE_P(Ends, ScrollToEndTest,
                         ::testing::Values(EndCase{2000, 0, 0, 0, 1600}, EndCase{2000, 0, 0, 20, 1620},
                                           EndCase{2000, 0, 1600, 0, 1600}, EndCase{2000, 0, 1595, 0, 1600},
                                           EndCase{300, 70, -70, 20, 20}));

TEST_F(ScrollDragTest, ScrollToEndNeedsTheViewOnTheScreen) {
  // The detached view and then the hidden window both fail, and neither logs anything.
  auto loose = makeScrollView(CGRectMake(0, 0, 320, 400), {320, 2000}, recorder);
  EXPECT_FALSE(driver.scrollToEnd(loose));
  window->setHidden(true);
  EXPECT_FALSE(driver.scrollToEnd(scrollView));
  EXPECT_TRUE(recorder->log.empty());
}

// The shared driver's stroke on a view that scrolls both ways, with time
// passing only through the advance it is given: a drag begins whatever the
// way, along either axis, and ends where the finger did, at no speed.
class StrokeTest : public ScrollDragTest, public ::testing::WithParamInterface<CGPoint> {};

TEST_P(StrokeTest, AStrokeDragsByItsWayAlongEitherAxisOnTheTimeItIsGiven) {
  const CGPoint translation = GetParam();
  // Starting 500 points from every edge, no direction of stroke is clamped.
  constexpr CGPoint kStart{500, 500};
  scrollView->setContentSize({2000, 2000});
  scrollView->setContentOffset(kStart);
  recorder->log.clear();
  std::vector<double> advances;
  // The callback is the only path for time: it records each step and runs the main run loop by
  // exactly that much.
  TouchDriver finger([&](double seconds) {
    advances.push_back(seconds);
    RunLoop::main().advance(seconds);
  });
  std::int64_t before = Clock::shared().nowNanos();

  ASSERT_TRUE(finger.stroke(scrollView, CGPointMake(160, 200), translation));
  EXPECT_EQ(recorder->calls(), kSlowDrag);
  // The content moves opposite to the finger by the full translation, even for the 5-point and
  // zero strokes, which still begin a drag.
  EXPECT_EQ(scrollView->contentOffset(), CGPointMake(kStart.x - translation.x, kStart.y - translation.y));
  EXPECT_EQ(recorder->releaseVelocity, CGPointZero);
  ASSERT_FALSE(advances.empty());
  std::int64_t given = 0;
  for (double seconds : advances) {
    EXPECT_EQ(seconds, CADisplayLink::kFrameInterval) << "moves a frame apart";
    given += Clock::nanosFromSeconds(seconds);
  }
  EXPECT_EQ(Clock::shared().nowNanos() - before, given) << "no time passes but what the driver is given";
}

INSTANTIATE_TEST_SUITE_P(Ways, StrokeTest,
                         ::testing::Values(CGPointMake(5, 0), CGPointMake(-5, 2), CGPointMake(0, 4), CGPointMake(0, 0),
                                           CGPointMake(-80, 30), CGPointMake(20, -60)));

TEST_F(ScrollDragTest, AStrokeOnAnotherViewTakesTheFingerAwayAgain) {
  // The point (160, 200) lies outside other's 100-point height, so the stroke reports failure and
  // leaves no touched view behind.
  auto other = makeScrollView(CGRectMake(0, 400, 320, 100), {320, 2000}, recorder);
  window->addSubview(other);
  TouchDriver finger([](double seconds) { RunLoop::main().advance(seconds); });

  EXPECT_FALSE(finger.stroke(other, CGPointMake(160, 200), CGPointMake(0, -100)));
  EXPECT_FALSE(finger.touchedView());
  EXPECT_TRUE(recorder->log.empty());
  EXPECT_EQ(scrollView->contentOffset(), CGPointZero);
}

}  // namespace

// The wheel (scrollByWheel), on the 320 x 400 view whose end rests at 1600.
struct WheelCase {
  // Used both by PrintTo and as the generated test name.
  const char* name;
  CGFloat startY;
  bool bounces;
  std::vector<CGFloat> turns;  // y distances, one a frame
  CGFloat pulledTo;            // the offset after the turns
  std::vector<std::string> calls;  // after the release and the settle
  // The offset after the release delay and the settle.
  CGFloat restsAt;
};

// gtest prints a failing parameter through this, showing only its name.
void PrintTo(const WheelCase& value, std::ostream* out) { *out << value.name; }

class ScrollWheelTest : public ScrollDragTest, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(ScrollWheelTest, MovesInsideTheRangeAndPullsPastTheEndAsADrag) {
  const WheelCase& wheel = GetParam();
  scrollView->setBounces(wheel.bounces);
  scrollView->setContentOffset({0, wheel.startY});
  recorder->log.clear();
  for (CGFloat turn : wheel.turns) {
    // One turn per frame, as the cases' turns field describes.
    scrollView->scrollByWheel({0, turn});
    driver.advance(CADisplayLink::kFrameInterval);
  }
  EXPECT_EQ(scrollView->contentOffset(), CGPointMake(0, wheel.pulledTo));
  // Waiting out the release delay ends any drag a pull past the end began; settle then lets the
  // bounce finish.
  driver.advance(UIScrollView::kWheelReleaseDelay);
  settle();
  EXPECT_EQ(recorder->calls(), wheel.calls);
  EXPECT_EQ(scrollView->contentOffset(), CGPointMake(0, wheel.restsAt));
  EXPECT_FALSE(scrollView->isDragging());
  EXPECT_FALSE(scrollView->isWheelDragging());
  // Only cases that pulled past the end carry drag calls; the rest are plain scrolls or nothing.
  if (std::count(wheel.calls.begin(), wheel.calls.end(), "willEndDragging")) {
    EXPECT_EQ(recorder->releaseVelocity, CGPointZero);
    EXPECT_TRUE(recorder->draggingAtDidEndDragging);
    EXPECT_EQ(recorder->offsetAtDragStart, CGPointMake(0, 1600)) << "the drag starts from the end";
  }
}

// The same sequence as kDragThenSettle: a wheel pull ends like a finger drag released past the
// edge.
const std::vector<std::string> kWheelPullAndBounce{
    "willBeginDragging",     "scroll", "willEndDragging",   "didEndDragging YES",
    "willBeginDecelerating", "scroll", "didEndDecelerating"};

// Two turns of 40 from 1600 stop at 1660 rather than 1680, being held at the stretch. In the
// back-into-range case, 1640 - 60 = 1580 is inside the range, so the release has nothing to
// decelerate. A NaN turn moves nothing and logs nothing.
INSTANTIATE_TEST_SUITE_P(
    Turns, ScrollWheelTest,
    ::testing::Values(WheelCase{"InsideTheRange", 0, true, {40, 40}, 80, {"scroll"}, 80},
                      WheelCase{"ReachingTheEndStopsThere", 1580, true, {40}, 1600, {"scroll"}, 1600},
                      WheelCase{"PushedOnAtTheEnd", 1600, true, {40}, 1640, kWheelPullAndBounce, 1600},
                      WheelCase{"UpToTheStretch", 1600, true, {40, 40}, 1660, kWheelPullAndBounce, 1600},
                      WheelCase{"BackIntoTheRangeBeforeTheRelease", 1600, true, {40, -60}, 1580,
                                {"willBeginDragging", "scroll", "willEndDragging", "didEndDragging NO"}, 1580},
                      WheelCase{"WithoutBouncingTheEndHolds", 1600, false, {40}, 1600, {}, 1600},
                      WheelCase{"TheStartAlwaysHolds", 0, true, {-40}, 0, {}, 0},
                      WheelCase{"NonsenseMovesNothing", 800, true, {std::nan("")}, 800, {}, 800}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollDragTest, EachWheelTurnPushesTheReleaseBack) {
  scrollView->setContentOffset({0, 1600});
  recorder->log.clear();
  // Each turn restarts the release timer, so three gaps of 0.9 delays never let it fire.
  for (int turn = 0; turn < 3; ++turn) {
    EXPECT_TRUE(scrollView->scrollByWheel({0, 10}));
    driver.advance(UIScrollView::kWheelReleaseDelay * 0.9);
  }
  EXPECT_TRUE(scrollView->isDragging()) << "no release while the wheel keeps turning";
  EXPECT_TRUE(scrollView->scrollByWheel({0, 100}));
  EXPECT_EQ(scrollView->contentOffset().y, 1600 + UIScrollView::kWheelStretch) << "held at the stretch";
  // A turn at the stretch reports no movement yet still restarts the timer.
  EXPECT_FALSE(scrollView->scrollByWheel({0, 10}));
  driver.advance(UIScrollView::kWheelReleaseDelay * 0.9);
  EXPECT_TRUE(scrollView->isDragging()) << "a turn at the stretch holds the pull too";
  // Together with the 0.9 before it, a full delay has now passed since the last turn, so the pull
  // is released and bounces back.
  driver.advance(UIScrollView::kWheelReleaseDelay * 0.1);
  EXPECT_FALSE(scrollView->isDragging());
  EXPECT_TRUE(scrollView->isDecelerating());
}

TEST_F(ScrollDragTest, AFingerTakesOverFromTheWheel) {
  scrollView->setContentOffset({0, 1600});
  recorder->log.clear();
  scrollView->scrollByWheel({0, 40});
  // The finger coming down releases the wheel drag and at once catches the bounce that release
  // began.
  ASSERT_TRUE(driver.touchDown(CGPointMake(160, 200)));
  EXPECT_FALSE(scrollView->isDragging()) << "released as the finger came down";
  EXPECT_FALSE(scrollView->isDecelerating()) << "and the bounce caught by it";
  driver.touchUp(CGPointMake(160, 200));
  settle();
  EXPECT_EQ(scrollView->contentOffset(), CGPointMake(0, 1600));
  // Only the wheel's drag ends with willEndDragging; the still finger never starts a second drag.
  EXPECT_EQ(std::count(recorder->log.begin(), recorder->log.end(), "willEndDragging"), 1);
}
