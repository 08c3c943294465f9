/*
 * Tests the result-switch screen, which lays the type strip over a horizontal pager of result
 * pages. Pages are made on demand, one per type, and kept in a cache keyed by type. The fixture
 * puts a navigation controller in a 320 by 568 key window, and a loopback endpoint answers the
 * pages' searches. Tests select types by flicking the pager or tapping the strip. They then check
 * which item is white, where the strip rests, which pages the cache holds and when the screen and
 * its pages are released. push and settle each advance the driver one unit, so animations end
 * before assertions.
 */
#include "screens/results/VXResultSwitchViewController.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/controllers/UINavigationBar.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/rendering/ViewRenderer.h"
#include "platform/uikit/views/UIApplication.h"
#include "platform/uikit/views/UILabel.h"
#include "platform/uikit/views/UIView.h"
#include "platform/uikit/views/UIWindow.h"
#include "screens/results/VXPanTypeSelectCell.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/LocalSampleEndpoint.h"
#include "tests/support/PanTypeStripProbe.h"
#include "tests/support/PixelProbe.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/ScreenWindow.h"
#include "tests/support/UIDriver.h"
#include "toolkit/controllers/VXNavigationController.h"

namespace {

// Each pager page is one screen wide, so page k rests at offset 320k.
constexpr CGFloat kScreenWidth = 320;
constexpr CGFloat kScreenHeight = 568;

// Where the strip rests with item k in its middle, as far as its ends allow.
constexpr CGFloat kCentredOffsets[] = {0, 0, 0, 50, 110, 170, 230, 280, 280, 280};

// A navigation controller in the key window with a home screen at its root,
// and the search endpoint on loopback, so the pages' own work stays local.
class VXResultSwitchViewControllerTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    UIScreen::mainScreen().setBoundsForTesting(CGRectMake(0, 0, kScreenWidth, kScreenHeight));
    auto home = make<UIViewController>(&UIViewController::init);
    // The plain root screen gives the pushed screen a back button and somewhere to return to.
    navigation = make<VXNavigationController>(&VXNavigationController::initWithRootViewController, home);
    window = makeKeyScreenWindow(navigation);
    driver.runPendingWork();
  }

  // As the home page does: made, given the keyword and source 0, pushed
  // animated; returns once the push has ended.
  std::shared_ptr<VXResultSwitchViewController> push(const std::string& keyWord = "教程") {
    // The view loads inside init, so the later setters act on a screen whose strip and pager
    // already exist.
    auto screen = make<VXResultSwitchViewController>(&VXResultSwitchViewController::init);
    screen->setKeyWord(keyWord);
    screen->setSouceType(0);
    navigation->pushViewController(screen, true);
    // Advancing one unit returns only after the animated push and the first display have run, so
    // page 0 and the first selection exist.
    driver.advance(1);
    return screen;
  }

  // Lets every scroll animation and settle end.
  void settle() { driver.advance(1); }

  static const std::shared_ptr<UICollectionView>& strip(const std::shared_ptr<VXResultSwitchViewController>& screen) {
    // The collection view sits two levels below the strip controller, inside the controller's main
    // view.
    return screen->panTypeCollectVC()->mainView()->panTypeCollectView();
  }

  // Only `selected` white among the items the strip shows.
  static ::testing::AssertionResult onlySelected(const std::shared_ptr<VXResultSwitchViewController>& screen,
                                                 std::int64_t selected) {
    return onlyItemWhite(strip(screen), selected);
  }

  // Collects the cache's keys in its own iteration order, which the expectations compare as
  // ascending lists.
  static std::vector<std::uint64_t> madePages(const std::shared_ptr<VXResultSwitchViewController>& screen) {
    std::vector<std::uint64_t> made;
    for (const auto& [index, page] : screen->vcCache()) made.push_back(index);
    return made;
  }

  bool tapItem(const std::shared_ptr<VXResultSwitchViewController>& screen, std::int64_t index) {
    // Taps through the driver so the strip's own selection path runs as it would for a finger.
    return driver.tapItem(strip(screen), NSIndexPath::indexPathForItem(index, 0));
  }

  // A flick from right to left across the middle of the page.
  bool swipeToNextPage() { return driver.swipe(CGPointMake(300, 300), CGPointMake(-200, 0)); }
  // This flick starts at x 20 and moves 200 to the right. Both flicks run at y 300, below the
  // strip's 64 to 104, so they land on the pager and not the strip.
  bool swipeToPreviousPage() { return driver.swipe(CGPointMake(20, 300), CGPointMake(200, 0)); }

  // As a member it is constructed before SetUp, so the endpoint is up before any page starts a
  // search.
  LocalSampleEndpoint endpoint;
  std::shared_ptr<VXNavigationController> navigation;
  std::shared_ptr<UIWindow> window;
  UIDriver driver;
};

