/*
 * Exercises gesture recognisers in a window that holds a full-size container with a button inside
 * it. A driver sends the touches, and every view's touch callbacks and every recogniser action are
 * written, in order, into one shared log. SetUp builds that hierarchy and gives the same log to
 * the views and to the action target, and each recogniser added through the fixture starts with an
 * action that logs its class, state and location. Tests then compare the whole log, or count
 * entries by prefix, to see which view keeps a touch, when it is cancelled and which recognisers
 * fire. A delegate with switchable answers and a distance-based continuous recogniser cover
 * refusal, rivalry and continuous gestures.
 */
#include "platform/uikit/views/UIGestureRecognizer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/views/UITapGestureRecognizer.h"
#include "platform/uikit/views/UIView.h"
#include "platform/uikit/views/UIWindow.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/TouchRecording.h"
#include "tests/support/UIDriver.h"

namespace {

using RecordingView = TouchRecording<UIView>;
using RecordingWindow = TouchRecording<UIWindow>;

// The target of recognisers: logs "name action <state> (x,y)" with the
// location in the recogniser's view.
class ActionTarget : public NSObject {
 public:
  // SetUp points this at the fixture's log, so actions are interleaved with the views' touch
  // entries in the order they happen.
  std::shared_ptr<TouchLog> log;
  void handle(const std::shared_ptr<UIGestureRecognizer>& recognizer) {
    // The state is logged as its integer value: the tests below expect 3 for a recognised tap, 1
    // and 2 for a swipe that begins and changes, and 4 after a begun swipe is disabled. The
    // location is in the recogniser's own view, so a finger at (116,126) logs (116,126) for the
    // full-window container.
    log->push_back(recognizer->className() + " action " + std::to_string(static_cast<int>(recognizer->state())) + " " +
                   describePoint(recognizer->locationInView(recognizer->view())));
  }
};

// Each delegate question is answered from a field the test sets beforehand, so one recogniser can
// be made to refuse touches, refuse to begin or run alongside others.
class Delegate : public UIGestureRecognizerDelegate {
 public:
  bool receives = true;
  bool begins = true;
  // False by default, so recognisers on nested views compete and only one of them wins.
  bool simultaneous = false;
  std::vector<std::shared_ptr<UIView>> touchedViews;

  std::optional<bool> shouldReceiveTouch(const std::shared_ptr<UIGestureRecognizer>&,
                                         const std::shared_ptr<UITouch>& touch) override {
    // Records the view the finger hit, not the recogniser's view, once for every touch the
    // recogniser is asked about.
    touchedViews.push_back(touch->view());
    return receives;
  }
  std::optional<bool> shouldBegin(const std::shared_ptr<UIGestureRecognizer>&) override { return begins; }
  std::optional<bool> shouldRecognizeSimultaneouslyWithGestureRecognizer(
      const std::shared_ptr<UIGestureRecognizer>&, const std::shared_ptr<UIGestureRecognizer>&) override {
    return simultaneous;
  }
};

// A continuous gesture, as a scroll view's drag is built: it begins once the
// finger has moved more than 10 points, changes with each move after that
// and ends with the touch.
class SwipeRecognizer : public UIGestureRecognizer {
 public:
  NS_DECLARE_CLASS(SwipeRecognizer)

  void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>&) override {
    // Only the first touch of the set is used, and its start is kept in window coordinates, which
    // is what a null view asks for.
    start_ = (*touches.begin())->locationInView(nullptr);
  }
  void touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>&) override {
    CGPoint now = (*touches.begin())->locationInView(nullptr);
    // Once the gesture has begun, every further move reports Changed without checking the distance
    // again.
    if (state() != UIGestureRecognizerState::Possible) return setState(UIGestureRecognizerState::Changed);
    // The finger must move strictly more than 10 points. Going from (110,110) to (120,110) is
    // exactly 10 and leaves the gesture Possible, while (130,110) is 20 and begins it.
    if (std::hypot(now.x - start_.x, now.y - start_.y) > 10) setState(UIGestureRecognizerState::Began);
  }
  void touchesEnded(const UITouchSet&, const std::shared_ptr<UIEvent>&) override {
    // A touch that ends before it has moved far enough fails the gesture instead of ending it.
    bool begun = state() == UIGestureRecognizerState::Began || state() == UIGestureRecognizerState::Changed;
    setState(begun ? UIGestureRecognizerState::Ended : UIGestureRecognizerState::Failed);
  }

 private:
  // Where the finger came down, in window coordinates, set on touch down and read on every move.
  CGPoint start_;
};
NS_DEFINE_CLASS(SwipeRecognizer, UIGestureRecognizer);

