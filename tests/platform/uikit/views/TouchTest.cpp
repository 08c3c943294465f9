/*
 * Drives synthetic touches through UITouchSource and checks where they land and what each
 * responder receives. Views and windows come from TouchRecording and share the fixture's one log.
 * Each entry reads "name phase (x,y)" in that view's own coordinates, giving a single delivery
 * order across views. The tests cover choosing among stacked windows, passing began up the
 * responder chain to the application delegate, and keeping one touch object from down to up. They
 * also cover cancelling the touch still down when a new one begins, and a window's tap recognizer
 * cancelling the hit view's touch.
 */
#include "platform/uikit/views/UITouchSource.h"

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/uikit/views/UIApplication.h"
#include "platform/uikit/views/UIEvent.h"
#include "platform/uikit/views/UITapGestureRecognizer.h"
#include "platform/uikit/views/UITouch.h"
#include "platform/uikit/views/UIView.h"
#include "platform/uikit/views/UIWindow.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/TouchRecording.h"

namespace {

using Log = TouchLog;

using RecordingView = TouchRecording<UIView>;
using RecordingWindow = TouchRecording<UIWindow>;

// The application's delegate, last in the responder chain.
class RecordingDelegate : public UIResponder, public UIApplicationDelegate {
 public:
  std::shared_ptr<Log> log;
  // Only began is overridden, so later phases add no delegate entry. `log` must be set before any
  // touch arrives, because it is dereferenced here.
  void touchesBegan(const UITouchSet&, const std::shared_ptr<UIEvent>&) override { log->push_back("delegate began"); }
};

// Which view a touch at (160, 100) lands on, with a main window under an overlay
// window (frame (0, 0, 320, 200)) holding a view at (0, 50, 320, 100).
struct OverlayCase {
  const char* name;
  // Receives the overlay after both windows and their views exist, and adjusts it before the touch
  // at (160, 100).
  std::function<void(UIWindow& overlay)> arrange;
  // Compared with the first word of the first log entry, which names the responder that got began
  // first.
  const char* expectedFirst;
};

// gtest calls this to print a parameter. Printing the name avoids a byte dump of the std::function
// member.
void PrintTo(const OverlayCase& value, std::ostream* out) { *out << value.name; }

class TouchTest : public PlatformTest {
 protected:
  void TearDown() override {
    forgetRecordedTouches();
    PlatformTest::TearDown();
  }

  std::shared_ptr<Log> log = std::make_shared<Log>();
  // One source per test. It holds at most the one touch currently down, as touch() shows.
  UITouchSource touches;

  template <class View>
  std::shared_ptr<View> make(const std::string& name, const CGRect& frame) {
    // Every recording view writes to the fixture's log, so entries from different views interleave
    // in delivery order.
    return makeRecording<View>(name, frame, log);
  }