TEST_F(VXResultSwitchViewControllerTest, MakingTheScreenLoadsItsViewWithTheStripAboveThePagerAndMakesNoPage) {
  auto screen = make<VXResultSwitchViewController>(&VXResultSwitchViewController::init);
  ASSERT_TRUE(screen->isViewLoaded());
  const auto& subviews = screen->view()->subviews();
  ASSERT_EQ(subviews.size(), 2u);
  // The pager comes first and the strip second, so the strip draws over the pager's top.
  EXPECT_EQ(subviews[0], screen->switchBackgroundView());
  EXPECT_EQ(subviews[1], screen->panTypeCollectVC()->view()) << "the strip lies above the pager";
  EXPECT_EQ(screen->panTypeCollectVC()->view()->frame(), CGRectMake(0, 64, kScreenWidth, 40));
  EXPECT_EQ(strip(screen)->frame(), CGRectMake(0, 0, kScreenWidth, 40));
  EXPECT_EQ(screen->switchBackgroundView()->frame(), CGRectMake(0, 0, kScreenWidth, kScreenHeight));
  // The strip controller only lends its view and is not a child, so appearance calls do not reach
  // it through the screen.
  EXPECT_TRUE(screen->childViewControllers().empty()) << "the strip's controller is no child";
  EXPECT_EQ(screen->edgesForExtendedLayout(), UIRectEdgeTop);
  EXPECT_TRUE(madePages(screen).empty());
}

TEST_F(VXResultSwitchViewControllerTest, TheTitleIsTheKeywordExactlyAsTyped) {
  // The empty keyword and the padded one show that the title is neither trimmed nor replaced.
  for (const std::string keyWord : {"网盘 教程", "", "  a&b=c  ", "Photoshop CS6"}) {
    SCOPED_TRACE(keyWord);
    auto screen = push(keyWord);
    EXPECT_EQ(screen->navigationItem()->title(), keyWord);
    EXPECT_EQ(driver.navigationBar()->titleLabel()->text(), keyWord);
    // Popping without animation and settling leaves only the home screen before the next case.
    navigation->popViewControllerAnimated(false);
    settle();
  }
}

TEST_F(VXResultSwitchViewControllerTest, OnFirstDisplayTypeZeroIsSelectedAndOnlyItsPageIsMade) {
  auto screen = push();
  EXPECT_TRUE(onlySelected(screen, 0));
  EXPECT_EQ(screen->panTypeCollectVC()->selectedIndex(), 0);
  EXPECT_EQ(screen->showingIndex(), 0);
  // Only page 0 is in the cache: no neighbouring page is made ahead of time.
  ASSERT_EQ(madePages(screen), std::vector<std::uint64_t>{0});
  const auto& page = screen->vcCache().at(0);
  EXPECT_TRUE(page->isViewLoaded());
  EXPECT_EQ(page->keyWord(), "教程");
  EXPECT_EQ(page->souceType(), 0);
  EXPECT_EQ(page->panType(), 0u);
}

TEST_F(VXResultSwitchViewControllerTest, AskingForAPageMakesItOnceWithItsValuesSetBeforeItsViewLoads) {
  auto screen = make<VXResultSwitchViewController>(&VXResultSwitchViewController::init);
  screen->setKeyWord("电影");
  screen->setSouceType(0);
  // Calls the pager's data-source method directly, before any push, to see the page as it is
  // handed over.
  auto page =
      std::dynamic_pointer_cast<VXResultViewController>(screen->switchViewControllerDidGetViewControllerAtIndex(7));
  ASSERT_TRUE(page);
  EXPECT_FALSE(page->isViewLoaded()) << "the pager loads the view after it has the page";
  EXPECT_EQ(page->keyWord(), "电影");
  EXPECT_EQ(page->souceType(), 0);
  EXPECT_EQ(page->panType(), 7u);
  // A second request for 7 returns the cached object instead of making another page.
  EXPECT_EQ(screen->switchViewControllerDidGetViewControllerAtIndex(7), page);
  EXPECT_EQ(madePages(screen), std::vector<std::uint64_t>{7});
}