// A window filled by a container; a 100 x 50 "button" view at (100, 100) in it.
class GestureTest : public PlatformTest {
 protected:
  void TearDown() override {
    forgetRecordedTouches();
    PlatformTest::TearDown();
  }

  void SetUp() override {
    PlatformTest::SetUp();
    // The window and the container both cover the 320 x 568 screen, so container coordinates equal
    // window coordinates.
    window = make<RecordingWindow>("window", CGRectMake(0, 0, 320, 568));
    window->makeKeyAndVisible();
    container = make<RecordingView>("container", CGRectMake(0, 0, 320, 568));
    button = make<RecordingView>("button", CGRectMake(100, 100, 100, 50));
    // With passesOn false, touches on the button log only button entries, while touches on the
    // container also appear as window entries in the tests below.
    button->passesOn = false;
    window->addSubview(container);
    container->addSubview(button);
    target->log = log;
  }

  template <class View>
  std::shared_ptr<View> make(const std::string& name, const CGRect& frame) {
    return makeRecording<View>(name, frame, log);
  }

  template <class Recognizer = UITapGestureRecognizer>
  std::shared_ptr<Recognizer> addRecognizer(const std::shared_ptr<UIView>& view) {
    // Each recogniser starts with the shared target and the logging "handle:" action. The view's
    // own list keeps the recogniser alive after the returned pointer is dropped.
    auto recognizer = ::make<Recognizer>(&Recognizer::initWithTarget, target,
                                         UIGestureRecognizer::Action("handle:", &ActionTarget::handle));
    view->addGestureRecognizer(recognizer);
    return recognizer;
  }

  long entriesStartingWith(const std::string& prefix) const {
    // Counts the entries that begin with the prefix, so a test can check one kind of event without
    // fixing the order of all the others.
    return std::count_if(log->begin(), log->end(), [&](const auto& entry) { return entry.starts_with(prefix); });
  }

  // One log shared by the views and the target, holding events in the order they arrive.
  std::shared_ptr<TouchLog> log = std::make_shared<TouchLog>();
  std::shared_ptr<ActionTarget> target = alloc<ActionTarget>();
  std::shared_ptr<RecordingWindow> window;
  std::shared_ptr<RecordingView> container;
  std::shared_ptr<RecordingView> button;
  UIDriver driver;
};

TEST_F(GestureTest, ATapOnTheSuperviewIsRecognizedOnceOnTouchUpAndCancelsTheTouchedViewsTouch) {
  auto tap = addRecognizer(container);

  // (110,120) in the window is (10,20) in the button at (100,100). The tap is still undecided, so
  // the button is told about the touch.
  driver.touchDown(CGPointMake(110, 120));
  EXPECT_EQ(*log, (TouchLog{"button began (10,20)"})) << "the view gets the touch while the gesture is undecided";
  EXPECT_EQ(tap->state(), UIGestureRecognizerState::Possible);
  driver.touchMove(CGPointMake(115, 125));
  // The finger ends 6 points from where it came down on each axis, which is within the 10 allowed,
  // so the tap is recognised on touch up and the button's touch is cancelled before the action
  // runs.
  driver.touchUp(CGPointMake(116, 126));

  EXPECT_EQ(*log, (TouchLog{"button began (10,20)", "button moved (15,25)", "button cancelled (16,26)",
                            "UITapGestureRecognizer action 3 (116,126)"}));
  EXPECT_EQ(tap->state(), UIGestureRecognizerState::Possible) << "ready for the next touch";
  // The recogniser reports the last touch point: (116,126) in the window is (16,26) in the button.
  EXPECT_EQ(tap->locationInView(button), CGPointMake(16, 26));

  log->clear();
  // (10,10) lies outside the button, so the container and the window get this touch. The
  // recogniser has gone back to Possible and recognises it again.
  driver.tap(CGPointMake(10, 10));
  EXPECT_EQ(*log, (TouchLog{"container began (10,10)", "window began (10,10)", "container cancelled (10,10)",
                            "window cancelled (10,10)", "UITapGestureRecognizer action 3 (10,10)"}))
      << "the next tap is recognised again";
}

