/*
 * Drives UICollectionView with a flow layout through a key screen window, a UIDriver that runs
 * pending work, advances time and taps, and a Recorder that serves as data source and delegate.
 * The Recorder logs every count, cell request, selection, scroll and scroll end, and notes which
 * SerialCell each request got, so tests can check when cells are made and which queued cell is
 * reused. Cells are only requested during the driver's pending work or animation frames, and only
 * while the collection view is in a window. Other tests check flow layout frames, scroll-to-item
 * offsets, hit testing, registration errors, tap selection, and a rendered strip against a golden
 * image.
 */
#include "platform/uikit/scrolling/UICollectionView.h"

#include <cairo.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/controls/UIButton.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/rendering/ViewRenderer.h"
#include "platform/uikit/scrolling/UICollectionViewDelegateFlowLayout.h"
#include "platform/uikit/text/UIFont.h"
#include "platform/uikit/views/UILabel.h"
#include "platform/uikit/views/UIView.h"
#include "platform/uikit/views/UIWindow.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/PixelProbe.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/ScreenWindow.h"
#include "tests/support/UIDriver.h"

namespace {

// A cell that knows the order it was made in, the frame it was made with and
// how often it was prepared for reuse.
class SerialCell : public UICollectionViewCell {
 public:
  // Together with NS_DEFINE_CLASS below, this gives the cell the staticClass() handle that
  // registerClass takes.
  NS_DECLARE_CLASS(SerialCell)

  void initWithFrame(const CGRect& frame) override {
    UICollectionViewCell::initWithFrame(frame);
    // The counter is static and shared by every SerialCell made in the process, across tests, so
    // tests compare serials relative to a known cell rather than as absolute values.
    static int made = 0;
    serial = made++;
    initialFrame = frame;
  }
  void prepareForReuse() override {
    UICollectionViewCell::prepareForReuse();
    // Counts each time this cell was taken from the reuse queue, as seen through prepareForReuse.
    ++preparations;
  }

  int serial = 0;
  CGRect initialFrame;
  int preparations = 0;
};
NS_DEFINE_CLASS(SerialCell, UICollectionViewCell);

// A strip item: a centred title, white when selected, grey otherwise.
class TitleCell : public UICollectionViewCell {
 public:
  NS_DECLARE_CLASS(TitleCell)

  void initWithFrame(const CGRect& frame) override {
    UICollectionViewCell::initWithFrame(frame);
    setBackgroundColor(UIColor::blackColor());
    title = make<UILabel>(&UILabel::initWithFrame, bounds());
    title->setFont(UIFont::systemFontOfSize(12));
    title->setTextAlignment(NSTextAlignment::Center);
    addSubview(title);
    // Called once the title exists, so a new cell starts with grey text.
    setSelected(false);
  }
  void setSelected(bool selected) override {
    UICollectionViewCell::setSelected(selected);
    // The guard skips colouring while title is still unset.
    if (title) title->setTextColor(selected ? UIColor::whiteColor() : UIColor::colorWithWhite(0.6, 1));
  }

  std::shared_ptr<UILabel> title;
};
NS_DEFINE_CLASS(TitleCell, UICollectionViewCell);

// Data source and delegate at once: a number of items of one section, sizes
// when set, and a log of what the collection view asked and told, with the
// clock time of each cell asked for.
class Recorder : public UICollectionViewDataSource, public UICollectionViewDelegateFlowLayout {
 public:
  // One cell request: the item, the cell's serial (-1 when the cell is not a SerialCell), its
  // preparations at that moment, and the clock time.
  struct Ask {
    std::int64_t item;
    int serial;
    int preparations;
    double time;
  };

  std::int64_t items = 10;
  std::string identifier = "cell";
  std::vector<CGSize> sizes;  // by item; the layout's own size when empty
  std::vector<std::string> log;
  std::vector<Ask> asks;
  std::function<void(const std::shared_ptr<UICollectionViewCell>&, const NSIndexPath&)> configure;