// Each flick to the next page selects that page's item and, once the strip
// has moved, stands it in the strip's middle as far as the ends allow.
TEST_F(VXResultSwitchViewControllerTest, ASwipeSelectsAndCentresTheItemOfThePageItStopsOn) {
  auto screen = push();
  for (std::int64_t page = 1; page <= 9; ++page) {
    SCOPED_TRACE(page);
    ASSERT_TRUE(swipeToNextPage());
    settle();
    EXPECT_EQ(screen->showingIndex(), page);
    EXPECT_EQ(screen->panTypeCollectVC()->selectedIndex(), page);
    EXPECT_TRUE(onlySelected(screen, page));
    EXPECT_TRUE(strip(screen)->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(page, 0)))
        << "the selected item is in view";
    // Offsets follow 60k - 130 clamped to 0..280: page 3 gives 50, page 6 gives 230, and pages 7
    // to 9 all give 280.
    EXPECT_DOUBLE_EQ(strip(screen)->contentOffset().x, kCentredOffsets[page]);
  }
  ASSERT_TRUE(swipeToPreviousPage());
  settle();
  EXPECT_EQ(screen->panTypeCollectVC()->selectedIndex(), 8);
  // Going from 9 back to 8 leaves the strip at 280, since both indexes clamp there.
  EXPECT_DOUBLE_EQ(strip(screen)->contentOffset().x, kCentredOffsets[8]);
}

TEST_F(VXResultSwitchViewControllerTest, ATapSelectsAtOnceAndTheAnimatedMoveMakesOnlyTheTappedPage) {
  auto screen = push();
  ASSERT_TRUE(tapItem(screen, 5));
  EXPECT_TRUE(onlySelected(screen, 5)) << "white at once";
  EXPECT_TRUE(screen->switchBackgroundView()->isScrollAnimating());

  // Halfway through the pager's animation, the pages passed over (1 to 4) have not been made.
  driver.advance(UIScrollView::kScrollAnimationDuration / 2);
  EXPECT_TRUE(onlySelected(screen, 5));
  EXPECT_EQ(madePages(screen), std::vector<std::uint64_t>{0}) << "nothing made on the way";

  settle();
  EXPECT_EQ(screen->showingIndex(), 5);
  // Page 5 rests at 5 * 320 = 1600.
  EXPECT_DOUBLE_EQ(screen->switchBackgroundView()->contentOffset().x, 5 * kScreenWidth);
  EXPECT_EQ(madePages(screen), (std::vector<std::uint64_t>{0, 5}));
  EXPECT_TRUE(screen->vcCache().at(5)->isViewLoaded());
  EXPECT_EQ(screen->vcCache().at(5)->panType(), 5u);
  // The stop selected 5 again: still white, still centred, the strip at rest.
  EXPECT_EQ(screen->panTypeCollectVC()->selectedIndex(), 5);
  EXPECT_TRUE(onlySelected(screen, 5));
  EXPECT_DOUBLE_EQ(strip(screen)->contentOffset().x, kCentredOffsets[5]);
  EXPECT_FALSE(strip(screen)->isScrollAnimating());
}

TEST_F(VXResultSwitchViewControllerTest, ATapOnTheSelectedItemCentresItAndThePagerStays) {
  auto screen = push();
  ASSERT_TRUE(tapItem(screen, 5));
  settle();
  // Push the strip towards its start, leaving item 5 near the right edge.
  ASSERT_TRUE(driver.drag(CGPointMake(100, 84), CGPointMake(80, 0)));
  settle();
  ASSERT_LT(strip(screen)->contentOffset().x, kCentredOffsets[5]);
  // The pager's offset is saved to show that a tap on the selected item leaves it alone.
  CGPoint pagerOffset = screen->switchBackgroundView()->contentOffset();

  ASSERT_TRUE(tapItem(screen, 5));
  // No pager animation starts for the page already shown; only the strip recentres.
  EXPECT_FALSE(screen->switchBackgroundView()->isScrollAnimating());
  settle();
  EXPECT_DOUBLE_EQ(strip(screen)->contentOffset().x, kCentredOffsets[5]);
  EXPECT_EQ(screen->switchBackgroundView()->contentOffset(), pagerOffset);
  EXPECT_EQ(screen->showingIndex(), 5);
  EXPECT_TRUE(onlySelected(screen, 5));
  EXPECT_EQ(madePages(screen), (std::vector<std::uint64_t>{0, 5}));
}

