/*
 * Tests view block animations, old-style begin/commit animations, layer animations and
 * transactions against the main run loop's virtual clock, which the tests step with advance or
 * drain with runUntilIdle. A typical test builds a 100 x 100 view from the fixture and starts an
 * animation. It then moves the clock and reads model values, presentation-layer values, animation
 * keys, completion calls and delegate calls. Many tests advance to one kTick before an end and
 * then by kTick, which pins the exact moment a completion or stop fires. StopRecorder collects
 * animationDidStop calls so the order and finished flag of each stop can be checked.
 */
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/uikit/layers/CABasicAnimation.h"
#include "platform/uikit/layers/CALayer.h"
#include "platform/uikit/layers/CATransaction.h"
#include "platform/uikit/layers/CATransition.h"
#include "platform/uikit/views/UIView.h"
#include "platform/uikit/views/UIWindow.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/ScreenWindow.h"

namespace {

std::shared_ptr<UIView> makeView(const CGRect& frame) { return make<UIView>(&UIView::initWithFrame, frame); }

// A step the virtual clock adds exactly, so "just before the end" is exact too.
constexpr double kTick = 1.0 / 1024;

// Reads the presentation layer, which holds the value shown mid-animation, while view.alpha()
// returns the model value the block already set.
double presentationAlpha(const UIView& view) { return view.layer()->presentationLayer()->opacity(); }

CGRect presentationFrame(const UIView& view) { return view.layer()->presentationLayer()->frame(); }

// Writes down each stop with whether it finished and which animation it was.
class StopRecorder : public CAAnimationDelegate {
 public:
  struct Stop {
    const CAAnimation* animation;  // not owned: the animation owns this delegate
    bool finished;
  };
  std::vector<Stop> stops;
  // Optional hook run after the stop is recorded, so a test can react inside the delegate call,
  // for example by adding a new animation.
  std::function<void(const std::shared_ptr<CAAnimation>&)> onStop;

