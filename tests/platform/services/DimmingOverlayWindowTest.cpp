/*
 * Checks DimmingOverlayWindow, a shared window at status-bar level that sits over an application
 * window made key in SetUp. addView shows the overlay with that one view as its only child, makes
 * the overlay key and remembers the previous key window. Once its last view leaves, by whatever
 * route, the overlay hides and gives the key back, unless the key has moved to another window
 * meanwhile. Other tests cover gesture recognizers on the overlay, views it does not hold, and
 * resetProcessState discarding the shared instance.
 */
#include "platform/services/DimmingOverlayWindow.h"

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/ProcessState.h"
#include "platform/uikit/drawing/UIColor.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/views/UITapGestureRecognizer.h"
#include "platform/uikit/views/UIView.h"
#include "platform/uikit/views/UIWindow.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/ScreenWindow.h"
#include "tests/support/UIDriver.h"

namespace {

// Builds a plain view through the two-step make helper with initWithFrame.
std::shared_ptr<UIView> makeView(const CGRect& frame) { return make<UIView>(&UIView::initWithFrame, frame); }

// An application window, key and visible, under the overlay.
class OverlayTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // The application window is key before any test touches the overlay, so the overlay has a key
    // window to remember and later hand back.
    appWindow = makeKeyScreenWindow();
  }

  std::shared_ptr<UIWindow> appWindow;
};

TEST_F(OverlayTest, IsOneHiddenDimmedScreenWideWindowAboveTheApplication) {
  auto overlay = DimmingOverlayWindow::sharedInstance();
  // Getting the same pointer each time shows there is one shared instance.
  EXPECT_EQ(overlay, DimmingOverlayWindow::sharedInstance());
  EXPECT_TRUE(overlay->isHidden());
  EXPECT_EQ(overlay->windowLevel(), UIWindowLevelStatusBar);
  // The default test screen is 320 by 568, and the overlay covers all of it.
  EXPECT_EQ(overlay->frame(), CGRectMake(0, 0, 320, 568));
  EXPECT_TRUE(UIColorEqual(overlay->backgroundColor(), UIColor::colorWithWhite(0, 0.5)));
  // Last in the window list means topmost.
  EXPECT_EQ(UIWindow::windows().back(), overlay);

  // A changed screen size shows up in the bounds the next time the shared instance is asked for.
  UIScreen::mainScreen().setBoundsForTesting(CGRectMake(0, 0, 414, 736));
  EXPECT_EQ(DimmingOverlayWindow::sharedInstance()->bounds(), CGRectMake(0, 0, 414, 736));
}

TEST_F(OverlayTest, AddingAViewShowsItAloneAndTakesTheKey) {
  auto overlay = DimmingOverlayWindow::sharedInstance();
  // These non-default settings show that addView turns interaction back on and sets alpha to 0.
  overlay->setUserInteractionEnabled(false);
  overlay->setAlpha(1);
  auto first = makeView(CGRectMake(0, 0, 10, 10));
  auto stray = makeView(CGRectMake(0, 0, 10, 10));
  overlay->addView(first);
  // A view added directly rather than through addView is cleared away by the next addView as well.
  overlay->addSubview(stray);
  auto second = makeView(CGRectMake(0, 0, 10, 10));
  overlay->addView(second);

  EXPECT_FALSE(overlay->isHidden());
  EXPECT_EQ(overlay->alpha(), 0);
  EXPECT_TRUE(overlay->isUserInteractionEnabled());
  EXPECT_TRUE(overlay->isKeyWindow());
  ASSERT_EQ(overlay->subviews().size(), 1u);
  EXPECT_EQ(overlay->subviews().front(), second);
  // The earlier view is taken off the overlay, not just covered.
  EXPECT_EQ(first->superview(), nullptr);
  // The window the key goes back to is the application's, not the overlay itself.
  EXPECT_EQ(overlay->previousKeyWindow(), appWindow);
}

struct RemovalCase {
  const char* name;
  // Each case detaches the view in a different way, and the overlay must notice every one of them.
  std::function<void(const std::shared_ptr<DimmingOverlayWindow>&, const std::shared_ptr<UIView>&)> remove;
};

