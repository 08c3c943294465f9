/*
 * Checks the status overlay window that shows a status or error box over the application. The
 * fixture builds a white key window with two tappable views that share one tap counter. UIDriver
 * taps screen points and advances a clock, so the tests can see whether touches get through, when
 * an error hides itself, how a new show replaces the old one, where the window sits, and what is
 * drawn. Each show and dismiss is also logged, and resetProcessState drops both the shared overlay
 * and that log.
 */
#include "platform/services/StatusOverlay.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/drawing/UIColor.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/rendering/ViewRenderer.h"
#include "platform/uikit/views/UITapGestureRecognizer.h"
#include "platform/uikit/views/UIView.h"
#include "platform/uikit/views/UIWindow.h"
#include "tests/support/PixelProbe.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/ScreenWindow.h"
#include "tests/support/UIDriver.h"

namespace {

using Kind = StatusOverlay::Call::Kind;

// The application's window, white, with a tappable "button" across its top
// (under where the navigation bar would be) and one in the middle.
class StatusOverlayTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    appWindow = makeKeyScreenWindow();
    appWindow->setBackgroundColor(UIColor::colorWithWhite(1, 1));
    // A full-width view from 20 to 64 points down, which the tap at y 42 lands on.
    addButton(CGRectMake(0, 20, 320, 44));
    // A view from x 110 to 210 and y 400 to 444, hit by the taps at y 422. The tap at y 284 hits
    // neither view.
    addButton(CGRectMake(110, 400, 100, 44));
  }

  void addButton(const CGRect& frame) {
    auto button = make<UIView>(&UIView::initWithFrame, frame);
    button->setBackgroundColor(UIColor::colorWithRed(0.2, 0.4, 0.9, 1));
    auto recognizer = make<UITapGestureRecognizer>(
        &UITapGestureRecognizer::initWithTarget, target,
        UIGestureRecognizer::Action("tapped", [taps = taps](const auto&, const auto&) { ++*taps; }));
    button->addGestureRecognizer(recognizer);
    appWindow->addSubview(button);
  }

  std::shared_ptr<UIWindow> appWindow;
  std::shared_ptr<NSObject> target = alloc<NSObject>();
  std::shared_ptr<int> taps = std::make_shared<int>(0);
  UIDriver driver;
};

struct TouchCase {
  const char* name;
  // Fits both showWithStatus and showErrorWithStatus, so one table drives both kinds.
  void (*show)(const std::optional<std::string>&, StatusOverlayMaskType);
  StatusOverlayMaskType mask;
  bool blocks;
};

TEST_F(StatusOverlayTest, TheBlackMaskTakesEveryTouchAndNoMaskLetsThemThrough) {
  const TouchCase cases[] = {
      {"status over the black mask", &StatusOverlay::showWithStatus, StatusOverlayMaskType::Black, true},
      {"status without a mask", &StatusOverlay::showWithStatus, StatusOverlayMaskType::None, false},
      {"error over the black mask", &StatusOverlay::showErrorWithStatus, StatusOverlayMaskType::Black, true},
      {"error without a mask", &StatusOverlay::showErrorWithStatus, StatusOverlayMaskType::None, false},
  };
  for (const TouchCase& c : cases) {
    SCOPED_TRACE(c.name);
    *taps = 0;
    c.show("正在加载", c.mask);
    EXPECT_EQ(StatusOverlay::sharedInstance()->blocksTouches(), c.blocks);
    driver.tap(CGPointMake(160, 42));   // the bar under the status bar's level
    driver.tap(CGPointMake(160, 422));  // the button in the middle
    driver.tap(CGPointMake(160, 284));  // the box itself
    // Without a mask, the two view taps get through and the box tap hits no view, giving 2. The
    // black mask swallows all three taps, giving 0.
    EXPECT_EQ(*taps, c.blocks ? 0 : 2);
    // The overlay takes touches without ever becoming the key window.
    EXPECT_FALSE(StatusOverlay::sharedInstance()->isKeyWindow());

    StatusOverlay::dismiss();
    driver.tap(CGPointMake(160, 422));
    // After dismiss, the middle tap reaches its view again: 0 + 1, or 2 + 1.
    EXPECT_EQ(*taps, c.blocks ? 1 : 3);
  }
}

TEST_F(StatusOverlayTest, AnErrorHidesItselfAfterOneAndAHalfSecondsAndNotBefore) {
  for (auto mask : {StatusOverlayMaskType::None, StatusOverlayMaskType::Black}) {
    StatusOverlay::showErrorWithStatus("网络异常", mask);
    // At 1.499 seconds the error is still up. The next 0.001 seconds bring it to 1.5, and it must
    // then be gone, with or without a mask.
    driver.advance(1.499);
    EXPECT_TRUE(StatusOverlay::isVisible());
    EXPECT_EQ(StatusOverlay::sharedInstance()->kind(), StatusOverlayKind::Error);
    driver.advance(0.001);
    EXPECT_FALSE(StatusOverlay::isVisible());
  }
}

