/*
 * Exercises the UI test driver, which plays taps, drags, typing and screen pictures through real
 * windows. Buttons added through the fixture report their tracking events into a shared name list,
 * so each test compares exactly which control events fired and in what order. Parameterised suites
 * cover three things: an overlay window whose tap recogniser competes with a button, drags that
 * leave a button by various distances, and the timing and spacing of drag moves that a scroll view
 * would read as release velocity. Other tests check tap counting, focus and key-window moves while
 * typing, the run-loop work done after each event, and PNG output of the key window or the whole
 * screen.
 */
#include "tests/support/UIDriver.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/uikit/controls/UIButton.h"
#include "platform/uikit/controls/UITextField.h"
#include "platform/uikit/drawing/CairoHandle.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/views/UIApplication.h"
#include "platform/uikit/views/UITapGestureRecognizer.h"
#include "platform/uikit/views/UIView.h"
#include "platform/uikit/views/UIWindow.h"
#include "tests/support/PixelProbe.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/TouchRecording.h"

namespace {

using Names = std::vector<std::string>;

// Writes the name of each tracking event a control sends to a shared list.
void watchTracking(const std::shared_ptr<UIControl>& control, const std::shared_ptr<NSObject>& target,
                   const std::shared_ptr<Names>& names) {
  // Each action captures its own name by value, so one shared list records which event fired;
  // endOnExit is only sent by text fields.
  const std::pair<const char*, UIControlEvents> events[] = {
      {"down", UIControlEventTouchDown},         {"dragExit", UIControlEventTouchDragExit},
      {"upInside", UIControlEventTouchUpInside}, {"upOutside", UIControlEventTouchUpOutside},
      {"cancel", UIControlEventTouchCancel},     {"endOnExit", UIControlEventEditingDidEndOnExit},
  };
  for (const auto& entry : events) {
    const char* name = entry.first;
    control->addTarget(
        target, UIControlAction(name, [names, name](const auto&, const auto&) { names->push_back(name); }),
        entry.second);
  }
}

// Lets a recogniser see every touch except those on controls.
class SkipControls : public UIGestureRecognizerDelegate {
 public:
  std::optional<bool> shouldReceiveTouch(const std::shared_ptr<UIGestureRecognizer>&,
                                         const std::shared_ptr<UITouch>& touch) override {
    // Refusing touches whose view is a control keeps the recogniser from taking taps meant for a
    // button.
    return !std::dynamic_pointer_cast<UIControl>(touch->view());
  }
};

// Where and when each touch reached a view, in window coordinates.
struct Move {
  UITouchPhase phase;
  CGPoint location;
  double time;
};

class MoveRecorder : public UIView {
 public:
  std::shared_ptr<std::vector<Move>> moves;
  void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>&) override { record(touches); }
  void touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>&) override { record(touches); }
  void touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>&) override { record(touches); }

 private:
  // Records only the first touch of the set, which is enough for these single-finger drags;
  // passing nullptr gives window coordinates.
  void record(const UITouchSet& touches) {
    const auto& touch = *touches.begin();
    moves->push_back({touch->phase(), touch->locationInView(nullptr), touch->timestamp()});
  }
};

class DriverTest : public PlatformTest {
 protected:
  void TearDown() override {
    forgetRecordedTouches();
    PlatformTest::TearDown();
  }

  // Shows the window by unhiding it; making it key is left to each test, since the key window
  // decides where typing goes.
  std::shared_ptr<UIWindow> makeWindow(const CGRect& frame, UIWindowLevel level = UIWindowLevelNormal) {
    auto window = make<UIWindow>(&UIWindow::initWithFrame, frame);
    window->setWindowLevel(level);
    window->setHidden(false);
    return window;
  }

  std::shared_ptr<UIButton> addButton(const std::shared_ptr<UIView>& superview, const CGRect& frame) {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setFrame(frame);
    superview->addSubview(button);
    // Every button reports into the fixture's events list under the fixture's target.
    watchTracking(button, target, events);
    return button;
  }

  std::shared_ptr<UITextField> addField(const std::shared_ptr<UIView>& superview, const CGRect& frame) {
    auto field = make<UITextField>(&UITextField::initWithFrame, frame);
    superview->addSubview(field);
    return field;
  }

  UIDriver driver;
  std::shared_ptr<NSObject> target = alloc<NSObject>();
  std::shared_ptr<Names> events = std::make_shared<Names>();
};

TEST_F(DriverTest, ATapReachesTheButtonsTouchUpInside) {
  auto window = makeWindow(UIScreen::mainScreen().bounds());
  window->makeKeyWindow();
  auto button = addButton(window, CGRectMake(100, 100, 100, 40));

  ASSERT_TRUE(driver.tap(CGPointMake(150, 120)));
  EXPECT_EQ(*events, (Names{"down", "upInside"}));
  // The highlight must be cleared once the finger lifts.
  EXPECT_FALSE(button->isHighlighted());
}

