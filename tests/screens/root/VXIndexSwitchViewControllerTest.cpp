#include "screens/root/VXIndexSwitchViewController.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/foundation/ProcessState.h"
#include "platform/services/AdBannerView.h"
#include "platform/uikit/controllers/UINavigationBar.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/rendering/ViewRenderer.h"
#include "platform/uikit/scrolling/UIScrollView.h"
#include "platform/uikit/views/UIApplication.h"
#include "platform/uikit/views/UIWindow.h"
#include "screens/common/VXAdsController.h"
#include "tests/support/BannerProbe.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/PixelProbe.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/ScreenWindow.h"
#include "tests/support/UIDriver.h"
#include "toolkit/controllers/VXNavigationController.h"

namespace {

using Marks = std::vector<std::string>;

// A pushed screen that notes, at each appearance step, how many banners are
// on the first window and how many have been made so far.
class BannerWatchingController : public UIViewController {
 public:
  NS_DECLARE_CLASS(BannerWatchingController)

  void viewWillAppear(bool) override { note("pushed willAppear"); }
  void viewDidAppear(bool) override { note("pushed didAppear"); }
  void viewWillDisappear(bool) override { note("pushed willDisappear"); }
  void viewDidDisappear(bool) override { note("pushed didDisappear"); }

  void note(const std::string& step) const;

  std::vector<std::string>* log = nullptr;
};
NS_DEFINE_CLASS(BannerWatchingController, UIViewController);

void BannerWatchingController::note(const std::string& step) const {
  if (log) log->push_back(bannerState(step));
}

bool sameImage(cairo_surface_t* a, cairo_surface_t* b) {
  cairo_surface_flush(a);
  cairo_surface_flush(b);
  int height = cairo_image_surface_get_height(a);
  int stride = cairo_image_surface_get_stride(a);
  return height == cairo_image_surface_get_height(b) && stride == cairo_image_surface_get_stride(b) &&
         std::memcmp(cairo_image_surface_get_data(a), cairo_image_surface_get_data(b),
                     static_cast<std::size_t>(height) * stride) == 0;
}

// The container as the root of a navigation controller in the key window.
class VXIndexSwitchViewControllerTest : public PlatformTest {
 protected:
  void show(CGFloat screenHeight = 568) {
    UIScreen::mainScreen().setBoundsForTesting(CGRectMake(0, 0, 320, screenHeight));
    if (!container) makeContainer();
    navigation = make<VXNavigationController>(&VXNavigationController::initWithRootViewController, container);
    window = makeKeyScreenWindow(navigation);
    driver.runPendingWork();
  }

  void makeContainer() { container = make<VXIndexSwitchViewController>(&VXIndexSwitchViewController::init); }

  // The titles of the marked tabs, home first.
  Marks marks() {
    Marks marked;
    for (const auto& tab : {tabs()->indexBtn(), tabs()->settingBtn()}) {
      if (tab->isSelected()) marked.push_back(tab->titleForState(UIControlStateNormal).value_or("?"));
    }
    return marked;
  }

  const std::shared_ptr<VXTabSwitchView>& tabs() { return container->tabSwitchView(); }

  bool tapTab(const std::shared_ptr<UIButton>& tab) { return driver.tapView(tab); }

  CGFloat pagerX() { return container->switchBackgroundView()->contentOffset().x; }

  // Moves to the page by its tab and lets the slide end.
  void goToPage(std::int64_t page) {
    ASSERT_TRUE(tapTab(page == 0 ? tabs()->indexBtn() : tabs()->settingBtn()));
    driver.advance(UIScrollView::kScrollAnimationDuration);
    ASSERT_EQ(container->showingIndex(), page);
  }

  std::shared_ptr<BannerWatchingController> push(std::vector<std::string>& log) {
    auto pushed = alloc<BannerWatchingController>();
    pushed->log = &log;
    pushed->init();
    navigation->pushViewController(pushed, true);
    driver.advance(0.35);
    return pushed;
  }

  void pop() {
    ASSERT_TRUE(driver.tapBackButton());
    driver.advance(0.35);
  }

