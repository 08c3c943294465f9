/*
 * Checks UIDriver, which turns taps, drags, typing and screen pictures into events on the test's
 * windows. The fixture makes shown windows and buttons whose tracking events append their names to
 * one shared list, and each test compares that list with the events it expects. Two parameterised
 * suites cover how an overlay's tap recogniser and its button share taps, and how far a drag may
 * leave a button and still fire it. The other tests check key-window focus for typing, the timing
 * of drag moves, a run-loop turn after each event, and PNG rendering of the key window or the
 * whole screen.
 */
#include "tests/support/UIDriver.h"

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/TouchRecording.h"
#include "tests/support/UIKitTest.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/controls/UIButton.h"
#include "platform/uikit/views/UITapGestureRecognizer.h"
#include "platform/uikit/controls/UITextField.h"
#include "platform/uikit/views/UIWindow.h"

namespace {

using Names = std::vector<std::string>;

// Writes the name of each tracking event a control sends to a shared list.
void watchTracking(const std::shared_ptr<UIControl>& control, const std::shared_ptr<NSObject>& target,
                   const std::shared_ptr<Names>& names) {
  // Each action captures the shared list and the event name by value, so the list lives as long as
  // any control keeps the action, and one list can gather events from several controls.
  const std::pair<const char*, UIControlEvents> events[] = {
      {"down", UIControlEventTouchDown},         {"dragExit", UIControlEventTouchDragExit},
      {"upInside", UIControlEventTouchUpInside}, {"upOutside", UIControlEventTouchUpOutside},
      {"cancel", UIControlEventTouchCancel},     {"endOnExit", UIControlEventEditingDidEndOnExit},
  };
  for (const auto& [name, event] : events) {
    control->addTarget(
        target, UIControlAction(name, [names, name](const auto&, const auto&) { names->push_back(name); }), event);
  }
}

// Lets a recogniser see every touch except those on controls.
class SkipControls : public UIGestureRecognizerDelegate {
 public:
  // Returning false for a touch whose view is a control keeps the recogniser from seeing it, so
  // the control tracks that touch alone.
  bool shouldReceiveTouch(const std::shared_ptr<UIGestureRecognizer>&, const std::shared_ptr<UITouch>& touch) override {
    return !std::dynamic_pointer_cast<UIControl>(touch->view());
  }
};

// The flush makes pending drawing visible in the data, and the row is found through the stride
// because rows may be padded. In cairo's ARGB32 format the alpha is the top byte, so opaque red
// reads 0xFFFF0000.
std::uint32_t pixelAt(cairo_surface_t* surface, int x, int y) {
  cairo_surface_flush(surface);
  auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
  return reinterpret_cast<std::uint32_t*>(row)[x];
}

class DriverTest : public UIKitTest {
 protected:
  // Recorded touches are dropped before the base teardown, so none carry into the next test.
  void TearDown() override {
    forgetRecordedTouches();
    UIKitTest::TearDown();
  }

  // Windows start shown at the given level; making one key is left to each test.
  std::shared_ptr<UIWindow> makeWindow(const CGRect& frame, UIWindowLevel level = UIWindowLevelNormal) {
    auto window = alloc<UIWindow>();
    window->initWithFrame(frame);
    window->setWindowLevel(level);
    window->setHidden(false);
    return window;
  }

  // Every button made here reports to the fixture's single events list, so a test sees all its
  // buttons' events in one order.
  std::shared_ptr<UIButton> addButton(const std::shared_ptr<UIView>& superview, const CGRect& frame) {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setFrame(frame);
    superview->addSubview(button);
    watchTracking(button, target, events);
    return button;
  }