// An action sheet's overlay: a full-screen window at the status bar's level
// whose tap recogniser hides it, over a panel holding a button.
struct SheetCase {
  const char* name;
  bool skipsControls;
  CGPoint tapAt;
  Names buttonEvents;
  int hides;
};

void PrintTo(const SheetCase& value, std::ostream* out) { *out << value.name; }

class SheetTapTest : public DriverTest, public ::testing::WithParamInterface<SheetCase> {};

TEST_P(SheetTapTest, TheOverlaysRecognizerAndItsButtonShareTheTaps) {
  auto main = makeWindow(UIScreen::mainScreen().bounds());
  main->makeKeyWindow();
  auto mainButton = addButton(main, CGRectMake(0, 0, 320, 568));
  // The overlay sits at status-bar level above the full-screen main window, so the main button
  // must never receive these taps.
  auto overlay = makeWindow(UIScreen::mainScreen().bounds(), UIWindowLevelStatusBar);
  auto panel = make<UIView>(&UIView::initWithFrame, CGRectMake(0, 368, 320, 200));
  overlay->addSubview(panel);
  addButton(panel, CGRectMake(20, 20, 60, 60));
  int hides = 0;
  auto hide = make<UITapGestureRecognizer>(
      &UITapGestureRecognizer::initWithTarget, target,
      UIGestureRecognizer::Action("hide:", [&hides](const auto&, const auto&) { ++hides; }));
  auto delegate = std::make_shared<SkipControls>();
  // Without this delegate the recogniser also takes a tap on the panel button, and the button then
  // sees down followed by cancel.
  if (GetParam().skipsControls) hide->setDelegate(delegate);
  overlay->addGestureRecognizer(hide);

  ASSERT_TRUE(driver.tap(GetParam().tapAt));
  EXPECT_EQ(*events, GetParam().buttonEvents) << "the main window's button never hears of it";
  EXPECT_EQ(hides, GetParam().hides);
}

// (50, 418) lands in the panel button: the panel starts at y 368, so the button spans y 388 to 448
// and x 20 to 80. (200, 418) is on the panel outside the button, and (160, 100) is above the panel
// on the dimmed area.
INSTANTIATE_TEST_SUITE_P(Overlay, SheetTapTest,
                         ::testing::Values(SheetCase{"RefusedOnTheButton", true, {50, 418}, {"down", "upInside"}, 0},
                                           SheetCase{"OnThePanel", true, {200, 418}, {}, 1},
                                           SheetCase{"OnTheDimmedArea", true, {160, 100}, {}, 1},
                                           SheetCase{"TakenFromTheButton", false, {50, 418}, {"down", "cancel"}, 1}),
                         [](const auto& instance) { return std::string(instance.param.name); });

// A drag from the middle of a 100 x 40 button at (100, 100) to `beyondEdge`
// points below its bottom edge, in five steps.
struct DragOffCase {
  const char* name;
  CGFloat beyondEdge;
  Names events;
};

void PrintTo(const DragOffCase& value, std::ostream* out) { *out << value.name; }

class DragOffTest : public DriverTest, public ::testing::WithParamInterface<DragOffCase> {};