// Finger paths from (150, 125) over the button; a tap allows 10 points of
// movement from where the finger came down.
struct TapPathCase {
  const char* name;
  std::vector<CGPoint> moves;  // the last is where the finger goes up
  bool recognized;
};

void PrintTo(const TapPathCase& value, std::ostream* out) { *out << value.name; }

class TapPathTest : public GestureTest, public ::testing::WithParamInterface<TapPathCase> {};

TEST_P(TapPathTest, MovingMoreThanTenPointsFailsTheTap) {
  auto tap = addRecognizer(container);
  const auto& path = GetParam().moves;
  driver.touchDown(CGPointMake(150, 125));
  for (const auto& point : path) driver.touchMove(point);
  if (!GetParam().recognized) {
    EXPECT_EQ(tap->state(), UIGestureRecognizerState::Failed) << "fails as soon as the finger goes too far";
  }
  driver.touchUp(path.back());

  bool recognized = GetParam().recognized;
  EXPECT_EQ(entriesStartingWith("UITapGestureRecognizer action 3"), recognized ? 1 : 0);
  EXPECT_EQ(entriesStartingWith("button cancelled"), recognized ? 1 : 0);
  // A failed tap lets the button's touch end normally, so exactly one of "cancelled" and "ended"
  // appears in the log.
  EXPECT_EQ(entriesStartingWith("button ended"), recognized ? 0 : 1) << "the button keeps the touch of a failed tap";
  EXPECT_EQ(tap->state(), UIGestureRecognizerState::Possible);
}

// Distances are measured from (150,125). (160,125) is exactly 10, and (156,133) is 6 and 8, which
// also makes 10, so both pass. (160.5,125) is 10.5 and (158,133) is about 11.3, so both fail.
// Returning to the start does not undo having been 20 points away, and (250,300) leaves the button
// altogether.
INSTANTIATE_TEST_SUITE_P(
    Paths, TapPathTest,
    ::testing::Values(TapPathCase{"StillFinger", {CGPointMake(150, 125)}, true},
                      TapPathCase{"TenPointsRight", {CGPointMake(160, 125)}, true},
                      TapPathCase{"TenPointsDiagonally", {CGPointMake(156, 133)}, true},
                      TapPathCase{"JustOverTenPoints", {CGPointMake(160.5, 125)}, false},
                      TapPathCase{"EightAndEightIsOverTen", {CGPointMake(158, 133)}, false},
                      TapPathCase{"OutAndBackAgain", {CGPointMake(150, 145), CGPointMake(150, 125)}, false},
                      TapPathCase{"DragOffTheButton", {CGPointMake(250, 300)}, false}),
    [](const auto& instance) { return std::string(instance.param.name); });

// What keeps a tap recogniser on the container from taking a tap on the button.
struct StandAsideCase {
  const char* name;
  std::function<void(UIGestureRecognizer&, Delegate&)> arrange;
  bool sawTheTouch;
};

void PrintTo(const StandAsideCase& value, std::ostream* out) { *out << value.name; }

class StandAsideTest : public GestureTest, public ::testing::WithParamInterface<StandAsideCase> {};

