/*
 * Tests VXNavigationController's back items and its bar. Each push gives the screen being covered
 * a new back bar button item. That item has an empty title, a clear tint and fixed white title
 * attributes, so the bar's back button is only the chevron. The second test pushes with animation
 * inside a key screen window and lets virtual time pass. It then checks the back button's width
 * and samples rendered pixels for the chevron and the empty space beside it.
 */
#include "toolkit/controllers/VXNavigationController.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/uikit/drawing/CairoHandle.h"
#include "platform/uikit/rendering/ViewRenderer.h"
#include "platform/uikit/views/UIWindow.h"
#include "tests/support/PixelProbe.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/ScreenWindow.h"
#include "tests/support/UIDriver.h"

namespace {

class VXNavigationControllerTest : public PlatformTest {
 protected:
  // A bare controller, standing in for one screen of the stack, whose navigation item carries the
  // given title.
  static std::shared_ptr<UIViewController> makeScreen(const std::optional<std::string>& title) {
    auto screen = make<UIViewController>(&UIViewController::init);
    screen->navigationItem()->setTitle(title);
    return screen;
  }
};

// Checks each property the controller puts on a new back item. Title attributes must exist for the
// normal and highlighted states and be absent for selected. An ASSERT here returns only from this
// helper, not from the calling test.
void expectEmptyBackItem(const std::shared_ptr<UIBarButtonItem>& item) {
  ASSERT_TRUE(item);
  EXPECT_EQ(item->title(), "");
  EXPECT_EQ(item->style(), UIBarButtonItemStyle::Bordered);
  EXPECT_FALSE(item->target());
  EXPECT_FALSE(item->action());
  EXPECT_TRUE(UIColorEqual(item->tintColor(), UIColor::clearColor()));
  for (UIControlState state : {UIControlStateNormal, UIControlStateHighlighted}) {
    auto attributes = item->titleTextAttributesForState(state);
    ASSERT_TRUE(attributes) << state;
    EXPECT_EQ(attributes->textShadowOffset, (UIOffset{0, 0}));
    EXPECT_TRUE(UIFontEqual(attributes->font, UIFont::systemFontOfSize(14)));
    EXPECT_TRUE(UIColorEqual(attributes->textColor, UIColor::whiteColor()));
    EXPECT_TRUE(UIColorEqual(attributes->textShadowColor, UIColor::whiteColor()));
  }
  EXPECT_FALSE(item->titleTextAttributesForState(UIControlStateSelected));
}

// The root gets no back item at init; each push sets one on the covered screen. After popping back
// to home and pushing again, home holds a different item object. page, never covered, has none.
TEST_F(VXNavigationControllerTest, EveryPushGivesTheCoveredScreenANewEmptyBackItem) {
  auto home = makeScreen("Home");
  auto results = makeScreen("Results");
  auto page = makeScreen("Page");
  auto navigation = make<VXNavigationController>(&VXNavigationController::initWithRootViewController, home);
  EXPECT_FALSE(home->navigationItem()->backBarButtonItem()) << "pushing onto an empty stack sets none";
  navigation->pushViewController(results, false);
  auto first = home->navigationItem()->backBarButtonItem();
  expectEmptyBackItem(first);
  navigation->pushViewController(page, false);
  expectEmptyBackItem(results->navigationItem()->backBarButtonItem());
  EXPECT_EQ(home->navigationItem()->backBarButtonItem(), first) << "kept by the covered screen";
  // Two pops leave home alone, so the next push covers home again.
  navigation->popViewControllerAnimated(false);
  navigation->popViewControllerAnimated(false);
  navigation->pushViewController(results, false);
  EXPECT_NE(home->navigationItem()->backBarButtonItem(), first) << "a new item for every push";
  EXPECT_FALSE(page->navigationItem()->backBarButtonItem());
}

TEST_F(VXNavigationControllerTest, TheBarShowsTheChevronAloneInItsTint) {
  auto navigation =
      make<VXNavigationController>(&VXNavigationController::initWithRootViewController, makeScreen("Home"));
  auto window = makeKeyScreenWindow();
  window->setBackgroundColor(UIColor::whiteColor());
  window->addSubview(navigation->view());
  UIDriver driver;
  // Settles the initial state before the animated push.
  driver.runPendingWork();
  navigation->pushViewController(makeScreen("Results"), true);
  // Moves the virtual clock 0.35 s so the animated push has run its course before the bar is read.
  driver.advance(0.35);
  const auto& back = navigation->navigationBar()->backButton();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->title(), "");
  // A button exactly the chevron's width leaves no room for a title.
  EXPECT_EQ(back->frame().size.width, UINavigationBackButton::kChevronWidth) << "no room for text";

  std::string path = ::testing::TempDir() + "vx-navigation-back.png";
  // The PNG in the temp directory must be written. The checks read a separate surface from
  // ViewRenderer at scale 1, so sample coordinates are screen points.
  ASSERT_TRUE(driver.renderPNG(path, 1));
  CairoSurfacePtr screen = ViewRenderer::renderToSurface(window, 1);
  ASSERT_TRUE(screen);
  const Pixel tint{0, 122, 255, 255};
  // The chevron's point and its two arms, in the bar's blue.
  EXPECT_TRUE(hasColor(screen.get(), 11, 42, tint, 40));
  EXPECT_TRUE(hasColor(screen.get(), 17, 35, tint, 60));
  EXPECT_TRUE(hasColor(screen.get(), 17, 49, tint, 60));
  // Nothing drawn beside it where a title would be.
  for (int x = 24; x < 120; x += 2) {
    for (int y = 30; y < 56; y += 2) {
      Pixel p = pixelAt(screen.get(), x, y);
      // Samples every other pixel in a 96 by 26 band. Red plus green above 400 means near white;
      // the tint's red plus green is 122, so any chevron or title ink fails.
      ASSERT_GT(p.red + p.green, 400) << "ink at (" << x << ", " << y << ")";
    }
  }
  EXPECT_TRUE(hasColor(screen.get(), 160, 10, kWhite)) << "the status bar area shows the screen below";
}

}  // namespace