class OverlayRemoval : public OverlayTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(OverlayRemoval, TheLastViewLeavingHidesItAndGivesTheKeyBack) {
  auto overlay = DimmingOverlayWindow::sharedInstance();
  auto view = makeView(CGRectMake(0, 0, 10, 10));
  overlay->addView(view);
  // The overlay is fully shown before the removal.
  overlay->setAlpha(1);
  GetParam().remove(overlay, view);
  EXPECT_TRUE(overlay->subviews().empty());
  EXPECT_TRUE(overlay->isHidden());
  EXPECT_TRUE(appWindow->isKeyWindow());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, OverlayRemoval,
    ::testing::Values(RemovalCase{"RemoveView", [](auto& overlay, auto& view) { overlay->removeView(view); }},
                      RemovalCase{"RemoveFromSuperview", [](auto&, auto& view) { view->removeFromSuperview(); }},
                      RemovalCase{"MovedElsewhere",
                                  [](auto&, auto& view) { makeView(CGRectMake(0, 0, 5, 5))->addSubview(view); }}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(OverlayTest, StaysWhileAViewIsLeftAndIgnoresViewsNotOnIt) {
  auto overlay = DimmingOverlayWindow::sharedInstance();
  auto view = makeView(CGRectMake(0, 0, 10, 10));
  auto other = makeView(CGRectMake(0, 0, 10, 10));
  overlay->addView(view);
  overlay->addSubview(other);
  auto elsewhere = makeView(CGRectMake(0, 0, 10, 10));
  appWindow->addSubview(elsewhere);

  // Removing a view that belongs to another window, or null, must leave that view where it is and
  // must not hide the overlay.
  overlay->removeView(elsewhere);
  overlay->removeView(nullptr);
  // The view added with addSubview is still on the overlay, so the overlay stays shown and key.
  overlay->removeView(view);
  EXPECT_EQ(elsewhere->superview(), appWindow);
  EXPECT_FALSE(overlay->isHidden());
  EXPECT_TRUE(overlay->isKeyWindow());
}

TEST_F(OverlayTest, LeavesTheKeyWhereItWentMeanwhile) {
  auto overlay = DimmingOverlayWindow::sharedInstance();
  auto view = makeView(CGRectMake(0, 0, 10, 10));
  overlay->addView(view);
  // A window made key after the overlay takes the key; hiding the overlay must not pull it back to
  // the application window.
  auto other = make<UIWindow>(&UIWindow::initWithFrame, CGRectMake(0, 0, 100, 100));
  other->makeKeyAndVisible();
  overlay->removeView(view);
  EXPECT_TRUE(overlay->isHidden());
  EXPECT_TRUE(other->isKeyWindow());
}

TEST_F(OverlayTest, RecognisersOnItSeeTapsOnItsViews) {
  auto overlay = DimmingOverlayWindow::sharedInstance();
  // The counter sits behind a shared pointer, so the copy captured in the action updates the same
  // integer.
  auto taps = std::make_shared<int>(0);
  auto target = alloc<NSObject>();
  auto recognizer = make<UITapGestureRecognizer>(
      &UITapGestureRecognizer::initWithTarget, target,
      UIGestureRecognizer::Action("tapped", [taps](const auto&, const auto&) { ++*taps; }));
  overlay->addGestureRecognizer(recognizer);
  ASSERT_EQ(overlay->gestureRecognizers().size(), 1u);
  // The view covers y 400 to 568 of the 320-by-568 screen, so the tap at y 500 lands on it and the
  // tap at y 100 lands on the bare overlay.
  overlay->addView(makeView(CGRectMake(0, 400, 320, 168)));
  overlay->setAlpha(1);

  UIDriver driver;
  ASSERT_TRUE(driver.tap(CGPointMake(100, 500)));  // on the view
  ASSERT_TRUE(driver.tap(CGPointMake(100, 100)));  // on the dimmed area
  EXPECT_EQ(*taps, 2);

  overlay->removeGestureRecognizer(recognizer);
  EXPECT_TRUE(overlay->gestureRecognizers().empty());
  // With the recognizer removed, a tap still reaches the overlay but no longer counts.
  ASSERT_TRUE(driver.tap(CGPointMake(100, 100)));
  EXPECT_EQ(*taps, 2);
}

TEST_F(OverlayTest, TheProcessResetMakesAFreshOne) {
  // A weak pointer shows whether the old instance was destroyed without itself keeping it alive.
  std::weak_ptr<DimmingOverlayWindow> before = DimmingOverlayWindow::sharedInstance();
  before.lock()->addView(makeView(CGRectMake(0, 0, 10, 10)));
  resetProcessState();
  EXPECT_TRUE(before.expired());
  // The new instance starts hidden even though the old one was showing a view.
  EXPECT_TRUE(DimmingOverlayWindow::sharedInstance()->isHidden());
}

}  // namespace
