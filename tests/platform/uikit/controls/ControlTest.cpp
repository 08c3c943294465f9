/*
 * Checks UIControl: how the highlighted, enabled and selected flags combine into the state mask,
 * its defaults and class registration, target-action dispatch, and how touches driven through
 * UIDriver become control events and highlighting. Target writes each member it runs into a shared
 * log. The control's sentActions records each dispatched target and action name, which namesSent
 * reduces to names in dispatch order. The tracking fixture places the control on a
 * TouchCountingView in a key screen window, so the tests also see whether touches reach the view
 * behind the control.
 */
#include "platform/uikit/controls/UIControl.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/NSException.h"
#include "platform/uikit/views/UIView.h"
#include "platform/uikit/views/UIWindow.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/ScreenWindow.h"
#include "tests/support/UIDriver.h"

namespace {

using Log = std::vector<std::string>;

// A target writing down which of its members ran, and with which sender.
class Target : public NSObject {
 public:
  // Held through a shared pointer so that two targets can write into one log, and so that a test
  // can keep reading it after the target is gone.
  std::shared_ptr<Log> log = std::make_shared<Log>();
  // Set by pressed to the sender it was given.
  std::shared_ptr<UIControl> lastSender;

  void first() { log->push_back("first"); }
  void second() { log->push_back("second"); }
  void third() { log->push_back("third"); }
  void pressed(const std::shared_ptr<UIControl>& sender) {
    log->push_back("pressed");
    lastSender = sender;
  }
};

// The default frame (100, 100, 100, 50) is the one the tracking tests' coordinates assume.
std::shared_ptr<UIControl> makeControl(const CGRect& frame = CGRectMake(100, 100, 100, 50)) {
  return make<UIControl>(&UIControl::initWithFrame, frame);
}

// sentActions keeps growing across sends, so names from earlier sends stay in the list.
std::vector<std::string> namesSent(const UIControl& control) {
  std::vector<std::string> names;
  for (const auto& sent : control.sentActions()) names.push_back(sent.action);
  return names;
}

// Records the touches that reach it, to show what a control passes on.
class TouchCountingView : public UIView {
 public:
  // Counts began and ended calls only; moves and cancels aren't counted.
  int touchesSeen = 0;
  void touchesBegan(const UITouchSet&, const std::shared_ptr<UIEvent>&) override { ++touchesSeen; }
  void touchesEnded(const UITouchSet&, const std::shared_ptr<UIEvent>&) override { ++touchesSeen; }
};

class ControlTest : public PlatformTest {};

// State

struct StateCase {
  // The expected mask has highlighted add 1, disabled (enabled false) add 2 and selected add 4, so
  // all three give 7.
  bool highlighted, enabled, selected;
  UIControlState expected;
};

class ControlStateTest : public PlatformTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(ControlStateTest, StateIsTheBitmaskOfTheFlags) {
  auto control = makeControl();
  control->setHighlighted(GetParam().highlighted);
  control->setEnabled(GetParam().enabled);
  control->setSelected(GetParam().selected);
  EXPECT_EQ(control->state(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Flags, ControlStateTest,
                         ::testing::Values(StateCase{false, true, false, 0}, StateCase{true, true, false, 1},
                                           StateCase{false, false, false, 2}, StateCase{false, true, true, 4},
                                           StateCase{true, true, true, 5}, StateCase{false, false, true, 6},
                                           StateCase{true, false, true, 7}));

// NSClassFromString("UIControl")->alloc() must give an object whose className is UIControl.
TEST_F(ControlTest, StartsEnabledCentredAndRegistered) {
  auto control = makeControl();
  EXPECT_TRUE(control->isEnabled());
  EXPECT_EQ(control->contentHorizontalAlignment(), UIControlContentHorizontalAlignment::Center);
  EXPECT_EQ(control->contentVerticalAlignment(), UIControlContentVerticalAlignment::Center);
  auto made = NSClassFromString("UIControl")->alloc();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->className(), "UIControl");
}

// Target-action

TEST_F(ControlTest, ActionsRunInTheOrderAddedAndAnIdenticalPairOnlyOnce) {
  auto control = makeControl();
  auto a = std::make_shared<Target>();
  auto b = std::make_shared<Target>();
  // b writes into a's log, so the order across both targets shows in one list.
  b->log = a->log;
  control->addTarget(a, UIControlAction("first", &Target::first), UIControlEventTouchUpInside);
  control->addTarget(b, UIControlAction("second", &Target::second), UIControlEventTouchUpInside);
  // Adding the same target, action and event again is ignored, so "first" runs only once.
  control->addTarget(a, UIControlAction("first", &Target::first), UIControlEventTouchUpInside);
  control->addTarget(a, UIControlAction("third", &Target::third), UIControlEventTouchUpInside);
  // Registered for TouchDown only, so it doesn't run on the up-inside send, but actionsForTarget
  // reports it for that event.
  control->addTarget(a, UIControlAction("second", &Target::second), UIControlEventTouchDown);

  control->sendActionsForControlEvents(UIControlEventTouchUpInside);

  EXPECT_EQ(*a->log, (Log{"first", "second", "third"}));
  EXPECT_EQ(namesSent(*control), (std::vector<std::string>{"first", "second", "third"}));
  EXPECT_EQ(control->sentActions()[1].target.lock(), b);
  // allTargets lists each live target once, in the order first added.
  EXPECT_EQ(control->allTargets(), (std::vector<std::shared_ptr<NSObject>>{a, b}));
  EXPECT_EQ(control->actionsForTarget(a, UIControlEventTouchUpInside), (std::vector<std::string>{"first", "third"}));
  EXPECT_EQ(control->actionsForTarget(a, UIControlEventTouchDown), (std::vector<std::string>{"second"}));
}

// One pair registered for two events runs once when both events are sent together, and
// allControlEvents is the union of the registered events.
TEST_F(ControlTest, ThePairAddedForMoreEventsRunsOncePerSend) {
  auto control = makeControl();
  auto target = std::make_shared<Target>();
  control->addTarget(target, UIControlAction("first", &Target::first), UIControlEventTouchDown);
  control->addTarget(target, UIControlAction("first", &Target::first), UIControlEventTouchUpInside);

  control->sendActionsForControlEvents(UIControlEventTouchDown | UIControlEventTouchUpInside);
  EXPECT_EQ(*target->log, (Log{"first"}));
  EXPECT_EQ(control->allControlEvents(), UIControlEventTouchDown | UIControlEventTouchUpInside);

  // TouchUpOutside has no pair, so nothing runs.
  control->sendActionsForControlEvents(UIControlEventTouchUpOutside);
  EXPECT_EQ(*target->log, (Log{"first"})) << "no pair for that event";
}

// The control holds targets weakly: once the test drops its last owner, the target dies, leaves
// allTargets, and a send neither runs nor records anything. The log outlives it through the copied
// pointer.
TEST_F(ControlTest, TargetsAreNotKeptAlive) {
  auto control = makeControl();
  auto target = std::make_shared<Target>();
  std::weak_ptr<Target> watched = target;
  auto log = target->log;
  control->addTarget(target, UIControlAction("first", &Target::first), UIControlEventTouchUpInside);

  target.reset();
  EXPECT_TRUE(watched.expired());
  EXPECT_TRUE(control->allTargets().empty());
  control->sendActionsForControlEvents(UIControlEventTouchUpInside);
  EXPECT_TRUE(log->empty());
  EXPECT_TRUE(control->sentActions().empty());
}

TEST_F(ControlTest, AMemberTakingTheSenderGetsTheControl) {
  auto control = makeControl();
  auto target = std::make_shared<Target>();
  // The action name ends in a colon for a member that takes the sender, and the control passes
  // itself.
  control->addTarget(target, UIControlAction("pressed:", &Target::pressed), UIControlEventTouchUpInside);
  control->sendActionsForControlEvents(UIControlEventTouchUpInside);
  EXPECT_EQ(target->lastSender, control);
}

// The member belongs to Target but the registered object is a plain NSObject, so sending must
// throw NSException.
TEST_F(ControlTest, ATargetWithoutTheMemberRaisesAsAnUnknownSelector) {
  auto control = makeControl();
  auto stranger = std::make_shared<NSObject>();
  control->addTarget(stranger, UIControlAction("first", &Target::first), UIControlEventTouchUpInside);
  EXPECT_THROW(control->sendActionsForControlEvents(UIControlEventTouchUpInside), NSException);
}

// remove gets the control and target a. The lists are the names expected from the up-inside send
// and then those added by the down send.
struct RemoveCase {
  const char* name;
  std::function<void(UIControl&, const std::shared_ptr<NSObject>& a)> remove;
  std::vector<std::string> expectedOnUpInside;
  std::vector<std::string> expectedOnDown;
};

class ControlRemoveTest : public PlatformTest, public ::testing::WithParamInterface<RemoveCase> {};

// Target a has "first" for up-inside and down, target b has "second" for up-inside.
TEST_P(ControlRemoveTest, RemovingTakesOnlyWhatMatches) {
  auto control = makeControl();
  auto a = std::make_shared<Target>();
  auto b = std::make_shared<Target>();
  control->addTarget(a, UIControlAction("first", &Target::first),
                     UIControlEventTouchUpInside | UIControlEventTouchDown);
  control->addTarget(b, UIControlAction("second", &Target::second), UIControlEventTouchUpInside);

  GetParam().remove(*control, a);

  control->sendActionsForControlEvents(UIControlEventTouchUpInside);
  EXPECT_EQ(namesSent(*control), GetParam().expectedOnUpInside);
  control->sendActionsForControlEvents(UIControlEventTouchDown);
  // Because sentActions keeps earlier sends, the second check expects the up-inside names followed
  // by the down names.
  auto all = GetParam().expectedOnUpInside;
  all.insert(all.end(), GetParam().expectedOnDown.begin(), GetParam().expectedOnDown.end());
  EXPECT_EQ(namesSent(*control), all);
}

// std::nullopt as the action matches any action, and nullptr as the target matches any target.
// Removing a's "first" for up-inside still leaves it registered for TouchDown. Removing "second"
// from a takes nothing, because b owns that pair.
INSTANTIATE_TEST_SUITE_P(
    Pairs, ControlRemoveTest,
    ::testing::Values(
        RemoveCase{"TargetForAllEvents",
                   [](UIControl& c, const auto& a) { c.removeTarget(a, std::nullopt, UIControlEventAllEvents); },
                   {"second"},
                   {}},
        RemoveCase{"TargetForOneEvent",
                   [](UIControl& c, const auto& a) { c.removeTarget(a, "first", UIControlEventTouchUpInside); },
                   {"second"},
                   {"first"}},
        RemoveCase{"AnyTargetByAction",
                   [](UIControl& c, const auto&) { c.removeTarget(nullptr, "second", UIControlEventAllEvents); },
                   {"first"},
                   {"first"}},
        RemoveCase{"AnotherAction",
                   [](UIControl& c, const auto& a) { c.removeTarget(a, "second", UIControlEventAllEvents); },
                   {"first", "second"},
                   {"first"}},
        RemoveCase{
            "EverythingForOneEvent",
            [](UIControl& c, const auto&) { c.removeTarget(nullptr, std::nullopt, UIControlEventTouchUpInside); },
            {},
            {"first"}}),
    [](const auto& instance) { return std::string(instance.param.name); });

// Tracking: a control at (100, 100, 100, 50) in a window, every event wired
// to an action named after it.

struct Step {
  // highlightedAfter is the highlight the control must show once the step is done; Cancel ignores
  // its point.
  enum Kind { Down, Move, Up, Cancel } kind;
  CGPoint point;
  bool highlightedAfter;
};

struct TrackingCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<std::string> expected;
};

class ControlTrackingTest : public PlatformTest, public ::testing::WithParamInterface<TrackingCase> {
 protected:
  // Every event is wired to Target::first under its own name, so the names in sentActions show
  // which events fired and in what order. The control sits in background rather than directly in
  // the window, so any touch it doesn't keep lands in the counting view.
  void SetUp() override {
    PlatformTest::SetUp();
    window = makeKeyScreenWindow();
    background = make<TouchCountingView>(&TouchCountingView::initWithFrame, window->bounds());
    window->addSubview(background);
    control = makeControl();
    background->addSubview(control);
    const std::pair<UIControlEvents, const char*> events[] = {
        {UIControlEventTouchDown, "down"},
        {UIControlEventTouchDownRepeat, "downRepeat"},
        {UIControlEventTouchDragInside, "dragInside"},
        {UIControlEventTouchDragOutside, "dragOutside"},
        {UIControlEventTouchDragEnter, "dragEnter"},
        {UIControlEventTouchDragExit, "dragExit"},
        {UIControlEventTouchUpInside, "upInside"},
        {UIControlEventTouchUpOutside, "upOutside"},
        {UIControlEventTouchCancel, "cancel"},
    };
    for (const auto& [event, name] : events) control->addTarget(target, UIControlAction(name, &Target::first), event);
  }

