#include "toolkit/pager/VXSwitchViewController.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/rendering/ViewRenderer.h"
#include "platform/uikit/text/UIFont.h"
#include "platform/uikit/views/UILabel.h"
#include "platform/uikit/views/UIView.h"
#include "platform/uikit/views/UIWindow.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/LoggingViewController.h"
#include "tests/support/PixelProbe.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/ScreenWindow.h"
#include "tests/support/UIDriver.h"
#include "toolkit/controllers/VXNavigationController.h"

namespace {

using Log = LoggingViewController::Log;

// A pager of pages made beforehand, as the application's pagers keep theirs.
// It records the pages asked for and the stops, and writes its appearance and
// stops into the shared log as "pager ...".
class TestPager : public VXSwitchViewController {
 public:
  NS_DECLARE_CLASS(TestPager)

  std::shared_ptr<UIViewController> switchViewControllerDidGetViewControllerAtIndex(std::uint64_t index) override {
    asked.push_back(index);
    return index < pages.size() ? pages[index] : nullptr;
  }
  std::int64_t numberOfSwitchViewController() override { return static_cast<std::int64_t>(pages.size()); }
  void switchViewControllerDidStopAtIndex(std::int64_t index) override {
    stops.push_back(index);
    note("stop " + std::to_string(index));
  }

  void viewWillAppear(bool) override { note("willAppear"); }
  void viewDidAppear(bool) override { note("didAppear"); }
  void viewWillDisappear(bool) override { note("willDisappear"); }
  void viewDidDisappear(bool) override { note("didDisappear"); }

  void note(const std::string& what) {
    if (log) log->push_back("pager " + what);
  }

  std::vector<std::shared_ptr<UIViewController>> pages;
  std::vector<std::uint64_t> asked;
  std::vector<std::int64_t> stops;
  Log* log = nullptr;
};
NS_DEFINE_CLASS(TestPager, VXSwitchViewController);

// The same pager recording the drags past its ends.
class DragRecordingPager : public TestPager {
 public:
  NS_DECLARE_CLASS(DragRecordingPager)

  void switchViewControllerDidDragLeft() override { drags.push_back("left"); }
  void switchViewControllerDidDragRight() override { drags.push_back("right"); }

  std::vector<std::string> drags;
};
NS_DEFINE_CLASS(DragRecordingPager, TestPager);

// A navigation controller in the key window whose root is a pager.
class VXSwitchViewControllerTest : public PlatformTest {
 protected:
  template <class Pager = TestPager>
  std::shared_ptr<Pager> showPager(std::size_t pageCount) {
    auto pager = alloc<Pager>();
    pager->log = &log;
    pager->init();
    for (std::size_t page = 0; page < pageCount; ++page) {
      pager->pages.push_back(LoggingViewController::make("page" + std::to_string(page), log));
    }
    show(pager);
    return pager;
  }

  void show(const std::shared_ptr<UIViewController>& root) {
    navigation = make<VXNavigationController>(&VXNavigationController::initWithRootViewController, root);
    window = makeKeyScreenWindow(navigation);
    driver.runPendingWork();
  }

  // The page each shown cell holds, in index order, and where its view lies.
  static std::vector<std::int64_t> shownPages(const std::shared_ptr<VXSwitchViewController>& pager) {
    std::vector<std::int64_t> shown;
    for (const auto& cell : pager->switchBackgroundView()->visibleCells()) {
      auto indexPath = pager->switchBackgroundView()->indexPathForItemAtPoint(cell->center());
      shown.push_back(indexPath ? indexPath->item() : -1);
    }
    return shown;
  }

  static std::shared_ptr<VXSwitchCell> cellOf(const std::shared_ptr<VXSwitchViewController>& pager, std::int64_t page) {
    return std::dynamic_pointer_cast<VXSwitchCell>(pager->switchBackgroundView()->cellForItemAtIndexPath({0, page}));
  }