  std::shared_ptr<UITextField> addField(const std::shared_ptr<UIView>& superview, const CGRect& frame) {
    auto field = alloc<UITextField>();
    field->initWithFrame(frame);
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

  // (150, 120) is the centre of the button's frame.
  ASSERT_TRUE(driver.tap(CGPointMake(150, 120)));
  EXPECT_EQ(*events, (Names{"down", "upInside"}));
  EXPECT_FALSE(button->isHighlighted());
}

// An action sheet's overlay: a full-screen window at the status bar's level
// whose tap recogniser hides it, over a panel holding a button.
struct SheetCase {
  const char* name;
  // Whether the recogniser gets the SkipControls delegate.
  bool skipsControls;
  CGPoint tapAt;
  // Both buttons write to the shared list, so an empty list means neither button tracked the tap.
  Names buttonEvents;
  // How many times the recogniser's action ran.
  int hides;
};

void PrintTo(const SheetCase& value, std::ostream* out) { *out << value.name; }

class SheetTapTest : public DriverTest, public ::testing::WithParamInterface<SheetCase> {};

TEST_P(SheetTapTest, TheOverlaysRecognizerAndItsButtonShareTheTaps) {
  auto main = makeWindow(UIScreen::mainScreen().bounds());
  main->makeKeyWindow();
  // This button would record any tap that reached the main window, which the expected lists rule
  // out.
  auto mainButton = addButton(main, CGRectMake(0, 0, 320, 568));
  // The overlay covers the screen at the status-bar level, so every tap hits it. Its panel spans y
  // 368 to 568 and puts its button at screen (20, 388) to (80, 448).
  auto overlay = makeWindow(UIScreen::mainScreen().bounds(), UIWindowLevelStatusBar);
  auto panel = alloc<UIView>();
  panel->initWithFrame(CGRectMake(0, 368, 320, 200));
  overlay->addSubview(panel);
  addButton(panel, CGRectMake(20, 20, 60, 60));
  int hides = 0;
  auto hide = alloc<UITapGestureRecognizer>();
  hide->initWithTarget(target, UIGestureRecognizer::Action("hide:", [&hides](const auto&, const auto&) { ++hides; }));
  // The delegate is made in every case but attached only when the case asks for it.
  auto delegate = std::make_shared<SkipControls>();
  if (GetParam().skipsControls) hide->setDelegate(delegate);
  overlay->addGestureRecognizer(hide);

  ASSERT_TRUE(driver.tap(GetParam().tapAt));
  EXPECT_EQ(*events, GetParam().buttonEvents) << "the main window's button never hears of it";
  EXPECT_EQ(hides, GetParam().hides);
}

// (50, 418) lies on the panel's button, (200, 418) on the panel beside it, and (160, 100) above
// the panel. Without the delegate the recogniser wins the tap on the button, which then sees down
// and then cancel.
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
  // How far past the button's bottom edge, at y 140, the drag ends.
  CGFloat beyondEdge;
  Names events;
};

void PrintTo(const DragOffCase& value, std::ostream* out) { *out << value.name; }

class DragOffTest : public DriverTest, public ::testing::WithParamInterface<DragOffCase> {};

TEST_P(DragOffTest, ADragMoreThanSeventyPointsOffTheButtonDoesNotFireIt) {
  auto window = makeWindow(UIScreen::mainScreen().bounds());
  addButton(window, CGRectMake(100, 100, 100, 40));
  // The second point is an offset from the start, as the even-drag test shows: 20 points take the
  // finger from y 120 to the edge, then it goes beyondEdge further.
  ASSERT_TRUE(driver.drag(CGPointMake(150, 120), CGPointMake(0, 20 + GetParam().beyondEdge), 5, 0.25));
  EXPECT_EQ(*events, GetParam().events);
}

// 65 and 69.5 points beyond the edge still count as inside while 75 does not, so the limit lies
// between 69.5 and 75.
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
  // The lower window starts at y 300, so its field spans screen y 310 to 340 and the tap at (50,
  // 325) lands in it.
  auto lowerField = addField(lower, CGRectMake(10, 10, 300, 30));
  watchTracking(mainField, target, events);
  auto application = UIApplication::sharedApplication();

  EXPECT_FALSE(driver.type("x")) << "nothing focused";
  driver.tap(CGPointMake(50, 115));
  EXPECT_TRUE(mainField->isFirstResponder());
  EXPECT_TRUE(driver.type("ab"));

  driver.tap(CGPointMake(50, 325));
  EXPECT_TRUE(lowerField->isFirstResponder());
  EXPECT_EQ(application->keyWindow(), lower) << "focusing a field makes its window key";
  EXPECT_TRUE(driver.type("cd"));
  // Deleting removes the d, which leaves the lower field at c.
  EXPECT_TRUE(driver.deleteBackward());

  main->makeKeyWindow();
  EXPECT_EQ(driver.focusedTextField(), nullptr) << "the focused field is no longer in the key window";
  // The refused typing reaches no field, so the lower field keeps c.
  EXPECT_FALSE(driver.type("ef"));
  driver.tap(CGPointMake(50, 115));
  EXPECT_TRUE(driver.type("g"));
  // Return sends editing-did-end-on-exit, which the watched main field records last.
  EXPECT_TRUE(driver.pressReturn());