  std::shared_ptr<VXIndexSwitchViewController> container;
  std::shared_ptr<VXNavigationController> navigation;
  std::shared_ptr<UIWindow> window;
  UIDriver driver;
};

TEST_F(VXIndexSwitchViewControllerTest, OpensOnTheHomePageWithHomeMarkedAndTheTabsInTheBarsTitlePosition) {
  show();
  EXPECT_EQ(marks(), Marks{"主页"});
  EXPECT_EQ(container->showingIndex(), 0);
  EXPECT_EQ(container->navigationItem()->titleView(), tabs());
  auto bar = driver.navigationBar();
  ASSERT_TRUE(bar);
  EXPECT_EQ(tabs()->superview(), bar);
  // The box sits centred in the bar, whatever frame the tab view was made with.
  CGRect box = tabs()->backgroundView()->convertRectToView(tabs()->backgroundView()->bounds(), bar);
  EXPECT_EQ(box, CGRectMake(100, 7, 120, 30));
  EXPECT_EQ(container->indexVC()->view()->window(), window);
  EXPECT_FALSE(container->settingVC()->isViewLoaded() && container->settingVC()->view()->window());
}

TEST_F(VXIndexSwitchViewControllerTest, OffersTwoPagesMadeOnceAndNoOther) {
  show();
  const auto& pager = container->switchBackgroundView();
  EXPECT_EQ(pager->numberOfItemsInSection(0), 2);
  std::shared_ptr<UIViewController> expected[] = {container->indexVC(), container->settingVC(), nullptr, nullptr};
  const std::uint64_t indices[] = {0, 1, 2, 7};
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < std::size(indices); ++i) {
      EXPECT_EQ(container->switchViewControllerDidGetViewControllerAtIndex(indices[i]), expected[i]) << indices[i];
    }
  }
  // Swiping there and back shows the same two controllers.
  auto home = container->indexVC();
  auto more = container->settingVC();
  ASSERT_TRUE(driver.swipe(CGPointMake(300, 300), CGPointMake(-120, 0)));
  driver.advance(UIScrollView::kSettleDuration);
  EXPECT_EQ(more->view()->window(), window);
  ASSERT_TRUE(driver.swipe(CGPointMake(20, 300), CGPointMake(120, 0)));
  driver.advance(UIScrollView::kSettleDuration);
  EXPECT_EQ(container->indexVC(), home);
  EXPECT_EQ(container->settingVC(), more);
  EXPECT_EQ(home->view()->window(), window);
  EXPECT_EQ(home->parentViewController(), container);
}

TEST_F(VXIndexSwitchViewControllerTest, TabsReadBeforeTheViewLoadsAreTheOnesShownAndWired) {
  makeContainer();
  auto early = container->tabSwitchView();
  show();
  EXPECT_EQ(container->tabSwitchView(), early);
  EXPECT_EQ(container->navigationItem()->titleView(), early);
  EXPECT_EQ(early->superview(), driver.navigationBar());
  ASSERT_TRUE(tapTab(early->settingBtn()));
  driver.advance(UIScrollView::kScrollAnimationDuration);
  EXPECT_EQ(container->showingIndex(), 1);
  EXPECT_EQ(marks(), Marks{"更多"});
}

// A tab tapped while a page shows: the marks while the pager slides and once
// it has stopped, and the page it stops on.
struct TapCase {
  const char* name;
  std::int64_t startPage;
  bool tapMore;
  Marks marksWhileSliding;
  Marks marksAfter;
  std::int64_t pageAfter;
};

void PrintTo(const TapCase& tap, std::ostream* out) { *out << tap.name; }

class TabTaps : public VXIndexSwitchViewControllerTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(TabTaps, MoveThePagerAnimatedAndTheMarkFollowsTheStop) {
  const TapCase& tap = GetParam();
  show();
  if (tap.startPage != 0) goToPage(tap.startPage);
  CGFloat startX = pagerX();
  ASSERT_TRUE(tapTab(tap.tapMore ? tabs()->settingBtn() : tabs()->indexBtn()));
  driver.advance(UIScrollView::kScrollAnimationDuration / 2);
  EXPECT_EQ(marks(), tap.marksWhileSliding);
  CGFloat endX = 320 * static_cast<CGFloat>(tap.pageAfter);
  CGFloat midX = pagerX();
  EXPECT_GT(midX, std::min(startX, endX)) << "half way, the pager is between the pages";
  EXPECT_LT(midX, std::max(startX, endX));
  driver.advance(UIScrollView::kScrollAnimationDuration / 2);
  EXPECT_EQ(marks(), tap.marksAfter);
  EXPECT_EQ(pagerX(), endX);
  EXPECT_EQ(container->showingIndex(), tap.pageAfter);
}

INSTANTIATE_TEST_SUITE_P(VXIndexSwitchViewControllerTest, TabTaps,
                         ::testing::Values(TapCase{"MoreFromHome", 0, true, {"主页"}, {"更多"}, 1},
                                           TapCase{"HomeFromMore", 1, false, {"更多"}, {"主页"}, 0}),
                         [](const ::testing::TestParamInfo<TapCase>& item) { return std::string(item.param.name); });