  Log log;
  std::shared_ptr<VXNavigationController> navigation;
  std::shared_ptr<UIWindow> window;
  UIDriver driver;
};

TEST_F(VXSwitchViewControllerTest, AContainerThatOverridesNothingShowsNoPages) {
  auto container = make<VXSwitchViewController>(&VXSwitchViewController::init);
  EXPECT_FALSE(container->isViewLoaded()) << "nothing of the pager before it is read";
  show(container);
  const auto& pager = container->switchBackgroundView();
  EXPECT_EQ(pager->numberOfSections(), 1);
  EXPECT_EQ(pager->numberOfItemsInSection(0), 0);
  EXPECT_TRUE(pager->visibleCells().empty());
  EXPECT_EQ(container->showingIndex(), 0);
  container->setShowingIndex(2);
  EXPECT_EQ(container->showingIndex(), 0);
  EXPECT_TRUE(container->childViewControllers().empty());
  EXPECT_TRUE(container->viewControllers().empty());
}

TEST_F(VXSwitchViewControllerTest, ThePagerIsBuiltOnceOnFirstReadAsAWhitePagingViewOfWholePages) {
  auto pager = make<TestPager>(&TestPager::init);
  pager->pages = {LoggingViewController::make("page0", log), LoggingViewController::make("page1", log)};
  // The first read loads the view, whose set-up reads the pager again.
  const auto& collection = pager->switchBackgroundView();
  ASSERT_TRUE(pager->isViewLoaded());
  EXPECT_EQ(pager->view()->subviews(), (std::vector<std::shared_ptr<UIView>>{collection})) << "one pager";
  EXPECT_EQ(collection->frame(), CGRectMake(0, 0, 320, 568)) << "the main screen";
  EXPECT_TRUE(collection->isPagingEnabled());
  EXPECT_FALSE(collection->showsHorizontalScrollIndicator());
  EXPECT_FALSE(collection->showsVerticalScrollIndicator());
  EXPECT_TRUE(UIColorEqual(collection->backgroundColor(), UIColor::whiteColor()));
  EXPECT_TRUE(UIColorEqual(pager->view()->backgroundColor(), UIColor::whiteColor()));
  EXPECT_EQ(collection->delegate(), std::dynamic_pointer_cast<UICollectionViewDelegate>(pager));
  EXPECT_EQ(collection->dataSource(), std::dynamic_pointer_cast<UICollectionViewDataSource>(pager));
  EXPECT_TRUE(pager->asked.empty()) << "no cells outside a window";

  show(pager);
  EXPECT_EQ(collection->contentSize().width, 640) << "pages of the pager's size, side by side";
  EXPECT_EQ(shownPages(pager), (std::vector<std::int64_t>{0}));
  EXPECT_EQ(pager->asked, (std::vector<std::uint64_t>{0}));
  EXPECT_EQ(cellOf(pager, 0)->frame(), CGRectMake(0, 0, 320, 568));
  EXPECT_EQ(cellOf(pager, 0)->reuseIdentifier(), "cell");
}

// Where the pager starts, how the finger moves it (a flick has the release
// velocity of its moves, a drag none), the stops reported when the finger
// lifts and after the settle, and the drags past the ends that a pager
// answering them hears.
//
// Under the bar the pager rests at y -64 (the automatic inset); its pages
// count from there, so a horizontal drag that ends on a page needs no settle.
struct SwipeCase {
  const char* name;
  std::int64_t startPage;
  CGPoint translation;
  bool flick;
  std::vector<std::int64_t> stopsAtRelease;
  std::vector<std::int64_t> stopsAfterSettle;
  std::vector<std::string> drags;
};

void PrintTo(const SwipeCase& swipe, std::ostream* out) { *out << swipe.name; }

// Each case runs for a pager that answers the drags and one that does not
// (the container's empty defaults).
class SwipeStops : public VXSwitchViewControllerTest,
                   public ::testing::WithParamInterface<std::tuple<SwipeCase, bool>> {};

TEST_P(SwipeStops, ReportOneStopWithThePageReached) {
  const auto& [swipe, answersDrags] = GetParam();
  std::shared_ptr<TestPager> pager = answersDrags ? showPager<DragRecordingPager>(3) : showPager(3);
  pager->setShowingIndex(swipe.startPage);
  driver.runPendingWork();
  pager->stops.clear();

  CGPoint from = CGPointMake(swipe.translation.x < 0 ? 315 : 5, 300);
  if (swipe.flick) {
    ASSERT_TRUE(driver.swipe(from, swipe.translation));
  } else {
    ASSERT_TRUE(driver.drag(from, swipe.translation));
  }
  EXPECT_EQ(pager->stops, swipe.stopsAtRelease);
  driver.advance(UIScrollView::kSettleDuration);
  EXPECT_FALSE(pager->switchBackgroundView()->isDecelerating());
  EXPECT_EQ(pager->stops, swipe.stopsAfterSettle);
  EXPECT_EQ(pager->showingIndex(), swipe.stopsAfterSettle.back());
  if (answersDrags) {
    EXPECT_EQ(std::static_pointer_cast<DragRecordingPager>(pager)->drags, swipe.drags);
  }
}

INSTANTIATE_TEST_SUITE_P(
    VXSwitchViewControllerTest, SwipeStops,
    ::testing::Combine(::testing::Values(SwipeCase{"FlickToTheNextPage", 0, {-120, 0}, true, {}, {1}, {}},
                                         SwipeCase{"FlickBack", 1, {120, 0}, true, {}, {0}, {}},
                                         SwipeCase{"DragOntoTheNextPage", 1, {-320, 0}, false, {2}, {2}, {}},
                                         SwipeCase{"ShortDragSettlesBack", 1, {100, 0}, false, {}, {1}, {}},
                                         SwipeCase{"DragPastTheFirstPage", 0, {80, 0}, false, {}, {0}, {"left"}},
                                         SwipeCase{"FlickPastTheFirstPage", 0, {120, 0}, true, {}, {0}, {"left"}},
                                         SwipeCase{"DragPastTheLastPage", 2, {-80, 0}, false, {}, {2}, {"right"}},
                                         SwipeCase{"FlickPastTheLastPage", 2, {-120, 0}, true, {}, {2}, {"right"}}),
                       ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<SwipeCase, bool>>& item) {
      return std::string(std::get<0>(item.param).name) + (std::get<1>(item.param) ? "AnsweringDrags" : "");
    });

// A move by code: where to, animated or not, the stops reported at once and
// after the scroll animation's time, and the pages asked for.
struct MoveCase {
  const char* name;
  std::int64_t target;
  bool animated;
  std::vector<std::int64_t> stopsAtOnce;
  std::vector<std::int64_t> stopsAtTheEnd;
  std::vector<std::uint64_t> pagesAsked;
};

void PrintTo(const MoveCase& move, std::ostream* out) { *out << move.name; }

class Moves : public VXSwitchViewControllerTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(Moves, ReportTheStopOnceWhenThePagerIsThere) {
  const MoveCase& move = GetParam();
  auto pager = showPager(10);
  pager->asked.clear();
  pager->setShowingIndex(move.target, move.animated);
  EXPECT_EQ(pager->stops, move.stopsAtOnce);
  driver.runPendingWork();
  driver.advance(UIScrollView::kScrollAnimationDuration / 2);
  EXPECT_EQ(pager->stops, move.stopsAtOnce) << "nothing on the way";
  if (move.animated) {
    EXPECT_TRUE(pager->asked.empty()) << "no page made on the way";
  }
  driver.advance(UIScrollView::kScrollAnimationDuration / 2);
  EXPECT_EQ(pager->stops, move.stopsAtTheEnd);
  EXPECT_EQ(pager->asked, move.pagesAsked);
  EXPECT_EQ(shownPages(pager), std::vector<std::int64_t>{move.stopsAtTheEnd.empty() ? 0 : move.stopsAtTheEnd.back()});
}

INSTANTIATE_TEST_SUITE_P(VXSwitchViewControllerTest, Moves,
                         ::testing::Values(MoveCase{"Animated", 5, true, {}, {5}, {5}},
                                           MoveCase{"Unanimated", 7, false, {7}, {7}, {7}},
                                           MoveCase{"AnimatedToTheShownPage", 0, true, {}, {}, {}},
                                           MoveCase{"UnanimatedToNoPage", 12, false, {0}, {0}, {}}),
                         [](const ::testing::TestParamInfo<MoveCase>& item) { return std::string(item.param.name); });

TEST_F(VXSwitchViewControllerTest, APageComingBackIsAskedForAgainAndItsViewKeepsItsSize) {
  auto pager = showPager(3);
  pager->pages[1]->view()->setFrame(CGRectMake(30, 40, 200, 300));
  ASSERT_TRUE(driver.swipe(CGPointMake(300, 300), CGPointMake(-120, 0)));
  driver.advance(UIScrollView::kSettleDuration);
  ASSERT_TRUE(driver.swipe(CGPointMake(20, 300), CGPointMake(120, 0)));
  driver.advance(UIScrollView::kSettleDuration);
  EXPECT_EQ(pager->stops, (std::vector<std::int64_t>{1, 0}));
  EXPECT_EQ(pager->asked, (std::vector<std::uint64_t>{0, 1, 0}));
  EXPECT_EQ(pager->pages[1]->view()->frame(), CGRectMake(0, 0, 200, 300)) << "moved to the origin only";
  EXPECT_EQ(pager->pages[0]->view()->frame(), CGRectMake(0, 0, 320, 548)) << "the application frame's size";
  auto cell = cellOf(pager, 0);
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->thisViewController(), pager->pages[0]);
  EXPECT_EQ(pager->pages[0]->view()->superview(), cell->contentView());
  EXPECT_EQ(pager->pages[0]->parentViewController(), pager);
}