TEST_P(DragOffTest, ADragMoreThanSeventyPointsOffTheButtonDoesNotFireIt) {
  auto window = makeWindow(UIScreen::mainScreen().bounds());
  addButton(window, CGRectMake(100, 100, 100, 40));
  // The drag moves 20 down to the button's bottom edge at y 140, then beyondEdge further, with
  // zero release velocity. At 65 and 69.5 points past the edge upInside still fires; at 75 the
  // touch exits the button first and ends with upOutside.
  ASSERT_TRUE(driver.drag(CGPointMake(150, 120), CGPointMake(0, 20 + GetParam().beyondEdge), CGPointZero, 5));
  EXPECT_EQ(*events, GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(Distances, DragOffTest,
                         ::testing::Values(DragOffCase{"StillWithinReach", 65, {"down", "upInside"}},
                                           DragOffCase{"JustWithinReach", 69.5, {"down", "upInside"}},
                                           DragOffCase{"BeyondReach", 75, {"down", "dragExit", "upOutside"}}),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(DriverTest, TypingGoesToTheFocusedFieldOfTheKeyWindowWhichMovesWithTheTaps) {
  auto main = makeWindow(UIScreen::mainScreen().bounds());
  main->makeKeyWindow();
  auto mainField = addField(main, CGRectMake(10, 100, 300, 30));
  auto lower = makeWindow(CGRectMake(0, 300, 320, 268));
  auto lowerField = addField(lower, CGRectMake(10, 10, 300, 30));
  watchTracking(mainField, target, events);
  auto application = UIApplication::sharedApplication();

  // No field is first responder yet, so typing is refused.
  EXPECT_FALSE(driver.type("x")) << "nothing focused";
  driver.tap(CGPointMake(50, 115));
  EXPECT_TRUE(mainField->isFirstResponder());
  EXPECT_TRUE(driver.type("ab"));

  // (50, 325) falls in the lower window's field: the window's top is at 300 and the field spans 10
  // to 40 within it.
  driver.tap(CGPointMake(50, 325));
  EXPECT_TRUE(lowerField->isFirstResponder());
  EXPECT_EQ(application->keyWindow(), lower) << "focusing a field makes its window key";
  EXPECT_TRUE(driver.type("cd"));
  EXPECT_TRUE(driver.deleteBackward());

  // The lower field stays focused but is now outside the key window, so typing is refused until a
  // tap focuses the main field.
  main->makeKeyWindow();
  EXPECT_EQ(driver.focusedTextField(), nullptr) << "the focused field is no longer in the key window";
  EXPECT_FALSE(driver.type("ef"));
  driver.tap(CGPointMake(50, 115));
  EXPECT_TRUE(driver.type("g"));
  EXPECT_TRUE(driver.pressReturn());

  // deleteBackward removed d, leaving c; pressing return sent EditingDidEndOnExit to the main
  // field, the last recorded event.
  EXPECT_EQ(mainField->text(), "abg");
  EXPECT_EQ(lowerField->text(), "c");
  EXPECT_EQ(events->back(), "endOnExit");
}

TEST_F(DriverTest, TapsInARowCountUp) {
  auto window =
      make<TouchRecording<UIWindow>>(&TouchRecording<UIWindow>::initWithFrame, UIScreen::mainScreen().bounds());
  window->setHidden(false);
  window->name = "window";
  window->log = std::make_shared<TouchLog>();

  ASSERT_TRUE(driver.tap(CGPointMake(10, 10), 3));
  std::vector<std::size_t> tapCounts;
  // Touches alternate between began and ended, so every second entry is a began touch whose tap
  // count is read.
  for (std::size_t began = 0; began < window->touches.size(); began += 2) {
    tapCounts.push_back(window->touches[began]->tapCount());
  }
  EXPECT_EQ(tapCounts, (std::vector<std::size_t>{1, 2, 3}));
  EXPECT_EQ(*window->log, (TouchLog{"window began (10,10)", "window ended (10,10)", "window began (10,10)",
                                    "window ended (10,10)", "window began (10,10)", "window ended (10,10)"}));
  ASSERT_TRUE(driver.tap(CGPointMake(10, 10)));
  // A separate tap call starts the count again at 1.
  EXPECT_EQ(window->touches.back()->tapCount(), 1u) << "a new tap starts counting again";
}

// A drag from (100, 300) on a full-screen window.
struct ReleaseCase {
  const char* name;
  CGPoint translation;
  CGPoint velocity;
  std::size_t steps;
};

void PrintTo(const ReleaseCase& value, std::ostream* out) { *out << value.name; }

class DragReleaseTest : public DriverTest, public ::testing::WithParamInterface<ReleaseCase> {};

// What a scroll view will read at release: the finger's last move over its
// time step, and where the finger lifted.
TEST_P(DragReleaseTest, TheLastMoveOverItsFrameIsTheReleaseVelocity) {
  auto window = makeWindow(UIScreen::mainScreen().bounds());
  auto moves = std::make_shared<std::vector<Move>>();
  auto view = make<MoveRecorder>(&MoveRecorder::initWithFrame, window->bounds());
  view->moves = moves;
  window->addSubview(view);
  const ReleaseCase& c = GetParam();
  CGPoint from = CGPointMake(100, 300);

  // The size check below expects a down, then max(steps, 2) moves, then an up. Only the last move
  // carries the velocity; the earlier moves share the rest of the distance.
  ASSERT_TRUE(driver.drag(from, c.translation, c.velocity, c.steps));
  ASSERT_GE(moves->size(), 3u);
  const Move& up = moves->back();
  // The last two moves give the release velocity; the ended event must not add a move of its own.
  const Move& last = (*moves)[moves->size() - 2];
  const Move& beforeLast = (*moves)[moves->size() - 3];
  EXPECT_EQ(up.phase, UITouchPhase::Ended);
  EXPECT_EQ(up.location, CGPointMake(from.x + c.translation.x, from.y + c.translation.y));
  EXPECT_EQ(up.location, last.location) << "lifted where the last move ended";
  EXPECT_EQ(up.time, last.time) << "and at once";
  // Every consecutive pair up to the last move is one display frame apart, and the up shares the
  // last move's time.
  for (std::size_t i = 1; i + 1 < moves->size(); ++i) {
    EXPECT_NEAR((*moves)[i].time - (*moves)[i - 1].time, CADisplayLink::kFrameInterval, 1e-6) << "move " << i;
  }
  double step = last.time - beforeLast.time;
  // The virtual clock rounds a frame's time a little.
  double slack = 1e-4 * (std::abs(c.velocity.x) + std::abs(c.velocity.y)) + 1e-6;
  EXPECT_NEAR((last.location.x - beforeLast.location.x) / step, c.velocity.x, slack);
  EXPECT_NEAR((last.location.y - beforeLast.location.y) / step, c.velocity.y, slack);
  // With one step there are still two moves, so a move before the last exists; that case expects 4
  // entries in all.
  ASSERT_EQ(moves->size(), std::max<std::size_t>(c.steps, 2) + 2) << "down, the moves, up";
  // The moves before the last share the rest of the way evenly.
  CGPoint first = CGPointMake((*moves)[1].location.x - from.x, (*moves)[1].location.y - from.y);
  // Compares each middle move with the first move's offset from the start; the last move is
  // skipped because it carries the velocity.
  for (std::size_t i = 2; i + 2 < moves->size(); ++i) {
    EXPECT_NEAR((*moves)[i].location.x - (*moves)[i - 1].location.x, first.x, 1e-9) << "move " << i;
    EXPECT_NEAR((*moves)[i].location.y - (*moves)[i - 1].location.y, first.y, 1e-9) << "move " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Releases, DragReleaseTest,
    ::testing::Values(ReleaseCase{"Flung", CGPointMake(0, -200), CGPointMake(0, -1200), 10},
                      ReleaseCase{"HeldStill", CGPointMake(40, 20), CGPointZero, 10},
                      ReleaseCase{"EvenAllTheWay", CGPointMake(40, 20), CGPointMake(600, 300), 4},
                      ReleaseCase{"PulledBackAtTheEnd", CGPointMake(100, 0), CGPointMake(-300, 0), 6},
                      ReleaseCase{"OneStepStillHasAMoveBeforeTheLast", CGPointMake(0, 90), CGPointMake(0, 600), 1}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(DriverTest, EachEventIsFollowedByThePendingWork) {
  auto window = makeWindow(UIScreen::mainScreen().bounds());
  auto button = addButton(window, CGRectMake(100, 100, 100, 40));
  bool posted = false;
  button->addTarget(
      target,
      UIControlAction("post",
                      [&posted](const auto&, const auto&) { RunLoop::main().post([&posted] { posted = true; }); }),
      UIControlEventTouchUpInside);
  // Laying out now leaves only the button's own setNeedsLayout pending when the touch arrives.
  window->layoutIfNeeded();
  button->setNeedsLayout();

  driver.touchDown(CGPointMake(150, 120));
  // The driver is expected to run the layout pass after delivering the touch down.
  EXPECT_FALSE(button->needsLayout()) << "the layout pass ran";
  driver.touchUp(CGPointMake(150, 120));
  // The action posted work on touch up, and the driver must already have run the main loop, so the
  // flag is set.
  EXPECT_TRUE(posted);
}

TEST_F(DriverTest, PicturesShowTheKeyWindowAloneOrTheWholeScreen) {
  auto main = makeWindow(UIScreen::mainScreen().bounds());
  main->setBackgroundColor(UIColor::colorWithRed(1, 0, 0, 1));
  main->makeKeyWindow();
  auto overlay = makeWindow(CGRectMake(0, 0, 320, 100), UIWindowLevelStatusBar);
  overlay->setBackgroundColor(UIColor::colorWithRed(0, 0, 1, 1));

  std::string keyPath = home() + "/key.png";
  std::string screenPath = home() + "/screen.png";
  // At scale 1 the key picture keeps the 320 x 568 screen size in points.
  ASSERT_TRUE(driver.renderPNG(keyPath, 1));
  ASSERT_TRUE(driver.renderScreenPNG(screenPath, 1));
  // A path inside a missing directory makes renderPNG return false.
  EXPECT_FALSE(driver.renderPNG(home() + "/missing/directory.png"));

  CairoSurfacePtr key = adoptCairo(cairo_image_surface_create_from_png(keyPath.c_str()));
  CairoSurfacePtr screen = adoptCairo(cairo_image_surface_create_from_png(screenPath.c_str()));
  EXPECT_EQ(cairo_image_surface_get_width(key.get()), 320);
  EXPECT_EQ(cairo_image_surface_get_height(key.get()), 568);
  // The key picture holds only the red main window; the screen picture shows the blue overlay over
  // its top 100 points and red below.
  EXPECT_TRUE(hasColor(key.get(), 160, 50, kRed, 0));
  EXPECT_TRUE(hasColor(screen.get(), 160, 50, kBlue, 0));
  EXPECT_TRUE(hasColor(screen.get(), 160, 300, kRed, 0));
}

}  // namespace
