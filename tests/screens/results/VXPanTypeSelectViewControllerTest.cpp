/*
 * Tests the pan-type strip controller on its own in the key window of a 320-point-wide screen,
 * checking its items, its selection and its delegate calls. The fixture makes the strip and hands
 * it a recording delegate. It then adds the strip's view to the window and runs pending work, so
 * items are laid out before any test looks. Tests reach the cells through the main view's
 * collection view and move it with the driver. They check the white item with a probe that the
 * result-switch tests also use. A centred offset is 60k + 30 - 160 clamped to 0..280, where 280 is
 * the 600-point content width less the 320-point strip.
 */
#include "screens/results/VXPanTypeSelectViewController.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/rendering/ViewRenderer.h"
#include "platform/uikit/text/UIFont.h"
#include "platform/uikit/views/UILabel.h"
#include "platform/uikit/views/UIWindow.h"
#include "screens/results/VXPanTypeSelectCell.h"
#include "tests/support/PanTypeStripProbe.h"
#include "tests/support/PixelProbe.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/ScreenWindow.h"
#include "tests/support/UIDriver.h"

namespace {

// Records every index the strip reports, in arrival order and with repeats, so a test can tell a
// tap on the already selected item from no call at all.
class RecordingDelegate : public VXPanTypeSelectViewControllerDelegate {
 public:
  void panTypeSelectViewControllerDidSelected(std::int64_t index) override { selected.push_back(index); }
  std::vector<std::int64_t> selected;
};

// The strip alone in the key window of a 320-point-wide screen.
class VXPanTypeSelectViewControllerTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // Bounds are set before the strip is made so everything created afterwards sees a 320 by 568
    // screen.
    UIScreen::mainScreen().setBoundsForTesting(CGRectMake(0, 0, 320, 568));
    strip = make<VXPanTypeSelectViewController>(&VXPanTypeSelectViewController::init);
    strip->setDelegate(delegate);
    window = makeKeyScreenWindow();
    window->addSubview(strip->view());
    // Running pending work here lets the strip lay out its cells and apply its first selection
    // before any assertion.
    driver.runPendingWork();
  }

  const std::shared_ptr<UICollectionView>& items() { return strip->mainView()->panTypeCollectView(); }

  std::shared_ptr<VXPanTypeSelectCell> shownItem(std::int64_t index) {
    return std::dynamic_pointer_cast<VXPanTypeSelectCell>(
        items()->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(index, 0)));
  }

  ::testing::AssertionResult onlyWhite(std::int64_t selected) { return onlyItemWhite(items(), selected); }

  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
  std::shared_ptr<VXPanTypeSelectViewController> strip;
  std::shared_ptr<UIWindow> window;
  UIDriver driver;
};

TEST_F(VXPanTypeSelectViewControllerTest, TheStripShowsTheTenTypeNamesInOrderAsBlackItems) {
  EXPECT_EQ(strip->view(), strip->mainView());
  EXPECT_EQ(strip->view()->frame(), CGRectMake(0, 64, 320, 40));
  const std::vector<std::string> names = {"百度网盘", "360网盘",  "华为网盘", "新浪共享", "115网盘",
                                          "迅雷快传", "旋风分享", "金山快盘", "腾讯微云", "搜云论坛"};
  std::vector<std::string> shown;
  // Two offsets cover all ten items: 0 shows items 0 to 5 and 280 shows items 4 to 9. A title is
  // appended only when its index is past those already collected, so items 4 and 5, seen in both
  // passes, are not added twice.
  for (CGFloat offset : {0.0, 280.0}) {
    items()->setContentOffset(CGPointMake(offset, 0));
    driver.runPendingWork();
    for (const auto& cell : items()->visibleCells()) {
      auto item = std::dynamic_pointer_cast<VXPanTypeSelectCell>(cell);
      ASSERT_TRUE(item);
      // The index comes from the cell's centre rather than from its place in visibleCells.
      auto index = items()->indexPathForItemAtPoint(cell->center())->item();
      if (index >= static_cast<std::int64_t>(shown.size())) shown.push_back(item->titleLabel()->text().value_or(""));
      // Item k sits at x = 60k with a fixed 60 by 40 size; item 9 at 540 ends at 600, the content
      // width checked below.
      EXPECT_EQ(cell->frame(), CGRectMake(60.0 * index, 0, 60, 40));
      EXPECT_EQ(item->titleLabel()->superview(), cell) << "on the cell, above its content view";
      EXPECT_EQ(item->titleLabel()->frame(), CGRectMake(0, 0, 60, 40));
      EXPECT_EQ(item->titleLabel()->font()->pointSize(), 12);
      EXPECT_EQ(item->titleLabel()->textAlignment(), NSTextAlignment::Center);
    }
  }
  EXPECT_EQ(shown, names);
  EXPECT_EQ(items()->contentSize().width, 600);
  EXPECT_FALSE(items()->showsHorizontalScrollIndicator());

  // Black between the centred titles.
  auto picture = ViewRenderer::renderToSurface(strip->view(), 1);
  ASSERT_TRUE(picture);
  // Scale 1 keeps probe coordinates in points; (2,2) and (317,37) lie in corners outside any
  // centred 12-point title.
  EXPECT_TRUE(hasColor(picture.get(), 2, 2, kBlack));
  EXPECT_TRUE(hasColor(picture.get(), 317, 37, kBlack));
}