TEST_F(VXSwitchViewControllerTest, AControllerMovedToAnotherCellStaysAttachedThere) {
  auto pager = showPager(3);
  // Mid-drag both pages show; a reload queues both cells and hands them out
  // again the other way round (last queued first), so page 0's controller
  // moves to the cell that showed page 1, which is configured first.
  ASSERT_TRUE(driver.touchDown(CGPointMake(250, 300)));
  driver.advance(CADisplayLink::kFrameInterval);
  ASSERT_TRUE(driver.touchMove(CGPointMake(90, 300)));
  ASSERT_EQ(shownPages(pager), (std::vector<std::int64_t>{0, 1}));
  auto firstCell = cellOf(pager, 0);
  auto secondCell = cellOf(pager, 1);
  pager->switchBackgroundView()->reloadData();
  driver.runPendingWork();
  ASSERT_EQ(cellOf(pager, 0), secondCell);
  ASSERT_EQ(cellOf(pager, 1), firstCell);
  for (std::int64_t page : {0, 1}) {
    SCOPED_TRACE(page);
    const auto& controller = pager->pages[page];
    EXPECT_EQ(controller->parentViewController(), pager);
    EXPECT_EQ(cellOf(pager, page)->thisViewController(), controller);
    EXPECT_EQ(controller->view()->superview(), cellOf(pager, page)->contentView());
    EXPECT_TRUE(controller->hasAppeared());
  }
  ASSERT_TRUE(driver.touchUp(CGPointMake(90, 300)));
  driver.advance(UIScrollView::kSettleDuration);
  EXPECT_EQ(pager->stops, (std::vector<std::int64_t>{1}));
  EXPECT_EQ(pager->pages[1]->parentViewController(), pager);
}