TEST_P(StandAsideTest, TheTouchGoesOnToTheViewAsIfTheRecognizerWereAbsent) {
  auto tap = addRecognizer(container);
  auto delegate = std::make_shared<Delegate>();
  tap->setDelegate(delegate);
  // The arrangement runs after the delegate is installed, so the delegate's fields or the enabled
  // flag are in place before the finger comes down.
  GetParam().arrange(*tap, *delegate);

  driver.touchDown(CGPointMake(150, 125));
  ASSERT_EQ(button->touches.size(), 1u);
  // Only a refusal to begin leaves the recogniser listed on the touch: it saw the touch but was
  // not allowed to act on it. Refusing the touch, disabling the recogniser and removing it all
  // keep the recogniser from seeing the touch at all.
  EXPECT_EQ(button->touches.front()->gestureRecognizers().size(), GetParam().sawTheTouch ? 1u : 0u);
  driver.touchUp(CGPointMake(150, 125));

  // In every case the button's touch ends normally and no action is logged.
  EXPECT_EQ(*log, (TouchLog{"button began (50,25)", "button ended (50,25)"}));
  EXPECT_EQ(tap->state(), UIGestureRecognizerState::Possible);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, StandAsideTest,
    ::testing::Values(
        StandAsideCase{"DelegateRefusesTheTouch",
                       [](UIGestureRecognizer&, Delegate& delegate) { delegate.receives = false; }, false},
        StandAsideCase{"Disabled", [](UIGestureRecognizer& tap, Delegate&) { tap.setEnabled(false); }, false},
        StandAsideCase{"DelegateSaysItShouldNotBegin",
                       [](UIGestureRecognizer&, Delegate& delegate) { delegate.begins = false; }, true},
        StandAsideCase{"RemovedFromItsView",
                       [](UIGestureRecognizer& tap, Delegate&) {
                         // The view's list holds only this recogniser. The local pointer keeps the
                         // removed recogniser alive for the checks that follow.
                         tap.view()->removeGestureRecognizer(tap.view()->gestureRecognizers().front());
                       },
                       false}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(GestureTest, TheDelegateIsAskedAboutEachTouchWithTheTouchedView) {
  auto tap = addRecognizer(container);
  auto delegate = std::make_shared<Delegate>();
  tap->setDelegate(delegate);
  // Touches on the button are refused, others taken: how an action sheet lets
  // its buttons work under a tap-to-hide recogniser.
  delegate->receives = false;
  // The delegate is asked about this touch with the button and refuses it, so the button keeps its
  // touch.
  driver.tap(CGPointMake(150, 125));
  delegate->receives = true;
  // At (20,300) the touch lands on the container and is taken, so the container's and the window's
  // touches are cancelled.
  driver.tap(CGPointMake(20, 300));
  // One question for each touch, each time with the view the finger hit.
  EXPECT_EQ(delegate->touchedViews, (std::vector<std::shared_ptr<UIView>>{button, container}));
  EXPECT_EQ(*log, (TouchLog{"button began (50,25)", "button ended (50,25)", "container began (20,300)",
                            "window began (20,300)", "container cancelled (20,300)", "window cancelled (20,300)",
                            "UITapGestureRecognizer action 3 (20,300)"}));
}

TEST_F(GestureTest, WithoutCancellingTouchesTheViewAlsoSeesTheTouchEnd) {
  auto tap = addRecognizer(container);
  // The action runs while the button still holds the touch, and the button's ended entry comes
  // after the action instead of a cancel.
  tap->setCancelsTouchesInView(false);
  driver.tap(CGPointMake(150, 125));
  EXPECT_EQ(*log,
            (TouchLog{"button began (50,25)", "UITapGestureRecognizer action 3 (150,125)", "button ended (50,25)"}));
}

// Recognisers on the touched view, its superview and the window.
struct RivalsCase {
  const char* name;
  bool simultaneous;
  std::vector<std::string> actions;
};

void PrintTo(const RivalsCase& value, std::ostream* out) { *out << value.name; }

class RivalsTest : public GestureTest, public ::testing::WithParamInterface<RivalsCase> {};

TEST_P(RivalsTest, TheTouchedViewsRecognizerWinsUnlessTheyMayRecognizeTogether) {
  auto delegate = std::make_shared<Delegate>();
  delegate->simultaneous = GetParam().simultaneous;
  std::vector<std::string> actions;
  // All three recognisers share one delegate, so its simultaneous answer applies to every pair of
  // them.
  for (const auto& view : std::vector<std::shared_ptr<RecordingView>>{button, container}) {
    auto tap = addRecognizer(view);
    tap->setDelegate(delegate);
    // Removing with a null target and no action drops the default logging action. The log then
    // holds only touch entries, and each firing is noted in actions under the view's name.
    tap->removeTarget(nullptr, std::nullopt);
    tap->addTarget(target,
                   UIGestureRecognizer::Action(
                       "note:", [&actions, name = view->name](const auto&, const auto&) { actions.push_back(name); }));
  }
  auto windowTap = addRecognizer(window);
  windowTap->setDelegate(delegate);
  windowTap->removeTarget(nullptr, std::nullopt);
  windowTap->addTarget(target, UIGestureRecognizer::Action(
                                   "note:", [&actions](const auto&, const auto&) { actions.push_back("window"); }));

  driver.tap(CGPointMake(150, 125));
  EXPECT_EQ(actions, GetParam().actions);
  EXPECT_EQ(delegate->touchedViews.size(), 3u) << "every recogniser up the chain sees the touch";
  // In both cases the button's touch is cancelled as soon as a tap is recognised.
  EXPECT_EQ(*log, (TouchLog{"button began (50,25)", "button cancelled (50,25)"}));
}

// When exclusive, only the touched view's recogniser fires. When simultaneous, all three fire,
// from the innermost view outwards.
INSTANTIATE_TEST_SUITE_P(Recognizers, RivalsTest,
                         ::testing::Values(RivalsCase{"Exclusive", false, {"button"}},
                                           RivalsCase{"Simultaneous", true, {"button", "container", "window"}}),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(GestureTest, AContinuousGestureTakesTheTouchWhenItBeginsAndReportsEachChange) {
  auto swipe = addRecognizer<SwipeRecognizer>(container);
  auto tap = addRecognizer(window);

  // The finger moves from (110,110) to (150,110) in 10-point steps. At (120,110) it is only 10
  // away, so the button still sees that move. At (130,110) the swipe begins and cancels the
  // button's touch at (30,10), then changes at 140 and 150 and ends at 150.
  driver.drag(CGPointMake(110, 110), CGPointMake(40, 0), CGPointMake(600, 0), 4);

  EXPECT_EQ(*log, (TouchLog{"button began (10,10)", "button moved (20,10)", "button cancelled (30,10)",
                            "SwipeRecognizer action 1 (130,110)", "SwipeRecognizer action 2 (140,110)",
                            "SwipeRecognizer action 2 (150,110)", "SwipeRecognizer action 3 (150,110)"}));
  EXPECT_EQ(tap->state(), UIGestureRecognizerState::Possible) << "failed by the swipe, then ready again";
  EXPECT_EQ(swipe->state(), UIGestureRecognizerState::Possible);
}

TEST_F(GestureTest, DisablingABegunGestureCancelsItAndTheViewDoesNotGetTheTouchBack) {
  auto swipe = addRecognizer<SwipeRecognizer>(container);
  driver.touchDown(CGPointMake(110, 110));
  driver.touchMove(CGPointMake(140, 110));
  // The swipe began at (140,110), 30 points from the start. Disabling it now cancels it, and it
  // logs state 4 at its last location.
  swipe->setEnabled(false);
  // The later move and the touch up reach neither the swipe nor the button.
  driver.touchMove(CGPointMake(150, 110));
  driver.touchUp(CGPointMake(150, 110));
  EXPECT_EQ(*log, (TouchLog{"button began (10,10)", "button cancelled (40,10)", "SwipeRecognizer action 1 (140,110)",
                            "SwipeRecognizer action 4 (140,110)"}));
  // Once re-enabled, the swipe works again: a vertical move of 30 begins it, and a touch up with
  // no further move takes it straight from Began to Ended.
  swipe->setEnabled(true);
  log->clear();
  driver.touchDown(CGPointMake(110, 110));
  driver.touchMove(CGPointMake(110, 140));
  driver.touchUp(CGPointMake(110, 140));
  EXPECT_EQ(*log, (TouchLog{"button began (10,10)", "button cancelled (10,40)", "SwipeRecognizer action 1 (110,140)",
                            "SwipeRecognizer action 3 (110,140)"}));
}

TEST_F(GestureTest, TwoTapsRequiredAreRecognizedOnTheSecondTapInARow) {
  auto tap = addRecognizer(container);
  tap->setNumberOfTapsRequired(2);
  // The taps at (20,300) fall outside the button, so this flag does not change what is logged.
  button->passesOn = true;
  driver.tap(CGPointMake(20, 300));
  EXPECT_EQ(entriesStartingWith("UITap"), 0) << "a single tap is not enough";
  log->clear();
  // Two taps in a row: the first ends normally in the container and the window, and the second is
  // cancelled and recognised.
  driver.tap(CGPointMake(20, 300), 2);
  EXPECT_EQ(*log, (TouchLog{"container began (20,300)", "window began (20,300)", "container ended (20,300)",
                            "window ended (20,300)", "container began (20,300)", "window began (20,300)",
                            "container cancelled (20,300)", "window cancelled (20,300)",
                            "UITapGestureRecognizer action 3 (20,300)"}));
}

TEST_F(GestureTest, TheViewOwnsItsRecognizersWhichDoNotOwnTheirTargets) {
  // Only a weak pointer is kept, so the recogniser lives only as long as something else holds it.
  std::weak_ptr<UITapGestureRecognizer> tap = addRecognizer(container);
  ASSERT_FALSE(tap.expired()) << "kept by its view";
  EXPECT_EQ(tap.lock()->view(), container);

  // Adding the recogniser to the button takes it out of the container's list and changes the view
  // it reports.
  button->addGestureRecognizer(tap.lock());
  EXPECT_TRUE(container->gestureRecognizers().empty()) << "adding it to another view moves it";
  EXPECT_EQ(button->gestureRecognizers(), (std::vector<std::shared_ptr<UIGestureRecognizer>>{tap.lock()}));
  EXPECT_EQ(tap.lock()->view(), button);

  std::weak_ptr<ActionTarget> weakTarget = target;
  // Dropping the fixture's pointer frees the target at once.
  target.reset();
  EXPECT_TRUE(weakTarget.expired()) << "the recogniser does not keep its target";
  driver.tap(CGPointMake(150, 125));
  EXPECT_EQ(*log, (TouchLog{"button began (50,25)", "button cancelled (50,25)"})) << "recognised, nobody to tell";

  button->removeGestureRecognizer(tap.lock());
  EXPECT_TRUE(button->gestureRecognizers().empty());
  button->touches.clear();  // a touch lists the recognisers that saw it
  button->events.clear();
  // The view's list and the recorded touches and events are all cleared, and the recogniser is
  // then expected to be gone.
  EXPECT_TRUE(tap.expired());
}

TEST_F(GestureTest, TargetsAreAddedOnceAndRemovedByTargetOrAction) {
  auto tap = addRecognizer(container);
  // Adding the same target and action a second time leaves a single entry, so the tap below logs
  // only once.
  tap->addTarget(target, UIGestureRecognizer::Action("handle:", &ActionTarget::handle));
  auto other = alloc<ActionTarget>();
  other->log = std::make_shared<TouchLog>();
  // A second target with a log of its own shows that each target is told separately.
  tap->addTarget(other, UIGestureRecognizer::Action("handle:", &ActionTarget::handle));

  driver.tap(CGPointMake(20, 300));
  EXPECT_EQ(entriesStartingWith("UITap"), 1);
  EXPECT_EQ(other->log->size(), 1u);

  // Removing by target with no action removes all of that target's actions and leaves the other
  // target in place.
  tap->removeTarget(target, std::nullopt);
  driver.tap(CGPointMake(20, 300));
  EXPECT_EQ(entriesStartingWith("UITap"), 1);
  EXPECT_EQ(other->log->size(), 2u);

  // A null target with an action removes that action for every target, so no target is left to be
  // told.
  tap->removeTarget(nullptr, "handle:");
  driver.tap(CGPointMake(20, 300));
  EXPECT_EQ(other->log->size(), 2u);
}

}  // namespace