  std::int64_t numberOfItemsInSection(const std::shared_ptr<UICollectionView>&, std::int64_t) override {
    log.push_back("count");
    return items;
  }
  std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(const std::shared_ptr<UICollectionView>& view,
                                                               const NSIndexPath& indexPath) override {
    auto cell = view->dequeueReusableCellWithReuseIdentifier(identifier, indexPath);
    // The tests expect sizeToFit to keep the item's size, so the cell's frame still matches its
    // layout frame.
    cell->sizeToFit();
    auto serial = std::dynamic_pointer_cast<SerialCell>(cell);
    asks.push_back(
        {indexPath.item(), serial ? serial->serial : -1, serial ? serial->preparations : 0, Clock::shared().now()});
    log.push_back("cell " + std::to_string(indexPath.item()));
    // Runs after the request is logged, so setup done here is never logged.
    if (configure) configure(cell, indexPath);
    return cell;
  }
  std::optional<CGSize> sizeForItemAtIndexPath(const std::shared_ptr<UICollectionView>&,
                                               const std::shared_ptr<UICollectionViewFlowLayout>&,
                                               const NSIndexPath& indexPath) override {
    // An empty list returns nullopt, which leaves the layout's own item size in use. A non-empty
    // list must cover every item asked for, or at() throws.
    if (sizes.empty()) return std::nullopt;
    return sizes.at(static_cast<std::size_t>(indexPath.item()));
  }
  void didSelectItemAtIndexPath(const std::shared_ptr<UICollectionView>&, const NSIndexPath& indexPath) override {
    log.push_back("select " + std::to_string(indexPath.item()));
  }
  void scrollViewDidScroll(const std::shared_ptr<UIScrollView>&) override { log.push_back("scroll"); }
  void scrollViewDidEndScrollingAnimation(const std::shared_ptr<UIScrollView>&) override {
    // The time recorded here lets a test match the end call against the time of a cell request in
    // the same frame.
    log.push_back("end at " + std::to_string(Clock::shared().now()));
  }

  // The entries that are cells asked for or selections.
  std::vector<std::string> cellsAndSelections() const {
    std::vector<std::string> found;
    for (const auto& entry : log) {
      if (entry.starts_with("cell") || entry.starts_with("select")) found.push_back(entry);
    }
    return found;
  }
};

// Maps each visible cell back to its item by checking items 0..99 in section 0. The result follows
// visibleCells' order.
std::vector<std::int64_t> visibleItems(const UICollectionView& view) {
  std::vector<std::int64_t> items;
  for (const auto& cell : view.visibleCells()) {
    for (std::int64_t item = 0; item < 100; ++item) {
      if (view.cellForItemAtIndexPath({0, item}) == cell) items.push_back(item);
    }
  }
  return items;
}

class CollectionViewTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    window = makeKeyScreenWindow();
    window->setBackgroundColor(UIColor::whiteColor());
  }

  // Builds a horizontal flow layout with equal line and item spacing and wires the shared recorder
  // in as data source and delegate. It does not add the view to the window.
  std::shared_ptr<UICollectionView> makeCollection(const CGRect& frame, CGFloat spacing, Class cellClass) {
    auto layout = make<UICollectionViewFlowLayout>(&UICollectionViewFlowLayout::init);
    layout->setScrollDirection(UICollectionViewScrollDirection::Horizontal);
    layout->setMinimumLineSpacing(spacing);
    layout->setMinimumInteritemSpacing(spacing);
    auto view = make<UICollectionView, const CGRect&, std::shared_ptr<UICollectionViewFlowLayout>>(
        &UICollectionView::initWithFrame, frame, layout);
    view->registerClass(cellClass, recorder->identifier);
    view->setDataSource(recorder);
    view->setDelegate(recorder);
    return view;
  }

  // Full-screen pages side by side, as a paging container has them.
  std::shared_ptr<UICollectionView> makePager() {
    // Ten 320 x 568 pages side by side give a content size of 3200 x 568.
    recorder->sizes.assign(10, UIScreen::mainScreen().bounds().size);
    auto pager = makeCollection(UIScreen::mainScreen().bounds(), 0, SerialCell::staticClass());
    pager->setPagingEnabled(true);
    return pager;
  }

  // Ten 60 x 40 items in a 320 x 40 strip.
  std::shared_ptr<UICollectionView> makeStrip(Class cellClass = SerialCell::staticClass()) {
    recorder->sizes.assign(10, CGSizeMake(60, 40));
    // With no spacing, item i covers 60i..60i+60, so the content is 600 wide and the largest
    // offset is 280.
    return makeCollection(CGRectMake(0, 64, 320, 40), 0, cellClass);
  }

  std::shared_ptr<UIWindow> window;
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
  UIDriver driver;
};