TEST_F(VXResultSwitchViewControllerTest, APageShownAgainIsTheKeptOneWithItsView) {
  auto screen = push();
  auto first = screen->vcCache().at(0);
  auto firstView = first->view();
  auto marker = make<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, 10, 10));
  // A marker in page 0's view identifies that exact view when the page is shown again.
  firstView->addSubview(marker);

  ASSERT_TRUE(swipeToNextPage());
  settle();
  ASSERT_TRUE(swipeToNextPage());
  settle();
  ASSERT_EQ(screen->showingIndex(), 2);
  // Page 1 is in the cache only because the flicks stopped on it; the tap back to 0 adds nothing.
  ASSERT_TRUE(tapItem(screen, 0));
  settle();

  ASSERT_EQ(screen->showingIndex(), 0);
  EXPECT_EQ(screen->vcCache().at(0), first);
  EXPECT_EQ(first->view(), firstView);
  EXPECT_EQ(marker->superview(), firstView);
  EXPECT_TRUE(firstView->window()) << "shown in the pager again";
  EXPECT_EQ(madePages(screen), (std::vector<std::uint64_t>{0, 1, 2}));
}

TEST_F(VXResultSwitchViewControllerTest, AMemoryWarningDropsNoPage) {
  auto screen = push();
  ASSERT_TRUE(tapItem(screen, 3));
  settle();
  // The cache is copied before the warning and compared whole afterwards.
  auto before = screen->vcCache();
  UIApplication::sharedApplication()->simulateMemoryWarning();
  EXPECT_EQ(screen->vcCache(), before);
  EXPECT_TRUE(before.at(0)->isViewLoaded());
  EXPECT_TRUE(before.at(3)->isViewLoaded());
}

TEST_F(VXResultSwitchViewControllerTest, GoingBackReleasesTheScreenWithItsStripAndPages) {
  std::weak_ptr<VXResultSwitchViewController> screen;
  std::weak_ptr<VXPanTypeSelectViewController> stripController;
  std::vector<std::weak_ptr<VXResultViewController>> pages;
  {
    // The strong pointer from push lives only in this block, so after it just weak references
    // remain.
    auto shown = push();
    ASSERT_TRUE(tapItem(shown, 4));
    settle();
    screen = shown;
    stripController = shown->panTypeCollectVC();
    for (const auto& [index, page] : shown->vcCache()) pages.push_back(page);
  }
  // Two pages, 0 and 4, were made before going back.
  ASSERT_EQ(pages.size(), 2u);
  ASSERT_TRUE(driver.tapBackButton());
  settle();
  EXPECT_TRUE(screen.expired());
  EXPECT_TRUE(stripController.expired());
  // A page whose search is still under way lives until its reply has come.
  EXPECT_TRUE(runUntil([&] {
    for (const auto& page : pages) {
      if (!page.expired()) return false;
    }
    return true;
  }));
}

// The top of the screen with type 4 selected: the bar with the keyword, and
// the strip centred on "115网盘".
TEST_F(VXResultSwitchViewControllerTest, TheTopOfTheScreenWithASelectedType) {
  auto screen = push("教程");
  ASSERT_TRUE(tapItem(screen, 4));
  settle();
  constexpr CGFloat kScale = 2;
  auto whole = ViewRenderer::renderToSurface(window, kScale);
  ASSERT_TRUE(whole);
  // The top 104 points, the 64-point bar area plus the 40-point strip, are 208 rows at scale 2.
  auto top = topRows(whole.get(), static_cast<int>(104 * kScale));
  EXPECT_TRUE(GoldenImage::matches(top.get(), "type-strip-selected"));
}

}  // namespace