  std::shared_ptr<RecordingWindow> makeWindow(const std::string& name, const CGRect& frame,
                                              UIWindowLevel level = UIWindowLevelNormal) {
    auto window = make<RecordingWindow>(name, frame);
    window->setWindowLevel(level);
    // Windows start hidden and a hidden window takes no touch, so each window is shown here.
    window->setHidden(false);
    return window;
  }
};

class TouchOverlayTest : public TouchTest, public ::testing::WithParamInterface<OverlayCase> {};

TEST_P(TouchOverlayTest, TheTopmostVisibleWindowThatFindsAViewTakesTheTouch) {
  auto main = makeWindow("main", CGRectMake(0, 0, 320, 568));
  main->makeKeyWindow();
  main->addSubview(make<RecordingView>("content", CGRectMake(0, 0, 320, 568)));
  // Status-bar level puts the overlay above the normal-level main window. The panel spans y 50 to
  // 150 in it, so (160, 100) lands on the panel at (160, 50) in panel coordinates.
  auto overlay = makeWindow("overlay", CGRectMake(0, 0, 320, 200), UIWindowLevelStatusBar);
  overlay->addSubview(make<RecordingView>("panel", CGRectMake(0, 50, 320, 100)));
  GetParam().arrange(*overlay);

  ASSERT_TRUE(touches.begin(CGPointMake(160, 100)));
  ASSERT_FALSE(log->empty());
  // Cutting at the first space turns "panel began (160,50)" into "panel".
  EXPECT_EQ(log->front().substr(0, log->front().find(' ')), GetParam().expectedFirst);
}

// Hiding, alpha 0, alpha 0.005 (under the 0.01 that hit testing still accepts), disabled
// interaction and a lower level all let the touch reach the content. With the panel hidden, the
// overlay itself is hit. A frame at y -60 puts the point at (160, 160) in the overlay, below the
// panel but inside the overlay. At y 300 the point misses the overlay entirely.
INSTANTIATE_TEST_SUITE_P(
    Windows, TouchOverlayTest,
    ::testing::Values(
        OverlayCase{"OverlayAbove", [](UIWindow&) {}, "panel"},
        OverlayCase{"OverlayHidden", [](UIWindow& overlay) { overlay.setHidden(true); }, "content"},
        OverlayCase{"OverlayFadedOut", [](UIWindow& overlay) { overlay.setAlpha(0); }, "content"},
        OverlayCase{"OverlayAlmostTransparent", [](UIWindow& overlay) { overlay.setAlpha(0.005); }, "content"},
        OverlayCase{"OverlayRefusingInteraction", [](UIWindow& overlay) { overlay.setUserInteractionEnabled(false); },
                    "content"},
        OverlayCase{"OverlayAtALowerLevel", [](UIWindow& overlay) { overlay.setWindowLevel(-1); }, "content"},
        // Equal levels: the window made later lies on top.
        OverlayCase{"OverlayAtTheSameLevelMadeLater",
                    [](UIWindow& overlay) { overlay.setWindowLevel(UIWindowLevelNormal); }, "panel"},
        OverlayCase{"OverlayOwnBackgroundTakesIt",
                    [](UIWindow& overlay) { overlay.subviews().front()->setHidden(true); }, "overlay"},
        // Screen points reach a window through its frame.
        OverlayCase{"OverlayRaisedSoItsPanelMissesThePoint",
                    [](UIWindow& overlay) { overlay.setFrame(CGRectMake(0, -60, 320, 200)); }, "overlay"},
        OverlayCase{"OverlayMovedAwayFromThePoint",
                    [](UIWindow& overlay) { overlay.setFrame(CGRectMake(0, 300, 320, 200)); }, "content"}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(TouchTest, BeganReachesTheHitViewThenPassesUpTheResponderChainToTheApplicationDelegate) {
  auto delegate = std::make_shared<RecordingDelegate>();
  delegate->log = log;
  // The delegate is a UIResponder, so it can receive what the window passes on.
  UIApplication::sharedApplication()->setDelegate(delegate);
  auto window = makeWindow("window", CGRectMake(0, 0, 320, 568));
  auto outer = make<RecordingView>("outer", CGRectMake(20, 30, 200, 200));
  auto inner = make<RecordingView>("inner", CGRectMake(5, 5, 50, 50));
  window->addSubview(outer);
  // (35, 45) is (15, 15) in outer, which sits at (20, 30), and (10, 10) in inner, which sits at
  // (5, 5) within outer.
  outer->addSubview(inner);

  touches.begin(CGPointMake(35, 45));
  EXPECT_EQ(*log, (Log{"inner began (10,10)", "outer began (15,15)", "window began (35,45)", "delegate began"}));

  log->clear();
  // The first touch ends before the second begins; a begin while a touch is down would cancel it
  // instead.
  touches.end(CGPointMake(35, 45));
  // With passesOn false, inner keeps the touch, so outer and the window see nothing of the second
  // touch.
  inner->passesOn = false;
  touches.begin(CGPointMake(35, 45));
  touches.end(CGPointMake(35, 45));
  EXPECT_EQ(*log, (Log{"inner ended (10,10)", "outer ended (15,15)", "window ended (35,45)", "inner began (10,10)",
                       "inner ended (10,10)"}))
      << "a view that handles the touch itself ends the chain";
}

TEST_F(TouchTest, TheTouchStaysWithItsViewAndReportsPhasesLocationsAndTimes) {
  // A window below the status bar, so screen and window coordinates differ.
  auto window = makeWindow("window", CGRectMake(0, 20, 320, 548));
  auto button = make<RecordingView>("button", CGRectMake(100, 100, 100, 40));
  window->addSubview(button);

  // Tap count 2. Screen (110, 130) is (110, 110) in the window at y 20, and (10, 10) in the button
  // at (100, 100).
  touches.begin(CGPointMake(110, 130), 2);
  RunLoop::main().advance(0.1);
  // The finger leaves the button, yet moved and ended still go to it. The view is fixed at began
  // and not hit-tested again.
  touches.move(CGPointMake(300, 400));
  RunLoop::main().advance(0.1);
  touches.end(CGPointMake(310, 410));

  EXPECT_EQ(*log, (Log{"button began (10,10)", "window began (110,110)", "button moved (200,280)",
                       "window moved (300,380)", "button ended (210,290)", "window ended (310,390)"}));
  ASSERT_EQ(button->touches.size(), 3u);
  const auto& touch = button->touches.front();
  EXPECT_EQ(touch, button->touches.back()) << "one touch object from down to up";
  EXPECT_EQ(touch->view(), button);
  EXPECT_EQ(touch->window(), window);
  EXPECT_EQ(touch->phase(), UITouchPhase::Ended);
  // nullptr means the touch's window, giving (310, 390) rather than the screen point (310, 410).
  EXPECT_EQ(touch->locationInView(nullptr), CGPointMake(310, 390));
  EXPECT_EQ(touch->previousLocationInView(button), CGPointMake(200, 280));
  EXPECT_EQ(touch->tapCount(), 2u);
  // Two advances of 0.1 separate began from ended, and the touch carries the time of its last
  // phase.
  EXPECT_DOUBLE_EQ(touch->timestamp(), kStartTime + 0.2);

  const auto& event = button->events.back();
  EXPECT_EQ(event->type(), UIEventType::Touches);
  EXPECT_EQ(event->allTouches(), UITouchSet{touch});
  EXPECT_EQ(event->touchesForView(button), UITouchSet{touch});
  // touchesForView matches only the touch's own view, not its ancestors, while touchesForWindow
  // matches its window.
  EXPECT_TRUE(event->touchesForView(window).empty());
  EXPECT_EQ(event->touchesForWindow(window), UITouchSet{touch});
  EXPECT_DOUBLE_EQ(event->timestamp(), kStartTime + 0.2);
}

TEST_F(TouchTest, ATouchNoWindowTakesGoesNowhere) {
  auto hidden = makeWindow("hidden", CGRectMake(0, 0, 320, 568));
  hidden->setHidden(true);
  // Visible but only 100 by 100, so (200, 300) misses it while the hidden window is skipped.
  auto small = makeWindow("small", CGRectMake(0, 0, 100, 100));

  EXPECT_FALSE(touches.begin(CGPointMake(200, 300)));
  // With no touch down, move, end and cancel return false and deliver nothing, even at a point the
  // small window covers.
  EXPECT_FALSE(touches.move(CGPointMake(10, 10)));
  EXPECT_FALSE(touches.end(CGPointMake(10, 10)));
  EXPECT_FALSE(touches.cancel());
  EXPECT_EQ(touches.touch(), nullptr);
  EXPECT_TRUE(log->empty());
  // The small window still takes hits inside its frame, so the failures above come from the point
  // and from having no touch down.
  EXPECT_EQ(UIApplication::sharedApplication()->hitTest(CGPointMake(50, 50), nullptr), small);
}

TEST_F(TouchTest, ANewFingerCancelsTheOneStillDown) {
  auto window = makeWindow("window", CGRectMake(0, 0, 320, 568));
  touches.begin(CGPointMake(10, 10));
  touches.move(CGPointMake(20, 20));
  auto first = touches.touch();
  // A second begin cancels the first touch at its last location, (20, 20), then starts a new one.
  touches.begin(CGPointMake(30, 30));
  EXPECT_EQ(*log,
            (Log{"window began (10,10)", "window moved (20,20)", "window cancelled (20,20)", "window began (30,30)"}));
  EXPECT_EQ(first->phase(), UITouchPhase::Cancelled);
  ASSERT_NE(touches.touch(), first);
  EXPECT_EQ(touches.touch()->view(), window);
  // cancel() ends the current touch at its own location, (30, 30), and clears it.
  touches.cancel();
  EXPECT_EQ(touches.touch(), nullptr);
  EXPECT_EQ(log->back(), "window cancelled (30,30)");
}

TEST_F(TouchTest, RecognizersSeeTheSourcesTouchesBeforeTheHitView) {
  auto window = makeWindow("window", CGRectMake(0, 0, 320, 568));
  auto view = make<RecordingView>("view", CGRectMake(0, 0, 100, 100));
  view->passesOn = false;
  window->addSubview(view);
  auto target = alloc<NSObject>();
  // Qualified to reach the free make template, which the fixture's member template make would
  // otherwise hide.
  auto tap = ::make<UITapGestureRecognizer>(
      &UITapGestureRecognizer::initWithTarget, target,
      UIGestureRecognizer::Action("tapped", [this](const auto&, const auto&) { log->push_back("tapped"); }));
  // Attached to the window, an ancestor of the hit view, yet it still sees the touch.
  window->addGestureRecognizer(tap);

  touches.begin(CGPointMake(10, 10));
  touches.move(CGPointMake(12, 12));
  touches.end(CGPointMake(12, 12));
  // The view gets began and moved, then cancelled rather than ended, and the action runs after
  // that. A 2-point move still counts as a tap.
  EXPECT_EQ(*log, (Log{"view began (10,10)", "view moved (12,12)", "view cancelled (12,12)", "tapped"}));
}

}  // namespace