TEST_F(CollectionViewTest, PagesAreAskedForAsTheyComeIntoTheBoundsAndReusedLastQueuedFirst) {
  auto pager = makePager();
  window->addSubview(pager);
  // Being added to a window schedules a reload but asks for nothing until the next pass.
  EXPECT_TRUE(recorder->log.empty()) << "a reload asks nothing at once";
  // The default background is expected to be black.
  EXPECT_TRUE(pager->backgroundColor()->isEqual(*UIColor::blackColor()));

  driver.runPendingWork();
  ASSERT_EQ(recorder->asks.size(), 1u);
  EXPECT_EQ(recorder->asks[0].item, 0);
  EXPECT_EQ(pager->contentSize(), CGSizeMake(3200, 568));
  auto first = std::dynamic_pointer_cast<SerialCell>(pager->cellForItemAtIndexPath({0, 0}));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->initialFrame, CGRectMake(0, 0, 320, 568)) << "made at the item's frame";
  EXPECT_EQ(first->frame(), CGRectMake(0, 0, 320, 568)) << "sizeToFit keeps the size";
  EXPECT_EQ(first->reuseIdentifier(), "cell");
  EXPECT_EQ(first->superview(), pager);

  // Each step: the offset, then the items asked for with the cell they got
  // (by the order cells were made, relative to the first) and its preparations.
  struct Step {
    CGFloat x;
    std::vector<Recorder::Ask> asked;
    std::vector<std::int64_t> visible;
  };
  // At 640 the bounds cover page 2 exactly, and page 1 is never requested. At 800 they cover
  // 800..1120, which is pages 2 and 3. At 1280 both leave; 3 was queued after 2, so it is handed
  // out first. The 2 in the last ask counts page 0's cell being reused for page 2 and then for
  // page 5.
  const std::vector<Step> steps = {
      {640, {{2, 0, 1, 0}}, {2}},      // page 0 leaves and its cell comes back for page 2
      {800, {{3, 1, 0, 0}}, {2, 3}},   // nothing queued: a new cell
      {1280, {{4, 1, 1, 0}}, {4}},     // 2 and 3 queued in that order: 3's cell comes first
      {1440, {{5, 0, 2, 0}}, {4, 5}},  // then 2's
      {1440, {}, {4, 5}},              // no move, nothing asked
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.x);
    recorder->asks.clear();
    pager->setContentOffset({step.x, 0});
    driver.runPendingWork();
    ASSERT_EQ(recorder->asks.size(), step.asked.size());
    for (std::size_t i = 0; i < step.asked.size(); ++i) {
      EXPECT_EQ(recorder->asks[i].item, step.asked[i].item);
      // Serials are taken relative to the first cell because the counter is shared across tests.
      EXPECT_EQ(recorder->asks[i].serial - first->serial, step.asked[i].serial);
      EXPECT_EQ(recorder->asks[i].preparations, step.asked[i].preparations);
    }
    EXPECT_EQ(visibleItems(*pager), step.visible);
    for (const auto& cell : pager->visibleCells()) EXPECT_EQ(cell->superview(), pager);
  }
  EXPECT_EQ(pager->cellForItemAtIndexPath({0, 0}), nullptr);
  // Page 5 sits at 5 x 320 = 1600, and page 0 has no cell any more.
  EXPECT_EQ(pager->cellForItemAtIndexPath({0, 5})->frame(), CGRectMake(1600, 0, 320, 568));
}

TEST_F(CollectionViewTest, AReloadQueuesTheShownCellsAndAsksAgainAtTheNextPass) {
  auto pager = makePager();
  window->addSubview(pager);
  driver.runPendingWork();
  auto shown = pager->cellForItemAtIndexPath({0, 0});
  recorder->log.clear();

  // The reload only marks the view. Cells stay shown and nothing is asked until the next pass.
  pager->reloadData();
  EXPECT_TRUE(recorder->log.empty());
  EXPECT_EQ(pager->cellForItemAtIndexPath({0, 0}), shown) << "still shown until the pass";
  driver.runPendingWork();
  EXPECT_EQ(recorder->log, (std::vector<std::string>{"count", "cell 0"}));
  EXPECT_EQ(pager->cellForItemAtIndexPath({0, 0}), shown) << "queued, then handed out again";
  // The shown cell went through the queue once and was prepared for reuse before being handed back
  // for item 0.
  EXPECT_EQ(std::dynamic_pointer_cast<SerialCell>(shown)->preparations, 1);
}