TEST_F(StatusOverlayTest, AShowReplacesWhatIsShownAndCancelsAPendingSelfHide) {
  StatusOverlay::showErrorWithStatus("网络异常", StatusOverlayMaskType::None);
  driver.advance(1);
  // A status shown one second into an error replaces it. Ten seconds later it is still up, so the
  // error's pending hide was cancelled.
  StatusOverlay::showWithStatus("正在加载", StatusOverlayMaskType::Black);
  driver.advance(10);
  auto overlay = StatusOverlay::sharedInstance();
  EXPECT_TRUE(StatusOverlay::isVisible());
  EXPECT_EQ(overlay->kind(), StatusOverlayKind::Status);
  EXPECT_EQ(overlay->text(), "正在加载");
  EXPECT_EQ(overlay->maskType(), StatusOverlayMaskType::Black);

  // A second error restarts the count from its own show.
  StatusOverlay::showErrorWithStatus("a", StatusOverlayMaskType::None);
  driver.advance(1);
  StatusOverlay::showErrorWithStatus("b", StatusOverlayMaskType::None);
  // The hide for a would have come 1.5 seconds after a's show, half a second ago. b is still up
  // and goes 1.5 seconds after its own show.
  driver.advance(1);
  EXPECT_TRUE(StatusOverlay::isVisible());
  EXPECT_EQ(overlay->text(), "b");
  driver.advance(0.5);
  EXPECT_FALSE(StatusOverlay::isVisible());

  // dismiss hides at once, and a later error's hide is its own.
  StatusOverlay::showErrorWithStatus("c", StatusOverlayMaskType::None);
  StatusOverlay::dismiss();
  EXPECT_FALSE(StatusOverlay::isVisible());
  StatusOverlay::dismiss();  // nothing shown: still recorded, nothing breaks

  // Each dismiss is logged with no text and the None mask, even when nothing was shown.
  const std::vector<StatusOverlay::Call> expected = {
      {Kind::ShowError, "网络异常", StatusOverlayMaskType::None},
      {Kind::ShowStatus, "正在加载", StatusOverlayMaskType::Black},
      {Kind::ShowError, "a", StatusOverlayMaskType::None},
      {Kind::ShowError, "b", StatusOverlayMaskType::None},
      {Kind::ShowError, "c", StatusOverlayMaskType::None},
      {Kind::Dismiss, std::nullopt, StatusOverlayMaskType::None},
      {Kind::Dismiss, std::nullopt, StatusOverlayMaskType::None},
  };
  EXPECT_EQ(StatusOverlay::calls(), expected);
}

TEST_F(StatusOverlayTest, LiesAboveTheApplicationAtTheStatusBarsLevelAndGoesWithTheReset) {
  // Asking before any show works without an overlay having been made.
  EXPECT_FALSE(StatusOverlay::isVisible());  // never made
  StatusOverlay::showWithStatus(std::nullopt, StatusOverlayMaskType::None);
  auto overlay = StatusOverlay::sharedInstance();
  EXPECT_EQ(overlay->windowLevel(), UIWindowLevelStatusBar);
  // The overlay is last in the window list, and the application window stays key.
  EXPECT_EQ(UIWindow::windows().back(), overlay);
  EXPECT_TRUE(appWindow->isKeyWindow());

  // Once the test drops its own reference, the reset must destroy the overlay and clear the log.
  std::weak_ptr<StatusOverlay> before = overlay;
  overlay.reset();
  resetProcessState();
  EXPECT_TRUE(before.expired());
  EXPECT_TRUE(StatusOverlay::calls().empty());
  EXPECT_FALSE(StatusOverlay::isVisible());
}

// The pictures: a dark rounded box in the middle; the black mask dims the
// white window to mid grey, no mask leaves it white.
TEST_F(StatusOverlayTest, DrawsADarkBoxOverTheScreenWithTheMaskDimmingIt) {
  struct PictureCase {
    const char* file;
    bool error;
    StatusOverlayMaskType mask;
    Pixel corner;
  };
  // The black mask dims white to grey 128 at a point left of the box, while no mask leaves it
  // white. Inside the box, red stays under 60 either way.
  const PictureCase cases[] = {
      {"status-overlay-status-mask.png", false, StatusOverlayMaskType::Black, {128, 128, 128, 255}},
      {"status-overlay-error.png", true, StatusOverlayMaskType::None, kWhite},
  };
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.file);
    if (c.error) {
      StatusOverlay::showErrorWithStatus("网络异常", c.mask);
    } else {
      StatusOverlay::showWithStatus("正在加载", c.mask);
    }
    // Lets queued work run so the overlay is in place before the screen is drawn.
    driver.runPendingWork();
    auto screen = ViewRenderer::renderScreen(1);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(hasColor(screen.get(), 5, 300, c.corner));
    Pixel middle = pixelAt(screen.get(), 114, 284);  // inside the box, left of the text
    EXPECT_LT(middle.red, 60);
    // The picture is written only when the render-directory environment variable is set.
    if (const char* out = std::getenv("VEXLO_RENDER_DIR"))
      ViewRenderer::writePNG(screen.get(), std::string(out) + "/" + c.file);
    // Dismissed so the next case starts with nothing shown.
    StatusOverlay::dismiss();
  }
}

}  // namespace