  // Records first, so a handler called from onStop already sees this stop in the list.
  void animationDidStop(const std::shared_ptr<CAAnimation>& animation, bool finished) override {
    stops.push_back({animation.get(), finished});
    if (onStop) onStop(animation);
  }
};

// A full turn of 2π radians about z over duration, reporting to delegate; no from value is set.
std::shared_ptr<CABasicAnimation> spin(double duration, const std::shared_ptr<CAAnimationDelegate>& delegate) {
  auto animation = CABasicAnimation::animationWithKeyPath("transform.rotation.z");
  animation->setToValue(2 * std::numbers::pi);
  animation->setDuration(duration);
  animation->setDelegate(delegate);
  return animation;
}

// Each test gets the main run loop and a fresh 100 x 100 view at the origin.
class AnimationTest : public PlatformTest {
 protected:
  RunLoop& loop = RunLoop::main();
  std::shared_ptr<UIView> view = makeView(CGRectMake(0, 0, 100, 100));
};

// Block animations

TEST_F(AnimationTest, AFadeIsFinalInTheModelAtOnceAndShownHalfwayAtHalfTime) {
  bool finished = false;
  int completions = 0;
  UIView::animateWithDuration(
      3, [&] { view->setAlpha(0); },
      [&](bool done) {
        finished = done;
        ++completions;
      });
  // The model already holds the block's value while the presentation still starts from 1.
  EXPECT_EQ(view->alpha(), 0);
  EXPECT_EQ(presentationAlpha(*view), 1);
  loop.advance(1.5);
  EXPECT_NEAR(presentationAlpha(*view), 0.5, 1e-9) << "ease-in-out is symmetric about its middle";
  // Together with the 1.5 above this reaches 3 - kTick, one tick short of the duration, so the
  // completion must not have run yet.
  loop.advance(1.5 - kTick);
  EXPECT_EQ(completions, 0);
  loop.advance(kTick);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(finished);
  EXPECT_EQ(presentationAlpha(*view), 0);
  // The finished block animation leaves no animation behind on the layer.
  EXPECT_TRUE(view->layer()->animationKeys().empty());
}

TEST_F(AnimationTest, FrameChangesAnimatePositionAndBoundsAlongTheCurve) {
  UIView::animateWithDuration(
      2, 0, UIViewAnimationOptionCurveLinear, [&] { view->setFrame(CGRectMake(100, 0, 200, 100)); }, nullptr);
  EXPECT_EQ(view->frame(), CGRectMake(100, 0, 200, 100));
  // A frame change is animated as two layer keys, listed in this order.
  EXPECT_EQ(view->layer()->animationKeys(), (std::vector<std::string>{"position", "bounds"}));
  loop.advance(0.5);
  // Linear at 0.5 of 2 s is a quarter: position x goes 50 → 87.5 and width 100 → 125, so origin x
  // = 87.5 - 62.5 = 25.
  EXPECT_EQ(presentationFrame(*view), CGRectMake(25, 0, 125, 100));
  loop.advance(1.5);
  EXPECT_EQ(presentationFrame(*view), view->frame());
}

struct CurveCase {
  const char* name;
  UIViewAnimationOptions options;
  double low, high;  // bounds of the shown alpha a quarter of the way through a fade from 0 to 1
};

// Parameterised over CurveCase while reusing AnimationTest's view and run loop.
class AnimationCurves : public AnimationTest, public ::testing::WithParamInterface<CurveCase> {};

TEST_P(AnimationCurves, ShapeTheProgress) {
  // Starting from 0 makes the fade 0 → 1, so the shown alpha equals the curve's progress at a
  // quarter of the time: 0.25 when linear, lower for ease-in, higher for ease-out.
  view->setAlpha(0);
  UIView::animateWithDuration(
      1, 0, GetParam().options, [&] { view->setAlpha(1); }, nullptr);
  loop.advance(0.25);
  double shown = presentationAlpha(*view);
  EXPECT_GE(shown, GetParam().low);
  EXPECT_LE(shown, GetParam().high);
}

// The last argument names each instance by its CurveCase name.
INSTANTIATE_TEST_SUITE_P(Options, AnimationCurves,
                         ::testing::Values(CurveCase{"Linear", UIViewAnimationOptionCurveLinear, 0.25, 0.25},
                                           CurveCase{"EaseInOut", UIViewAnimationOptionCurveEaseInOut, 0.1, 0.2},
                                           CurveCase{"EaseIn", UIViewAnimationOptionCurveEaseIn, 0.05, 0.15},
                                           CurveCase{"EaseOut", UIViewAnimationOptionCurveEaseOut, 0.35, 0.45}),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(AnimationTest, TheCompletionRunsAfterItsTimeEvenWhenNothingChangedOrALaterAnimationTookTheValue) {
  std::vector<std::string> completions;
  // An animation whose block changes nothing still calls its completion after its duration, with
  // YES.
  UIView::animateWithDuration(
      1, [] {}, [&](bool done) { completions.push_back(done ? "empty YES" : "empty NO"); });
  UIView::animateWithDuration(
      3, [&] { view->setAlpha(0); }, [&](bool done) { completions.push_back(done ? "fade YES" : "fade NO"); });
  loop.advance(1);
  EXPECT_EQ(completions, std::vector<std::string>{"empty YES"});
  // Taken at t = 1, a third of the way through the 3 s fade, before a new alpha animation takes
  // over the key.
  double shownWhenTaken = presentationAlpha(*view);
  UIView::animateWithDuration(
      1, 0, UIViewAnimationOptionCurveLinear, [&] { view->setAlpha(1); }, nullptr);
  EXPECT_EQ(presentationAlpha(*view), shownWhenTaken) << "the new animation starts where the old one was";
  loop.advance(0.5);
  // A linear 1 s animation at its halfway point is the midpoint between its start value and 1.
  EXPECT_NEAR(presentationAlpha(*view), (shownWhenTaken + 1) / 2, 1e-12);
  loop.advance(1.5);
  // At t = 3 the replaced fade still reports YES, in order after the empty animation.
  EXPECT_EQ(completions, (std::vector<std::string>{"empty YES", "fade YES"}));
}

TEST_F(AnimationTest, ADelayedAnimationShowsItsStartValueWhileItWaits) {
  int completions = 0;
  // Duration 2 after a 1 s delay: it moves during t = 1..3, and the completion comes at t = 3.
  UIView::animateWithDuration(
      2, 1, UIViewAnimationOptionCurveLinear, [&] { view->setCenter(CGPointMake(250, 50)); },
      [&](bool) { ++completions; });
  EXPECT_EQ(view->center(), CGPointMake(250, 50));
  loop.advance(0.5);
  EXPECT_EQ(view->layer()->presentationLayer()->position(), CGPointMake(50, 50));
  loop.advance(1.5);
  // At t = 2 it is 1 s into a 2 s linear move from x 50 to 250, so x = 150.
  EXPECT_EQ(view->layer()->presentationLayer()->position(), CGPointMake(150, 50));
  loop.advance(1 - kTick);
  EXPECT_EQ(completions, 0);
  loop.advance(kTick);
  EXPECT_EQ(completions, 1);
}

TEST_F(AnimationTest, BlockAndCompletionAreFreedOnceTheCompletionHasRun) {
  auto probe = std::make_shared<int>(0);
  std::weak_ptr<int> watched = probe;
  UIView::animateWithDuration(
      0.3, [probe] { ++*probe; }, [probe](bool) { ++*probe; });
  probe.reset();
  EXPECT_FALSE(watched.expired()) << "the pending completion owns its captures";
  loop.advance(0.3);
  // Expiry at 0.3 shows both the block and the completion were released once the completion ran.
  EXPECT_TRUE(watched.expired());
}

TEST_F(AnimationTest, HitTestingReadsModelValuesSoAFadingViewStopsTakingTouchesAtOnce) {
  auto window = makeKeyScreenWindow();
  window->addSubview(view);
  UIView::animateWithDuration(3, [&] { view->setAlpha(0); });
  EXPECT_GT(presentationAlpha(*view), 0.99);
  // The point lies inside the view, but the model alpha is already 0, so hit testing passes
  // through to the window.
  EXPECT_EQ(window->hitTest(CGPointMake(50, 50), nullptr), window);
}

TEST_F(AnimationTest, NoAnimationIsMadeWhenAnimationsAreOffOrTheValueDidNotChange) {
  // Alpha is already 1, so setting it changes nothing and no animation is made.
  UIView::animateWithDuration(1, [&] { view->setAlpha(1); });
  UIView::setAnimationsEnabled(false);
  // With animations off the centre change applies directly and adds no animation key.
  UIView::animateWithDuration(1, [&] { view->setCenter(CGPointMake(7, 7)); });
  UIView::setAnimationsEnabled(true);
  EXPECT_TRUE(view->layer()->animationKeys().empty());
  EXPECT_EQ(view->center(), CGPointMake(7, 7));
}

// Old-style animations

TEST_F(AnimationTest, OldStyleChangesApplyAtOnceAndTheTransitionIsRecordedOnTheView) {
  auto delegate = alloc<NSObject>();
  std::weak_ptr<NSObject> watchedDelegate = delegate;
  std::vector<bool> stops;
  // The old-style calls must run in order: begin, settings, changes, then commit.
  UIView::beginAnimations(std::nullopt, nullptr);
  UIView::setAnimationDuration(0.3);
  UIView::setAnimationDelegate(delegate);
  UIView::setAnimationDidStopSelector([&](const auto&, bool finished, void*) { stops.push_back(finished); });
  // The transition is recorded on the view and also added to the layer as a CATransition under
  // kCATransition with this duration and subtype.
  UIView::setAnimationTransition(UIViewAnimationTransition::FlipFromLeft, view, false);
  view->setAlpha(0.5);
  UIView::commitAnimations();
  // After this reset only the pending animation holds the delegate.
  delegate.reset();

  EXPECT_EQ(view->alpha(), 0.5);
  EXPECT_EQ(view->lastAnimationTransition(), UIViewAnimationTransition::FlipFromLeft);
  auto transition = std::dynamic_pointer_cast<CATransition>(view->layer()->animationForKey(kCATransition));
  ASSERT_NE(transition, nullptr);
  EXPECT_EQ(transition->duration(), 0.3);
  EXPECT_EQ(transition->subtype(), kCATransitionFromLeft);
  EXPECT_FALSE(watchedDelegate.expired()) << "held until the animation ends";
  loop.advance(0.3);
  EXPECT_EQ(view->layer()->animationForKey(kCATransition), nullptr);
  EXPECT_EQ(stops, std::vector<bool>{true});
  // Once the animation has ended and reported, nothing holds the delegate.
  EXPECT_TRUE(watchedDelegate.expired());
}

// Layer animations

TEST_F(AnimationTest, AReplacedLayerAnimationHearsNoFromTheQueueAndACompletedOneYes) {
  auto recorder = std::make_shared<StopRecorder>();
  auto layer = CALayer::layer();
  auto first = spin(1, recorder), second = spin(1, recorder);
  layer->addAnimation(first, "spin");
  loop.advance(0.5);
  // Same key at t = 0.5, so the first animation is replaced before it ends.
  layer->addAnimation(second, "spin");
  EXPECT_TRUE(recorder->stops.empty()) << "never told inside addAnimation";
  EXPECT_EQ(layer->animationForKey("spin"), second);
  // The replaced animation's stop is queued on the run loop and delivered only when the loop runs.
  loop.runUntilIdle();
  ASSERT_EQ(recorder->stops.size(), 1u);
  EXPECT_EQ(recorder->stops[0].animation, first.get());
  EXPECT_FALSE(recorder->stops[0].finished);
  // The second animation was added at 0.5 with a 1 s duration, so it ends at 1.5, reached by this
  // advance.
  loop.advance(1);
  ASSERT_EQ(recorder->stops.size(), 2u);
  EXPECT_EQ(recorder->stops[1].animation, second.get());
  EXPECT_TRUE(recorder->stops[1].finished);
  EXPECT_TRUE(layer->animationKeys().empty());
}

TEST_F(AnimationTest, ADelegateMayRestartItsAnimationUnderTheSameKeyWhenItStops) {
  auto recorder = std::make_shared<StopRecorder>();
  auto layer = CALayer::layer();
  int restarts = 0;
  recorder->onStop = [&](const std::shared_ptr<CAAnimation>&) {
    // restarts++ < 2 is true on the first two stops only, so two restarts make three animations
    // and three stops.
    if (restarts++ < 2) layer->addAnimation(spin(0.75, recorder), "waitingLoading");
  };
  layer->addAnimation(spin(0.75, recorder), "waitingLoading");
  loop.advance(0.375);
  // At 0.375 s, half of 0.75 s, the rotation is half of 2π.
  EXPECT_NEAR(std::get<double>(layer->presentationValueForKeyPath("transform.rotation.z")), std::numbers::pi, 1e-9);
  // The three 0.75 s runs need 2.25 s, well inside this 3 s step.
  loop.advance(3);
  ASSERT_EQ(recorder->stops.size(), 3u);
  for (const auto& stop : recorder->stops) EXPECT_TRUE(stop.finished);
  EXPECT_TRUE(layer->animationKeys().empty());
}

TEST_F(AnimationTest, AnAnimationKeptOnCompletionHoldsItsEndValueAndReportsOnlyOnce) {
  auto recorder = std::make_shared<StopRecorder>();
  auto layer = CALayer::layer();
  auto fade = CABasicAnimation::animationWithKeyPath("opacity");
  fade->setFromValue(1.0);
  fade->setToValue(0.2);
  fade->setDuration(1);
  // Kept on completion with fill forwards, so the end value stays on screen after the duration.
  fade->setRemovedOnCompletion(false);
  fade->setFillMode(kCAFillModeForwards);
  fade->setDelegate(recorder);
  layer->addAnimation(fade, "fade");
  // An animation added with no key does not appear in animationKeys.
  layer->addAnimation(CABasicAnimation::animationWithKeyPath("cornerRadius"), std::nullopt);
  EXPECT_EQ(layer->animationKeys(), std::vector<std::string>{"fade"});
  loop.advance(2);
  // The animation never writes its value into the model.
  EXPECT_EQ(layer->opacity(), 1);
  EXPECT_EQ(layer->presentationLayer()->opacity(), 0.2);
  EXPECT_EQ(layer->animationKeys(), std::vector<std::string>{"fade"});
  // The stop was already reported with YES at 1 s; removing the kept animation afterwards reports
  // nothing more.
  layer->removeAllAnimations();
  loop.runUntilIdle();
  ASSERT_EQ(recorder->stops.size(), 1u);
  EXPECT_TRUE(recorder->stops[0].finished);
  // With the animation gone the presentation falls back to the model value.
  EXPECT_EQ(layer->presentationLayer()->opacity(), 1);
}

TEST_F(AnimationTest, RemovingAnAnimationEarlyReportsNo) {
  auto recorder = std::make_shared<StopRecorder>();
  auto layer = CALayer::layer();
  layer->addAnimation(spin(1, recorder), "spin");
  // Removed before any time passed, so its single stop says NO; advancing 5 s adds no second stop.
  layer->removeAnimationForKey("spin");
  loop.advance(5);
  ASSERT_EQ(recorder->stops.size(), 1u);
  EXPECT_FALSE(recorder->stops[0].finished);
}

TEST_F(AnimationTest, AnAnimationOfALayerThatIsGoneStillEndsOnTimeForItsDelegate) {
  auto recorder = std::make_shared<StopRecorder>();
  auto layer = CALayer::layer();
  auto animation = spin(1, recorder);
  layer->addAnimation(animation, "spin");
  // The test keeps its own reference to the animation while the layer is released.
  layer.reset();
  loop.advance(1 - kTick);
  EXPECT_TRUE(recorder->stops.empty());
  loop.advance(kTick);
  ASSERT_EQ(recorder->stops.size(), 1u);
  EXPECT_EQ(recorder->stops[0].animation, animation.get());
  EXPECT_TRUE(recorder->stops[0].finished);
}

TEST_F(AnimationTest, ATransitionWithoutAKeyGoesUnderTheTransitionKey) {
  auto fade = CATransition::animation();
  // A transition added without a key is stored under kCATransition.
  view->layer()->addAnimation(fade, std::nullopt);
  EXPECT_EQ(view->layer()->animationKeys(), std::vector<std::string>{kCATransition});
  EXPECT_EQ(view->layer()->animationForKey(kCATransition), fade);
}

TEST_F(AnimationTest, ATransitionIsRecordedUnderItsKeyUntilItsDurationHasPassed) {
  auto transition = CATransition::animation();
  transition->setType(kCATransitionPush);
  transition->setSubtype(kCATransitionFromRight);
  transition->setDuration(0.5);
  transition->setTimingFunction(kCAMediaTimingFunctionDefault);
  // Adding the transition inside an animation block keeps the key given here.
  UIView::animateWithDuration(0.5, [&] { view->layer()->addAnimation(transition, "animation"); });
  EXPECT_EQ(view->layer()->animationForKey("animation"), transition);
  // The transition does not move the layer: presentation and model frames agree.
  EXPECT_EQ(view->layer()->presentationLayer()->frame(), view->frame());
  loop.advance(0.5 - kTick);
  EXPECT_EQ(view->layer()->animationForKey("animation"), transition);
  loop.advance(kTick);
  EXPECT_EQ(view->layer()->animationForKey("animation"), nullptr);
}

TEST_F(AnimationTest, TransactionsAreRecordedAndTheirValuesAreFinalAtOnce) {
  auto arrow = CALayer::layer();
  view->layer()->addSublayer(arrow);
  CATransaction::begin();
  CATransaction::setAnimationDuration(0.18);
  arrow->setTransform(CATransform3DMakeRotation(std::numbers::pi, 0, 0, 1));
  // The first transaction is recorded with its 0.18 s duration and actions enabled.
  CATransaction::commit();
  CATransaction::begin();
  CATransaction::setDisableActions(true);
  arrow->setHidden(true);
  CATransaction::commit();
  // The second transaction, with no duration set, is recorded as 0.25 with actions disabled.
  EXPECT_EQ(CATransaction::committedTransactions(), (std::vector<CATransactionRecord>{{0.18, false}, {0.25, true}}));
  // Transaction changes show in the presentation layer at once, without time passing.
  EXPECT_EQ(arrow->presentationLayer()->transform(), arrow->transform());
  EXPECT_TRUE(arrow->presentationLayer()->isHidden());
  EXPECT_EQ(arrow->superlayer(), view->layer());
}

}  // namespace