// Tapping the marked tab: the bar and the page look the same before, while
// the finger is down, and after; the pager stays and the mark with it.
TEST_F(VXIndexSwitchViewControllerTest, TappingTheMarkedTabChangesNothingVisible) {
  for (std::int64_t page : {0, 1}) {
    SCOPED_TRACE(page);
    resetProcessState();
    container.reset();
    show();
    if (page != 0) goToPage(page);
    auto tab = page == 0 ? tabs()->indexBtn() : tabs()->settingBtn();
    auto before = ViewRenderer::renderScreen(1);
    ASSERT_TRUE(driver.touchDown(UIDriver::middleOnScreen(tab).value()));
    driver.runPendingWork();
    auto fingerDown = ViewRenderer::renderScreen(1);
    ASSERT_TRUE(driver.touchUp(UIDriver::middleOnScreen(tab).value()));
    driver.advance(UIScrollView::kScrollAnimationDuration);
    auto after = ViewRenderer::renderScreen(1);
    EXPECT_TRUE(sameImage(before.get(), fingerDown.get())) << "the marked tab keeps its colour under the finger";
    EXPECT_TRUE(sameImage(before.get(), after.get()));
    EXPECT_EQ(marks(), Marks{page == 0 ? "主页" : "更多"});
    EXPECT_EQ(container->showingIndex(), page);
  }
}

// A finger moving the pager: where it starts, the move (a flick glides on, a
// drag has no release speed), the marks as the finger lifts and once the
// pager has settled.
struct SwipeCase {
  const char* name;
  std::int64_t startPage;
  CGPoint translation;
  bool flick;
  Marks marksAtRelease;
  Marks marksAfterSettle;
};

void PrintTo(const SwipeCase& swipe, std::ostream* out) { *out << swipe.name; }