TEST_F(CollectionViewTest, AnAnimatedJumpMakesOnlyTheDestinationWhenItEndsBeforeTheEndCall) {
  auto pager = makePager();
  window->addSubview(pager);
  driver.runPendingWork();
  auto page0 = pager->cellForItemAtIndexPath({0, 0});
  recorder->log.clear();
  recorder->asks.clear();

  // Page 5 is at offset 1600. After 0.2 seconds the scroll has passed page 2's offset of 640, yet
  // no cells are made for pages passed on the way.
  pager->scrollToItemAtIndexPath({0, 5}, UICollectionViewScrollPosition::Left, true);
  driver.advance(0.2);
  EXPECT_TRUE(recorder->asks.empty()) << "pages passed on the way are not made";
  EXPECT_EQ(pager->cellForItemAtIndexPath({0, 0}), page0);
  EXPECT_GT(pager->contentOffset().x, 640);

  driver.advance(0.2);
  // By 0.4 seconds the animation has finished exactly at page 5.
  EXPECT_EQ(pager->contentOffset(), CGPointMake(1600, 0));
  ASSERT_EQ(recorder->asks.size(), 1u);
  EXPECT_EQ(recorder->asks[0].item, 5);
  ASSERT_GE(recorder->log.size(), 3u);
  std::vector<std::string> last(recorder->log.end() - 3, recorder->log.end());
  EXPECT_EQ(last, (std::vector<std::string>{"scroll", "cell 5", "end at " + std::to_string(recorder->asks[0].time)}))
      << "the destination's cell comes in the last frame, before the end call";
  // Every log entry except the last cell request and the end call must be a did-scroll.
  EXPECT_EQ(std::count(recorder->log.begin(), recorder->log.end(), "scroll"),
            static_cast<std::ptrdiff_t>(recorder->log.size() - 2))
      << "a did-scroll per frame and nothing else on the way";
  EXPECT_EQ(visibleItems(*pager), (std::vector<std::int64_t>{5}));
  EXPECT_EQ(pager->cellForItemAtIndexPath({0, 5}), page0) << "page 0 left and its cell came back for page 5";
}