TEST_F(VXPanTypeSelectViewControllerTest, TheFirstItemIsSelectedWhenTheStripIsMade) {
  EXPECT_EQ(strip->selectedIndex(), 0);
  EXPECT_TRUE(onlyWhite(0));
}

// setSelectIndex from outside: the item moves to the middle (as far as the
// ends allow), turns white alone, and the delegate hears nothing.
TEST_F(VXPanTypeSelectViewControllerTest, SelectingFromOutsideCentresAndRedrawsWithoutTellingTheDelegate) {
  struct Case {
    std::int64_t index;
    CGFloat offset;
  };
  // Each offset is 60k - 130 clamped to 0..280: 5 gives 170, 3 gives 50, 9 gives 410 and so 280, 7
  // gives 290 and so 280, and 1 gives -70 and so 0.
  for (const Case& step : {Case{5, 170}, Case{3, 50}, Case{9, 280}, Case{7, 280}, Case{1, 0}, Case{0, 0}}) {
    SCOPED_TRACE(step.index);
    strip->setSelectIndex(step.index);
    driver.runPendingWork();
    EXPECT_EQ(strip->selectedIndex(), step.index);
    EXPECT_TRUE(onlyWhite(step.index)) << "at once, while the strip moves";
    // Advancing one unit lets the animated scroll end before the offset is read.
    driver.advance(1);
    EXPECT_DOUBLE_EQ(items()->contentOffset().x, step.offset);
    EXPECT_TRUE(onlyWhite(step.index));
  }
  EXPECT_TRUE(delegate->selected.empty());
}

TEST_F(VXPanTypeSelectViewControllerTest, ATapSelectsCentresAndTellsTheDelegateEachTime) {
  // Item 4 centres at 60 * 4 - 130 = 110, and the scroll is still animating right after the tap.
  ASSERT_TRUE(driver.tapItem(items(), NSIndexPath::indexPathForItem(4, 0)));
  EXPECT_EQ(strip->selectedIndex(), 4);
  EXPECT_TRUE(onlyWhite(4));
  EXPECT_TRUE(items()->isScrollAnimating()) << "animated";
  driver.advance(1);
  EXPECT_DOUBLE_EQ(items()->contentOffset().x, 110);

  // A tap on the item already selected still reaches the delegate, hence 4, 4, 2. Item 2 gives
  // -10, clamped to 0.
  ASSERT_TRUE(driver.tapItem(items(), NSIndexPath::indexPathForItem(4, 0)));
  ASSERT_TRUE(driver.tapItem(items(), NSIndexPath::indexPathForItem(2, 0)));
  driver.advance(1);
  EXPECT_EQ(delegate->selected, (std::vector<std::int64_t>{4, 4, 2}));
  EXPECT_TRUE(onlyWhite(2));
  EXPECT_DOUBLE_EQ(items()->contentOffset().x, 0);
}

TEST_F(VXPanTypeSelectViewControllerTest, TheStripDoesNotKeepItsDelegate) {
  // The delegate expires once the fixture's pointer goes, so the strip holds no owning reference
  // to it. A later tap must still select without a delegate.
  std::weak_ptr<RecordingDelegate> listener = delegate;
  delegate.reset();
  EXPECT_TRUE(listener.expired());
  EXPECT_TRUE(driver.tapItem(items(), NSIndexPath::indexPathForItem(1, 0))) << "a tap without a delegate";
  EXPECT_EQ(strip->selectedIndex(), 1);
}

}  // namespace
