/*
 * Tests WindowRedrawPolicy, which answers each frame whether the window must be drawn again. The
 * fixture plays the host: a frame posts frameTicked as loop work and drains the loop, and
 * redrawn() marks a frame as drawn. Quiet frames must never ask for a redraw. Input, a posted task
 * or a fired timer must ask for one redraw. A spinning indicator or a visible animating layer must
 * ask on every frame until it stops, is hidden or ends.
 */
#include "app/WindowRedrawPolicy.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/uikit/layers/CABasicAnimation.h"
#include "platform/uikit/views/UIActivityIndicatorView.h"
#include "platform/uikit/views/UIView.h"
#include "platform/uikit/views/UIWindow.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/ScreenWindow.h"

namespace {

class WindowRedrawPolicyTest : public PlatformTest {
 protected:
  // One frame as the host runs it: the frame task is work on the loop too.
  void frame() {
    // Posted rather than called directly, so the frame's own turn is loop work as it is under the
    // host; the WorkInTheFrameTurnItself case depends on this.
    RunLoop::main().post([this] { policy.frameTicked(); });
    RunLoop::main().runUntilIdle();
  }

  // Drawn once, then a quiet frame.
  void drawnAndQuiet() {
    // Clears the pending redraw before the quiet frame, so needsRedraw afterwards reflects only
    // what happened since.
    policy.redrawn();
    frame();
  }

  static void animateOpacity(const std::shared_ptr<UIView>& view, const std::optional<std::string>& key,
                             bool removedOnCompletion) {
    auto fade = CABasicAnimation::animationWithKeyPath("opacity");
    fade->setFromValue(0.0);
    fade->setToValue(1.0);
    fade->setDuration(0.5);
    // With false the ended animation stays on the layer, which the KeptAttachedOnceEnded case uses
    // to check that an attached but finished animation does not keep drawing.
    fade->setRemovedOnCompletion(removedOnCompletion);
    view->layer()->addAnimation(fade, key);
  }

  WindowRedrawPolicy policy;
};

TEST_F(WindowRedrawPolicyTest, TheFirstFrameDrawsAndQuietOnesNeverDo) {
  EXPECT_TRUE(policy.needsRedraw());
  drawnAndQuiet();
  // 240 quiet frames in a row, each checked, so a policy that drifts back to drawing after some
  // frames fails too.
  for (int k = 0; k < 240; ++k) {
    ASSERT_FALSE(policy.needsRedraw()) << "frame " << k;
    frame();
  }
}

struct Happening {
  const char* name;
  std::function<void(WindowRedrawPolicy&)> happen;
};

class WindowRedrawPolicyHappeningTest : public WindowRedrawPolicyTest,
                                        public ::testing::WithParamInterface<Happening> {};

TEST_P(WindowRedrawPolicyHappeningTest, DrawsAfterWhatMayChangeTheScreen) {
  auto window = makeKeyScreenWindow();
  // Drains the window's setup work first, so only the happening under test can cause the redraw.
  RunLoop::main().runUntilIdle();
  drawnAndQuiet();
  ASSERT_FALSE(policy.needsRedraw());
  GetParam().happen(policy);
  frame();
  EXPECT_TRUE(policy.needsRedraw());
  policy.redrawn();
  EXPECT_FALSE(policy.needsRedraw());
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowRedrawPolicyHappeningTest,
                         ::testing::Values(Happening{"Input",
                                                     [](WindowRedrawPolicy& policy) { policy.inputArrived(); }},
                                           Happening{"APostedTask",
                                                     [](WindowRedrawPolicy&) {
                                                       RunLoop::main().post([] {});
                                                       RunLoop::main().runUntilIdle();
                                                     }},
                                           Happening{"ATimer",
                                                     [](WindowRedrawPolicy&) {
                                                       // A detached timer due in 0.01 s; advancing the
                                                       // clock by the same amount fires it.
                                                       RunLoop::main().schedule(0.01, [] {}).detach();
                                                       RunLoop::main().advance(0.01);
                                                     }},
                                           Happening{"WorkInTheFrameTurnItself",
                                                     [](WindowRedrawPolicy&) {
                                                       // A task queued before the frame runs in the frame's turn.
                                                       RunLoop::main().post([] {});
                                                     }}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(WindowRedrawPolicyTest, DrawsEveryFrameWhileAWheelSpins) {
  auto window = makeKeyScreenWindow();
  auto wheel = make<UIActivityIndicatorView>(&UIActivityIndicatorView::initWithActivityIndicatorStyle,
                                             UIActivityIndicatorViewStyle::Gray);
  window->addSubview(wheel);
  RunLoop::main().runUntilIdle();
  drawnAndQuiet();
  // A stopped indicator is hidden and still, so it adds no redraw.
  ASSERT_FALSE(policy.needsRedraw()) << "a stopped wheel is hidden and still";
  wheel->startAnimating();
  for (int k = 0; k < 3; ++k) {
    drawnAndQuiet();
    EXPECT_TRUE(policy.needsRedraw()) << "frame " << k;
  }
  wheel->stopAnimating();
  drawnAndQuiet();
  EXPECT_FALSE(policy.needsRedraw());
}

struct Animation {
  const char* name;
  std::optional<std::string> key;
  bool removedOnCompletion;
};

class WindowRedrawPolicyAnimationTest : public WindowRedrawPolicyTest,
                                        public ::testing::WithParamInterface<Animation> {};

TEST_P(WindowRedrawPolicyAnimationTest, DrawsEveryFrameWhileAVisibleLayerAnimatesAndNotOnceItEnded) {
  auto window = makeKeyScreenWindow();
  auto view = make<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, 50, 50));
  window->addSubview(view);
  RunLoop::main().runUntilIdle();
  animateOpacity(view, GetParam().key, GetParam().removedOnCompletion);
  for (int k = 0; k < 3; ++k) {
    drawnAndQuiet();
    EXPECT_TRUE(policy.needsRedraw()) << "frame " << k;
  }
  view->setHidden(true);
  drawnAndQuiet();
  EXPECT_FALSE(policy.needsRedraw()) << "a hidden layer shows no animation";
  view->setHidden(false);
  // Advancing by the fade's 0.5 s duration ends it, after which frames are quiet again whether the
  // animation was removed or kept.
  RunLoop::main().advance(0.5);  // the animation ends
  drawnAndQuiet();
  EXPECT_FALSE(policy.needsRedraw());
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowRedrawPolicyAnimationTest,
                         ::testing::Values(Animation{"Keyed", std::string("fade"), true},
                                           Animation{"WithoutAKey", std::nullopt, true},
                                           Animation{"KeptAttachedOnceEnded", std::string("fade"), false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