TEST_F(CollectionViewTest, AReloadAtTheStartOfAnAnimatedScrollShowsAtOnceAndTheRestAtTheEnd) {
  auto strip = makeStrip();
  window->addSubview(strip);
  driver.runPendingWork();
  recorder->log.clear();

  // Item 5 covers 300..360 and its centre 330 minus half the width of 160 gives a target offset of
  // 170. The reload right after starts a pass at the current offset.
  strip->scrollToItemAtIndexPath({0, 5}, UICollectionViewScrollPosition::CenteredHorizontally, true);
  strip->reloadData();
  driver.runPendingWork();
  EXPECT_EQ(recorder->cellsAndSelections(),
            (std::vector<std::string>{"cell 0", "cell 1", "cell 2", "cell 3", "cell 4", "cell 5"}));
  recorder->log.clear();
  driver.advance(0.5);
  EXPECT_EQ(strip->contentOffset(), CGPointMake(170, 0));
  EXPECT_EQ(recorder->cellsAndSelections(), (std::vector<std::string>{"cell 6", "cell 7", "cell 8"}));
  // At 170 the bounds 170..490 cover item 2 (120..180) through item 8 (480..540), so 6, 7 and 8
  // are new.
  EXPECT_EQ(visibleItems(*strip), (std::vector<std::int64_t>{2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(CollectionViewTest, ScrollingToAnItemMovesOnlyAlongItsPositionsAxisWithinTheRange) {
  auto strip = makeStrip();
  window->addSubview(strip);
  driver.runPendingWork();

  struct Case {
    NSIndexPath item;
    UICollectionViewScrollPosition position;
    CGFloat expectedX;  // from 50
  };
  using P = UICollectionViewScrollPosition;
  // Offsets are clamped to 0..280. Left on item 9 wants 540, and centring item 9 wants 410.
  // Centring item 0 wants -130 and becomes 0. Right on item 6 gives 420 - 320 = 100. Top and None
  // don't move along the horizontal axis, so the offset stays at 50.
  const std::vector<Case> cases = {
      {{0, 0}, P::Left, 0},
      {{0, 3}, P::Left, 180},
      {{0, 9}, P::Left, 280},
      {{0, 0}, P::CenteredHorizontally, 0},
      {{0, 5}, P::CenteredHorizontally, 170},
      {{0, 9}, P::CenteredHorizontally, 280},
      {{0, 6}, P::Right, 100},
      {{0, 2}, P::Top, 50},
      {{0, 2}, P::None, 50},
      {{0, 10}, P::Left, 50},  // bad indices: nothing moves
      {{0, -1}, P::Left, 50},
      {{1, 0}, P::Left, 50},
  };
  for (bool animated : {false, true}) {
    for (const auto& test : cases) {
      SCOPED_TRACE(NSStringFromIndexPath(test.item) + " position " + std::to_string(static_cast<int>(test.position)) +
                   (animated ? " animated" : ""));
      strip->setContentOffset({50, 0});
      strip->scrollToItemAtIndexPath(test.item, test.position, animated);
      // Half a second is long enough for the animated runs to finish, so both passes expect the
      // same final offsets.
      driver.advance(0.5);
      EXPECT_EQ(strip->contentOffset(), CGPointMake(test.expectedX, 0));
    }
  }
}

TEST_F(CollectionViewTest, AnItemIsFoundOnlyWithinItsFrame) {
  recorder->sizes.assign(10, CGSizeMake(60, 40));
  // The view is never put in a window. Hit testing uses the layout's frames alone.
  auto strip = makeCollection(CGRectMake(0, 0, 320, 40), 10, SerialCell::staticClass());  // items at 0, 70, 140...

  struct Case {
    CGPoint point;
    std::optional<std::int64_t> item;
  };
  // Item i covers 70i..70i+60 by 0..40, and the right and bottom edges are excluded: 60 and 690
  // miss, 65 falls in a gap, and y 40 lies below every item.
  const std::vector<Case> cases = {
      {{30, 20}, 0},
      {{59.9, 0}, 0},
      {{60, 20}, std::nullopt},
      {{65, 20}, std::nullopt},
      {{70, 20}, 1},
      {{30, 40}, std::nullopt},
      {{-1, 20}, std::nullopt},
      {{689, 39}, 9},
      {{690, 20}, std::nullopt},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(std::to_string(test.point.x) + ", " + std::to_string(test.point.y));
    auto found = strip->indexPathForItemAtPoint(test.point);
    EXPECT_EQ(found.has_value(), test.item.has_value());
    if (found && test.item) {
      EXPECT_EQ(*found, NSIndexPath::indexPathForItem(*test.item, 0));
    }
  }
  EXPECT_TRUE(recorder->asks.empty()) << "finding items makes no cells";
}

TEST_F(CollectionViewTest, FlowLayoutFillsLinesFromTheSectionStartAndGivesAnOversizedItemItsOwn) {
  auto defaults = make<UICollectionViewFlowLayout>(&UICollectionViewFlowLayout::init);
  EXPECT_EQ(defaults->scrollDirection(), UICollectionViewScrollDirection::Vertical);
  EXPECT_EQ(defaults->itemSize(), CGSizeMake(50, 50));
  EXPECT_EQ(defaults->minimumLineSpacing(), 10);
  EXPECT_EQ(defaults->minimumInteritemSpacing(), 10);
  EXPECT_EQ(defaults->sectionInset(), UIEdgeInsetsZero);

  struct Case {
    const char* name;
    UICollectionViewScrollDirection direction;
    CGSize bounds;
    UIEdgeInsets sectionInset;
    std::vector<CGSize> sizes;  // none: the layout's 50 x 50
    std::int64_t items;
    std::vector<CGRect> frames;
    CGSize contentSize;
  };
  using D = UICollectionViewScrollDirection;
  // First case: the columns hold 90 points (100 minus insets of 5 and 5). Item 1 fits under item 0
  // at y 55. Item 2 would end at 115, so it starts a column at 10 + 40 + 10 = 60. Item 3 is taller
  // than 90 and gets its own column at 120. Item 4 goes to 150, and the content is 150 + 40 + 10 =
  // 200 wide by 5 + 120 + 5 = 130 tall. Third case: five 50-point items fit in 320 (the last ends
  // at 290), so item 5 wraps to y 60.
  const std::vector<Case> cases = {
      {"ColumnsWithAnOversizedItem",
       D::Horizontal,
       {320, 100},
       UIEdgeInsetsMake(5, 10, 5, 10),
       {{40, 40}, {30, 30}, {50, 20}, {20, 120}, {40, 40}},
       5,
       {CGRectMake(10, 5, 40, 40), CGRectMake(10, 55, 30, 30), CGRectMake(60, 5, 50, 20), CGRectMake(120, 5, 20, 120),
        CGRectMake(150, 5, 40, 40)},
       {200, 130}},
      {"ColumnsShorterThanTheBounds",
       D::Horizontal,
       {320, 40},
       UIEdgeInsetsZero,
       {},
       2,
       {CGRectMake(0, 0, 50, 50), CGRectMake(60, 0, 50, 50)},
       {110, 50}},
      {"Rows",
       D::Vertical,
       {320, 100},
       UIEdgeInsetsZero,
       {},
       7,
       {CGRectMake(0, 0, 50, 50), CGRectMake(60, 0, 50, 50), CGRectMake(120, 0, 50, 50), CGRectMake(180, 0, 50, 50),
        CGRectMake(240, 0, 50, 50), CGRectMake(0, 60, 50, 50), CGRectMake(60, 60, 50, 50)},
       {320, 110}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    recorder->sizes = test.sizes;
    recorder->items = test.items;
    auto view = makeCollection(CGRectMake(0, 0, test.bounds.width, test.bounds.height), 10, SerialCell::staticClass());
    // The layout is changed after the view is made, and the frames and content size read
    // afterwards must reflect the change.
    view->collectionViewLayout()->setScrollDirection(test.direction);
    view->collectionViewLayout()->setSectionInset(test.sectionInset);
    for (std::int64_t item = 0; item < test.items; ++item) {
      EXPECT_EQ(view->frameForItemAtIndexPath({0, item}), test.frames[static_cast<std::size_t>(item)]) << item;
    }
    EXPECT_EQ(view->contentSize(), test.contentSize);
    // An item index equal to the count has no frame.
    EXPECT_EQ(view->frameForItemAtIndexPath({0, test.items}), std::nullopt);
  }
}

TEST_F(CollectionViewTest, NoCellIsMadeOutsideAWindow) {
  auto pager = makePager();
  pager->reloadData();
  // Outside a window, neither a reload, a forced layout nor a pending pass asks the data source
  // for anything.
  pager->layoutIfNeeded();
  driver.runPendingWork();
  EXPECT_TRUE(recorder->log.empty());
  EXPECT_TRUE(pager->visibleCells().empty());

  window->addSubview(pager);
  driver.runPendingWork();
  // The reload scheduled earlier takes effect once the view joins the window.
  EXPECT_EQ(recorder->cellsAndSelections(), (std::vector<std::string>{"cell 0"}));
}

TEST_F(CollectionViewTest, DequeuingNeedsARegisteredCellClass) {
  auto strip = makeStrip();
  try {
    strip->dequeueReusableCellWithReuseIdentifier("unknown", {0, 0});
    ADD_FAILURE() << "no exception";
  } catch (const NSException& exception) {
    EXPECT_EQ(exception.name(), "NSInternalInconsistencyException");
    // The failure's reason must name the identifier that was not registered.
    EXPECT_NE(exception.reason().value_or("").find("unknown"), std::string::npos);
  }
  try {
    strip->registerClass(UIView::staticClass(), "view");
    ADD_FAILURE() << "no exception";
  } catch (const NSException& exception) {
    EXPECT_EQ(exception.name(), NSInvalidArgumentException);
  }
  // Registering null under an identifier unregisters it, so dequeuing afterwards throws.
  strip->registerClass(nullptr, recorder->identifier);
  EXPECT_THROW(strip->dequeueReusableCellWithReuseIdentifier(recorder->identifier, {0, 0}), NSException);
}

TEST_F(CollectionViewTest, ATapOnACellSelectsItsItemEveryTime) {
  auto strip = makeStrip();
  recorder->configure = [](const std::shared_ptr<UICollectionViewCell>& cell, const NSIndexPath& indexPath) {
    // Only item 1 gets a button, and only while its content view is empty, so a reused cell is not
    // given a second button.
    if (indexPath.item() != 1 || !cell->contentView()->subviews().empty()) return;
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setFrame(CGRectMake(0, 0, 60, 40));
    cell->contentView()->addSubview(button);
  };
  recorder->sizes.assign(10, CGSizeMake(60, 40));
  recorder->sizes[3] = CGSizeMake(60, 20);  // leaves bare collection view below it
  window->addSubview(strip);
  driver.runPendingWork();

  struct Step {
    const char* name;
    std::function<bool(UIDriver&)> act;
    std::vector<std::string> log;
    std::optional<std::int64_t> selected;
  };
  // Tapping an already selected item reports the selection again. A tap on item 1 lands on its
  // button, so nothing is selected. The tap at x 210 falls 30 points into the strip, below item 3,
  // which is 20 tall. The cancelled touch at x 130 is on item 2. Item 8 starts at 480, past the
  // visible 320, so tapItem returns false, which the step negates.
  const std::vector<Step> steps = {
      {"TapItem2",
       [&](UIDriver& d) {
         return d.tapItem(strip, {0, 2});
       },
       {"select 2"},
       2},
      {"TapItem2Again",
       [&](UIDriver& d) {
         return d.tapItem(strip, {0, 2});
       },
       {"select 2"},
       2},
      {"TapItem4",
       [&](UIDriver& d) {
         return d.tapItem(strip, {0, 4});
       },
       {"select 4"},
       4},
      {"TapAControlInACell",
       [&](UIDriver& d) {
         return d.tapItem(strip, {0, 1});
       },
       {},
       4},
      {"TapBetweenItems", [&](UIDriver& d) { return d.tap(CGPointMake(210, 64 + 30)); }, {}, 4},
      {"CancelledTouch", [&](UIDriver& d) { return d.touchDown(CGPointMake(130, 80)) && d.touchCancel(); }, {}, 4},
      {"ItemNotShown",
       [&](UIDriver& d) {
         return !d.tapItem(strip, {0, 8});
       },
       {},
       4},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    recorder->log.clear();
    EXPECT_TRUE(step.act(driver));
    EXPECT_EQ(recorder->cellsAndSelections(), step.log);
    // Items 0..5 all have cells at offset 0, and exactly the last selected item reads as selected.
    for (std::int64_t item = 0; item < 6; ++item) {
      EXPECT_EQ(strip->cellForItemAtIndexPath({0, item})->isSelected(), step.selected == item) << item;
    }
  }
}

TEST_F(CollectionViewTest, AStripOfTitledItemsLooksRight) {
  auto strip = makeStrip(TitleCell::staticClass());
  recorder->configure = [](const std::shared_ptr<UICollectionViewCell>& cell, const NSIndexPath& indexPath) {
    std::static_pointer_cast<TitleCell>(cell)->title->setText("Type " + std::to_string(indexPath.item()));
  };
  window->addSubview(strip);
  driver.runPendingWork();
  // Selecting item 2 makes its title white.
  ASSERT_TRUE(driver.tapItem(strip, {0, 2}));
  strip->scrollToItemAtIndexPath({0, 2}, UICollectionViewScrollPosition::CenteredHorizontally, false);
  driver.runPendingWork();
  // Centring item 2 wants 120 + 30 - 160 = -10, which clamps to 0.
  ASSERT_EQ(strip->contentOffset(), CGPointMake(0, 0)) << "item 2 cannot be centred past the start";
  // At offset 30, item 0 at 0..60 is half scrolled out.
  strip->setContentOffset({30, 0});
  driver.runPendingWork();

  auto picture = ViewRenderer::renderToSurface(window, 1);
  ASSERT_TRUE(picture);
  // Item 0 is half scrolled out; black shows only inside the strip.
  for (const Probe& probe : {Probe{1, 66, kBlack}, Probe{318, 102, kBlack}, Probe{100, 62, kWhite},
                             Probe{100, 106, kWhite}, Probe{160, 300, kWhite}}) {
    EXPECT_TRUE(hasColor(picture.get(), probe.x, probe.y, probe.expected));
  }
  EXPECT_TRUE(GoldenImage::matches(picture.get(), "collection-strip"));
}

}  // namespace