TEST_F(VXSwitchViewControllerTest, AppearanceReachesThePagesThroughLaunchSwipePushAndPop) {
  auto pager = showPager(3);
  auto detail = LoggingViewController::make("detail", log);
  ASSERT_TRUE(driver.swipe(CGPointMake(300, 300), CGPointMake(-120, 0)));
  driver.advance(UIScrollView::kSettleDuration);
  navigation->pushViewController(detail, true);
  driver.advance(0.35);
  navigation->popViewControllerAnimated(true);
  driver.advance(0.35);
  EXPECT_EQ(log, (Log{
                     // Launch: the pager appears, and the page its cell shows with it.
                     "pager willAppear",
                     "page0 willMoveTo TestPager",
                     "page0 willAppear",
                     "pager didAppear",
                     "page0 didAppear",
                     // A swipe: the incoming page appears as its cell enters,
                     // the outgoing one disappears as its cell leaves.
                     "page1 willMoveTo TestPager",
                     "page1 willAppear",
                     "page1 didAppear",
                     // The settle's last frame reports the stop; the layout
                     // pass at the end of that turn takes page 0's cell out.
                     "pager stop 1",
                     "page0 willDisappear",
                     "page0 didDisappear",
                     // A push covers the pager and the page it shows.
                     "detail willMoveTo VXNavigationController",
                     "pager willDisappear",
                     "page1 willDisappear",
                     "detail willAppear",
                     "pager didDisappear",
                     "page1 didDisappear",
                     "detail didAppear",
                     "detail didMoveTo VXNavigationController",
                     // The pop mirrors it.
                     "detail willMoveTo nil",
                     "detail didMoveTo nil",
                     "detail willDisappear",
                     "pager willAppear",
                     "page1 willAppear",
                     "detail didDisappear",
                     "pager didAppear",
                     "page1 didAppear",
                 }));
}