  // Turns one step into the matching UIDriver call.
  void perform(const Step& step) {
    switch (step.kind) {
      case Step::Down:
        driver.touchDown(step.point);
        break;
      case Step::Move:
        driver.touchMove(step.point);
        break;
      case Step::Up:
        driver.touchUp(step.point);
        break;
      case Step::Cancel:
        driver.touchCancel();
        break;
    }
  }

  UIDriver driver;
  std::shared_ptr<UIWindow> window;
  std::shared_ptr<TouchCountingView> background;
  std::shared_ptr<UIControl> control;
  std::shared_ptr<Target> target = std::make_shared<Target>();
};

// Grown by 70, the tracking area runs from x 30 to 270 and y 30 to 220, both ends included: a move
// to y 221 or x 29 exits, and x 30 re-enters. Inside it a move sends dragInside and keeps the
// highlight even past the real bounds. Crossing out sends dragExit, moving while out sends
// dragOutside, and lifting there gives upOutside.
TEST_P(ControlTrackingTest, TouchesBecomeEventsAndHighlighting) {
  for (const auto& step : GetParam().steps) {
    perform(step);
    EXPECT_EQ(control->isHighlighted(), step.highlightedAfter)
        << "after the step at " << step.point.x << ", " << step.point.y;
  }
  EXPECT_EQ(namesSent(*control), GetParam().expected);
  EXPECT_EQ(background->touchesSeen, 0) << "a control keeps its touches";
}

// The bounds grown by 70 points reach down to y = 220.
INSTANTIATE_TEST_SUITE_P(
    Gestures, ControlTrackingTest,
    ::testing::Values(
        TrackingCase{"Tap", {{Step::Down, {150, 125}, true}, {Step::Up, {150, 125}, false}}, {"down", "upInside"}},
        TrackingCase{"UpSeventyPointsBelowStillInside",
                     {{Step::Down, {150, 125}, true}, {Step::Move, {150, 220}, true}, {Step::Up, {150, 220}, false}},
                     {"down", "dragInside", "upInside"}},
        TrackingCase{"DraggedPastTheSlopAndLifted",
                     {{Step::Down, {150, 125}, true},
                      {Step::Move, {150, 221}, false},
                      {Step::Move, {150, 300}, false},
                      {Step::Up, {150, 300}, false}},
                     {"down", "dragExit", "dragOutside", "upOutside"}},
        TrackingCase{"DraggedOutAndBack",
                     {{Step::Down, {150, 125}, true},
                      {Step::Move, {29, 125}, false},
                      {Step::Move, {30, 125}, true},
                      {Step::Up, {30, 125}, false}},
                     {"down", "dragExit", "dragEnter", "upInside"}},
        TrackingCase{"Cancelled", {{Step::Down, {150, 125}, true}, {Step::Cancel, {}, false}}, {"down", "cancel"}}),
    [](const auto& instance) { return std::string(instance.param.name); });

// A disabled control neither highlights nor sends, and its began and ended touches go on to
// background, which counts 2.
TEST_F(ControlTrackingTest, ADisabledControlTracksNothingAndPassesItsTouchesOn) {
  control->setEnabled(false);
  driver.touchDown(CGPointMake(150, 125));
  EXPECT_FALSE(control->isHighlighted());
  driver.touchUp(CGPointMake(150, 125));
  EXPECT_TRUE(control->sentActions().empty());
  EXPECT_EQ(background->touchesSeen, 2);
}

// The second tap of the pair sends downRepeat right after its down, and each tap still ends with
// upInside.
TEST_F(ControlTrackingTest, ASecondTapInARowAlsoSendsDownRepeat) {
  driver.tap(CGPointMake(150, 125), 2);
  EXPECT_EQ(namesSent(*control), (std::vector<std::string>{"down", "upInside", "down", "downRepeat", "upInside"}));
}

}  // namespace