class Swipes : public VXIndexSwitchViewControllerTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(Swipes, MarkThePageThePagerStopsOn) {
  const SwipeCase& swipe = GetParam();
  show();
  if (swipe.startPage != 0) goToPage(swipe.startPage);
  CGPoint from = CGPointMake(swipe.translation.x < 0 ? 300 : 20, 300);
  if (swipe.flick) {
    ASSERT_TRUE(driver.swipe(from, swipe.translation));
  } else {
    ASSERT_TRUE(driver.drag(from, swipe.translation));
  }
  EXPECT_EQ(marks(), swipe.marksAtRelease);
  driver.advance(UIScrollView::kSettleDuration);
  EXPECT_EQ(marks(), swipe.marksAfterSettle);
  EXPECT_EQ(container->showingIndex(), swipe.marksAfterSettle == Marks{"更多"} ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(VXIndexSwitchViewControllerTest, Swipes,
                         ::testing::Values(SwipeCase{"FlickToMore", 0, {-120, 0}, true, {"主页"}, {"更多"}},
                                           SwipeCase{"FlickBackHome", 1, {120, 0}, true, {"更多"}, {"主页"}},
                                           SwipeCase{"DragAllTheWayToMore", 0, {-320, 0}, false, {"更多"}, {"更多"}},
                                           SwipeCase{
                                               "ShortDragSettlesBackHome", 0, {-100, 0}, false, {"主页"}, {"主页"}},
                                           SwipeCase{"FlickPastTheLastPage", 1, {-120, 0}, true, {"更多"}, {"更多"}},
                                           SwipeCase{"DragPastTheFirstPage", 0, {80, 0}, false, {"主页"}, {"主页"}}),
                         [](const ::testing::TestParamInfo<SwipeCase>& item) { return std::string(item.param.name); });

TEST_F(VXIndexSwitchViewControllerTest, AMemoryWarningOnTheMorePageKeepsItTheOnlyMarkAndTheTabsWorking) {
  show();
  goToPage(1);
  UIApplication::sharedApplication()->simulateMemoryWarning();
  driver.runPendingWork();
  EXPECT_EQ(marks(), Marks{"更多"});
  EXPECT_EQ(container->showingIndex(), 1);
  ASSERT_TRUE(tapTab(tabs()->indexBtn()));
  driver.advance(UIScrollView::kScrollAnimationDuration);
  EXPECT_EQ(container->showingIndex(), 0);
  EXPECT_EQ(marks(), Marks{"主页"});
}

// Coming back from a pushed screen marks the tab of the page shown: after a
// push in the middle of a slide to a tapped tab's page, and after marks that
// went out of step while the container was covered.
struct ReturnCase {
  const char* name;
  std::int64_t startPage;
  bool tapOtherTabBeforePush;
  bool marksOutOfStepWhileCovered;
  std::int64_t pageShown;
};

TEST_F(VXIndexSwitchViewControllerTest, AfterAPushedScreenIsPoppedTheTabOfThePageShownIsMarked) {
  const ReturnCase cases[] = {
      {"pushed while sliding to 更多", 0, true, false, 1},
      {"pushed while sliding to 主页", 1, true, false, 0},
      {"home marked while 更多 was covered", 1, false, true, 1},
      {"更多 marked while home was covered", 0, false, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    resetProcessState();
    container.reset();
    show();
    if (c.startPage != 0) goToPage(c.startPage);
    std::vector<std::string> log;
    if (c.tapOtherTabBeforePush) {
      ASSERT_TRUE(tapTab(c.startPage == 0 ? tabs()->settingBtn() : tabs()->indexBtn()));
      driver.advance(UIScrollView::kScrollAnimationDuration / 3);
    }
    push(log);
    if (c.marksOutOfStepWhileCovered) {
      tabs()->indexBtn()->setSelected(c.startPage != 0);
      tabs()->settingBtn()->setSelected(c.startPage == 0);
    }
    pop();
    EXPECT_EQ(container->showingIndex(), c.pageShown);
    EXPECT_EQ(pagerX(), 320 * static_cast<CGFloat>(c.pageShown)) << "the pager rests on the page";
    EXPECT_EQ(marks(), Marks{c.pageShown == 1 ? "更多" : "主页"});
  }
}

// The banner across launch and rounds of a push and a pop, noted at each step
// of the pushed screen's appearance: "step: banners on the window/banners made".
struct BannerState {
  int shown;
  int made;
};

struct BannerRound {
  BannerState pushed;  // from the pushed screen's will-appear to its will-disappear
  BannerState back;    // from its did-disappear to after the pop
};

struct BannerCase {
  const char* name;
  CGFloat screenHeight;
  bool shownAtStartUp;  // as the application delegate does once the window is up
  BannerState launched;
  std::vector<BannerRound> rounds;
};

void PrintTo(const BannerCase& banner, std::ostream* out) { *out << banner.name; }

std::string noted(const std::string& step, const BannerState& state) {
  return step + ": " + std::to_string(state.shown) + "/" + std::to_string(state.made);
}

std::vector<std::string> expectedLog(const BannerCase& banner) {
  std::vector<std::string> log{noted("launched", banner.launched)};
  for (const auto& round : banner.rounds) {
    for (const char* step : {"pushed willAppear", "pushed didAppear", "pushed willDisappear"}) {
      log.push_back(noted(step, round.pushed));
    }
    log.push_back(noted("pushed didDisappear", round.back));
    log.push_back(noted("popped", round.back));
  }
  return log;
}

class Banners : public VXIndexSwitchViewControllerTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(Banners, FollowTheContainerOnlyOnA480PointScreen) {
  const BannerCase& banner = GetParam();
  std::vector<std::string> log;
  show(banner.screenHeight);
  // Start-up shows the banner once the window with the container is up.
  if (banner.shownAtStartUp) VXAdsController::showAdsBanner();
  log.push_back(bannerState("launched"));
  // A new banner covers the top of the screen until its ad places it.
  driver.advance(AdBannerView::kRequestDuration);
  for (std::size_t round = 0; round < banner.rounds.size(); ++round) {
    push(log);
    pop();
    log.push_back(bannerState("popped"));
    driver.advance(AdBannerView::kRequestDuration);
  }
  EXPECT_EQ(log, expectedLog(banner));
}

// On a small screen the container's will-disappear runs before the pushed
// screen's will-appear and removes the banner; its will-appear, after the
// pushed screen's will-disappear, shows a new one.
INSTANTIATE_TEST_SUITE_P(
    VXIndexSwitchViewControllerTest, Banners,
    ::testing::Values(BannerCase{"SmallScreen", 480, false, {1, 1}, {{{0, 1}, {1, 2}}, {{0, 2}, {1, 3}}}},
                      BannerCase{"SmallScreenAfterStartUp", 480, true, {1, 1}, {{{0, 1}, {1, 2}}, {{0, 2}, {1, 3}}}},
                      BannerCase{"TallScreen", 568, false, {0, 0}, {{{0, 0}, {0, 0}}, {{0, 0}, {0, 0}}}},
                      BannerCase{"TallScreenAfterStartUp", 568, true, {1, 1}, {{{1, 1}, {1, 1}}, {{1, 1}, {1, 1}}}}),
    [](const ::testing::TestParamInfo<BannerCase>& item) { return std::string(item.param.name); });

TEST_F(VXIndexSwitchViewControllerTest, TheBarShowsTheTabsWithMoreMarked) {
  show();
  goToPage(1);
  auto screen = ViewRenderer::renderScreen(2);
  ASSERT_TRUE(screen);
  // The status bar's room and the bar below it, as the screen shows them.
  auto top = topRows(screen.get(), 64 * 2);
  EXPECT_TRUE(GoldenImage::matches(top.get(), "root-tabs"));
}

}  // namespace