// A page of colour with a big centred title.
std::shared_ptr<UIViewController> makeTitledPage(const std::string& title, const std::shared_ptr<UIColor>& colour) {
  auto page = make<UIViewController>(&UIViewController::init);
  page->view()->setBackgroundColor(colour);
  auto label = make<UILabel>(&UILabel::initWithFrame, CGRectMake(0, 200, 320, 60));
  label->setText(title);
  label->setFont(UIFont::boldSystemFontOfSize(36));
  label->setTextAlignment(NSTextAlignment::Center);
  label->setTextColor(UIColor::whiteColor());
  page->view()->addSubview(label);
  return page;
}

TEST_F(VXSwitchViewControllerTest, APagerLooksRightMidSwipeAndAtRest) {
  auto pager = make<TestPager>(&TestPager::init);
  pager->pages = {makeTitledPage("Page 1", UIColor::colorWithRed(0.2, 0.4, 0.8, 1)),
                  makeTitledPage("Page 2", UIColor::colorWithRed(0.8, 0.3, 0.2, 1))};
  show(pager);
  const Pixel blue{51, 102, 204, 255};
  const Pixel red{204, 77, 51, 255};

  ASSERT_TRUE(driver.touchDown(CGPointMake(250, 300)));
  driver.advance(CADisplayLink::kFrameInterval);
  ASSERT_TRUE(driver.touchMove(CGPointMake(130, 300)));
  driver.runPendingWork();
  ASSERT_TRUE(driver.renderPNG(::testing::TempDir() + "vx-pager-mid-swipe.png", 1));
  auto midSwipe = ViewRenderer::renderToSurface(window, 1);
  ASSERT_TRUE(midSwipe);
  // 120 points dragged: page 1 fills the left 200 points, page 2 the rest,
  // both from under the bar (y 64).
  for (const Probe& probe : {Probe{10, 500, blue}, Probe{195, 500, blue}, Probe{205, 500, red}, Probe{310, 500, red},
                             Probe{100, 10, kWhite}}) {
    EXPECT_TRUE(hasColor(midSwipe.get(), probe.x, probe.y, probe.expected)) << probe.x << ", " << probe.y;
  }
  EXPECT_TRUE(GoldenImage::matches(midSwipe.get(), "switch-pager-mid-swipe"));

  ASSERT_TRUE(driver.touchUp(CGPointMake(130, 300)));
  driver.advance(UIScrollView::kSettleDuration);
  ASSERT_EQ(pager->stops, (std::vector<std::int64_t>{1}));
  ASSERT_TRUE(driver.renderPNG(::testing::TempDir() + "vx-pager-at-rest.png", 1));
  auto atRest = ViewRenderer::renderToSurface(window, 1);
  ASSERT_TRUE(atRest);
  for (const Probe& probe : {Probe{10, 500, red}, Probe{310, 500, red}, Probe{160, 100, red}}) {
    EXPECT_TRUE(hasColor(atRest.get(), probe.x, probe.y, probe.expected)) << probe.x << ", " << probe.y;
  }
}

}  // namespace
