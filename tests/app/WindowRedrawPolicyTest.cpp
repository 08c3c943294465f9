#include "app/WindowRedrawPolicy.h"

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/uikit/layers/CABasicAnimation.h"
#include "platform/uikit/views/UIWindow.h"
#include "tests/support/ScreenWindow.h"
#include "tests/support/UIKitTest.h"

namespace {

class WindowRedrawPolicyTest : public UIKitTest {
 protected:
  // One frame as the host runs it: the frame task is work on the loop too.
  void frame() {
    RunLoop::main().post([this] { policy.frameTicked(); });
    RunLoop::main().runUntilIdle();
  }

  // Drawn once, then a quiet frame.
  void drawnAndQuiet() {
    policy.redrawn();
    frame();
  }

  static void animateOpacity(const std::shared_ptr<UIView>& view) {
    auto fade = CABasicAnimation::animationWithKeyPath("opacity");
    fade->setFromValue(0.0);
    fade->setToValue(1.0);
    fade->setDuration(0.5);
    view->layer()->addAnimation(fade, std::string("fade"));
  }

  WindowRedrawPolicy policy;
};

TEST_F(WindowRedrawPolicyTest, TheFirstFrameDrawsAndAQuietOneDoesNot) {
  EXPECT_TRUE(policy.needsRedraw());
  drawnAndQuiet();
  EXPECT_FALSE(policy.needsRedraw());
  frame();
  EXPECT_FALSE(policy.needsRedraw());
}

struct Happening {
  const char* name;
  std::function<void(WindowRedrawPolicy&)> happen;
};

class WindowRedrawPolicyHappeningTest : public WindowRedrawPolicyTest,
                                        public ::testing::WithParamInterface<Happening> {};

TEST_P(WindowRedrawPolicyHappeningTest, DrawsAfterWhatMayChangeTheScreen) {
  auto window = makeKeyScreenWindow();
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
                                                       RunLoop::main().schedule(0.01, [] {});
                                                       RunLoop::main().advance(0.01);
                                                     }},
                                           Happening{"WorkInTheFrameTurnItself",
                                                     [](WindowRedrawPolicy&) {
                                                       // A task queued before the frame runs in the frame's turn.
                                                       RunLoop::main().post([] {});
                                                     }},
                                           Happening{"ASteadyFrameAfterASecondOfQuiet",
                                                     [](WindowRedrawPolicy& policy) {
                                                       for (std::uint64_t k = 2; k < WindowRedrawPolicy::kSteadyFrames;
                                                            ++k) {
                                                         RunLoop::main().post([&policy] { policy.frameTicked(); });
                                                         RunLoop::main().runUntilIdle();
                                                         ASSERT_FALSE(policy.needsRedraw()) << "frame " << k;
                                                       }
                                                     }}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(WindowRedrawPolicyTest, DrawsEveryFrameWhileAVisibleLayerAnimates) {
  auto window = makeKeyScreenWindow();
  auto view = alloc<UIView>();
  view->initWithFrame(CGRectMake(0, 0, 50, 50));
  window->addSubview(view);
  RunLoop::main().runUntilIdle();
  animateOpacity(view);
  for (int k = 0; k < 3; ++k) {
    drawnAndQuiet();
    EXPECT_TRUE(policy.needsRedraw()) << "frame " << k;
  }
  view->setHidden(true);
  drawnAndQuiet();
  EXPECT_FALSE(policy.needsRedraw()) << "a hidden layer shows no animation";
  view->setHidden(false);
  RunLoop::main().advance(0.5);  // the animation ends and is removed
  drawnAndQuiet();
  EXPECT_FALSE(policy.needsRedraw());
}

}  // namespace