  EXPECT_EQ(mainField->text(), "abg");
  EXPECT_EQ(lowerField->text(), "c");
  EXPECT_EQ(events->back(), "endOnExit");
}

TEST_F(DriverTest, ADragSpreadsItsMovesEvenlyOverItsDuration) {
  // The recording window logs each touch's phase, place and time; the times are checked against
  // startTime below.
  auto window = alloc<TouchRecording<UIWindow>>();
  window->initWithFrame(UIScreen::mainScreen().bounds());
  window->setHidden(false);
  window->name = "window";
  window->log = std::make_shared<TouchLog>();

  // An offset of (40, 20) in 4 steps moves (10, 5) every 0.05 s, from (10, 10) to (50, 30) over
  // 0.2 s.
  ASSERT_TRUE(driver.drag(CGPointMake(10, 10), CGPointMake(40, 20), 4, 0.2));
  EXPECT_EQ(*window->log, (TouchLog{"window began (10,10)", "window moved (20,15)", "window moved (30,20)",
                                    "window moved (40,25)", "window moved (50,30)", "window ended (50,30)"}));
  // The end comes at the same time as the last move, not one step later.
  std::vector<double> expected{0, 0.05, 0.1, 0.15, 0.2, 0.2};
  ASSERT_EQ(window->times.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(window->times[i] - startTime, expected[i], 1e-6) << "call " << i;
  }
}

TEST_F(DriverTest, EachEventIsFollowedByARunLoopTurn) {
  auto window = makeWindow(UIScreen::mainScreen().bounds());
  auto button = addButton(window, CGRectMake(100, 100, 100, 40));
  bool posted = false;
  button->addTarget(
      target,
      UIControlAction("post",
                      [&posted](const auto&, const auto&) { RunLoop::main().post([&posted] { posted = true; }); }),
      UIControlEventTouchUpInside);
  // Layout is finished first and then marked as needed on the button alone, so a cleared flag
  // after touchDown shows the driver ran a layout pass.
  window->layoutIfNeeded();
  button->setNeedsLayout();

  driver.touchDown(CGPointMake(150, 120));
  EXPECT_FALSE(button->needsLayout()) << "the layout pass ran";
  driver.touchUp(CGPointMake(150, 120));
  // The action only posts work to the main run loop, so `posted` is true only if the driver turned
  // the loop after the touch up.
  EXPECT_TRUE(posted);
}

TEST_F(DriverTest, PicturesShowTheKeyWindowAloneOrTheWholeScreen) {
  auto main = makeWindow(UIScreen::mainScreen().bounds());
  main->setBackgroundColor(UIColor::colorWithRed(1, 0, 0, 1));
  main->makeKeyWindow();
  // The red key window fills the screen, and the blue overlay covers its top 100 points from a
  // higher level.
  auto overlay = makeWindow(CGRectMake(0, 0, 320, 100), UIWindowLevelStatusBar);
  overlay->setBackgroundColor(UIColor::colorWithRed(0, 0, 1, 1));

  std::string keyPath = home() + "/key.png";
  std::string screenPath = home() + "/screen.png";
  // Scale 1 gives one pixel per point, so the key picture is 320 x 568.
  ASSERT_TRUE(driver.renderPNG(keyPath, 1));
  ASSERT_TRUE(driver.renderScreenPNG(screenPath, 1));
  EXPECT_FALSE(driver.renderPNG(home() + "/missing/directory.png"));

  std::shared_ptr<cairo_surface_t> key(cairo_image_surface_create_from_png(keyPath.c_str()), cairo_surface_destroy);
  std::shared_ptr<cairo_surface_t> screen(cairo_image_surface_create_from_png(screenPath.c_str()),
                                          cairo_surface_destroy);
  EXPECT_EQ(cairo_image_surface_get_width(key.get()), 320);
  EXPECT_EQ(cairo_image_surface_get_height(key.get()), 568);
  constexpr std::uint32_t red = 0xFFFF0000, blue = 0xFF0000FF;
  // At (160, 50) the key picture shows the red window alone, while the screen picture shows the
  // overlay on top; below the overlay, both pictures are red.
  EXPECT_EQ(pixelAt(key.get(), 160, 50), red);
  EXPECT_EQ(pixelAt(screen.get(), 160, 50), blue);
  EXPECT_EQ(pixelAt(screen.get(), 160, 300), red);
}

}  // namespace
