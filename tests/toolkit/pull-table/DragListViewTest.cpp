/*
 * Tests a table that adds a pull-to-refresh header above its rows and a load-more footer below
 * them. Each test builds the table with show(), which gives it the recording data source, the
 * owner's table delegate and the pull delegate, and adds it to a white key window the size of the
 * screen. UIDriver supplies the touches, wheel notches and passing time. The tests then check the
 * content offset and insets, the header's and footer's states and pictures, the reports each
 * delegate received, and rendered images. Parameterized suites vary which parts exist, where a
 * pull is released, how far the end is overshot, which part ends inside its trigger, and the shape
 * of a sideways swipe.
 */
#include "toolkit/pull-table/DragListView.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/uikit/rendering/ViewRenderer.h"
#include "platform/uikit/views/UILabel.h"
#include "platform/uikit/views/UIWindow.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/ScreenWindow.h"
#include "tests/support/UIDriver.h"

namespace {

// The resting top inset that the header keeps open while the table has a header and is not
// refreshing.
constexpr CGFloat kTopInset = KeloRefreshTableHeaderView::kDefaultTopInset;
// The height every row gets when the owner's delegate gives none, so the default 30 rows make 30 ×
// 44 = 1320 points of content.
constexpr CGFloat kRowHeight = 44;
// y at and beyond which a released pull triggers a refresh.
constexpr CGFloat kRefreshThreshold = -KeloRefreshTableHeaderView::kTriggerDistance - kTopInset;
// The top inset while refreshing: the resting inset plus the header's extra loading inset.
constexpr CGFloat kLoadingTopInset = kTopInset + KeloRefreshTableHeaderView::kLoadingExtraInset;

// `rows` rows of 44 points in each of `sections` sections, each cell with a
// label over its whole content view. Records the sections it was asked about.
class Rows : public UITableViewDataSource {
 public:
  // One section unless a test changes it; zero sections is the case with no row to record.
  std::int64_t sections = 1;
  std::int64_t rows = 30;
  // Filled only by numberOfRowsInSection, so an empty list shows that no section's rows were
  // counted.
  std::vector<std::int64_t> sectionsAsked;

  // Always answers, so the table never falls back to its own section count.
  std::optional<std::int64_t> numberOfSectionsInTableView(const std::shared_ptr<UITableView>&) override {
    return sections;
  }
  std::int64_t numberOfRowsInSection(const std::shared_ptr<UITableView>&, std::int64_t section) override {
    sectionsAsked.push_back(section);
    return rows;
  }
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                         const NSIndexPath& indexPath) override {
    // A cell is built only when none can be reused. The label and its tag are set up once per
    // cell, and only the text changes on reuse.
    auto cell = tableView->dequeueReusableCellWithIdentifier("row");
    if (!cell) {
      cell = make<UITableViewCell>(&UITableViewCell::initWithStyle, UITableViewCellStyle::Default, "row");
      // The label is inset 15 points on each side, and its autoresizing keeps it at the content
      // view's size when the cell takes on the row's height.
      auto label = make<UILabel>(&UILabel::initWithFrame, CGRectInset(cell->contentView()->bounds(), 15, 0));
      label->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
      label->setTag(1);
      cell->contentView()->addSubview(label);
    }
    // Titles count from one: the row at index 2 reads "Row 3".
    std::static_pointer_cast<UILabel>(cell->viewWithTag(1))->setText("Row " + std::to_string(indexPath.row + 1));
    return cell;
  }
};

// The owner's pull delegate: records each report; may answer swipes and run
// something inside a trigger.
class PullRecorder : public DragListViewDelegate {
 public:
  // Reports are recorded in the order they arrive, and the tests compare or count them.
  std::vector<std::string> calls;
  bool answersTouches = true;
  std::function<void(DragListView&)> onRefresh;
  std::function<void(DragListView&)> onLoadMore;

  // A trigger is recorded as "refresh" only when the refreshing flag is already up at the time of
  // the call. A trigger reported before the flag is set would be recorded under a different name
  // and would not match the counts.
  void dragListViewDidTriggerRefresh(const std::shared_ptr<DragListView>& table) override {
    calls.push_back(table->pullTableIsRefreshing() ? "refresh" : "refresh (flag off)");
    // Runs inside the trigger, so a test can end the refresh before the table's own handling of it
    // finishes.
    if (onRefresh) onRefresh(*table);
  }
  void dragListViewDidTriggerLoadMore(const std::shared_ptr<DragListView>& table) override {
    calls.push_back(table->pullTableIsLoadingMore() ? "load more" : "load more (flag off)");
    if (onLoadMore) onLoadMore(*table);
  }
  void dragListViewDidReloadData(const std::shared_ptr<DragListView>&) override { calls.push_back("reloaded"); }
  void dragListViewDidEndLoadMore(const std::shared_ptr<DragListView>&) override { calls.push_back("ended"); }
  // Returning no value means the swipe is not answered. Returning true claims it, and type true is
  // recorded as a swipe to the right.
  std::optional<bool> didTouchWithType(const std::shared_ptr<DragListView>&, bool type) override {
    if (!answersTouches) return std::nullopt;
    calls.push_back(type ? "swipe right" : "swipe left");
    return true;
  }

  // Counts only exact matches, so "refresh (flag off)" is not counted as "refresh".
  long count(const std::string& call) const { return std::count(calls.begin(), calls.end(), call); }
};

// The owner's table delegate: records scroll callbacks and selections; sizes
// rows only when given a height.
class OwnerDelegate : public UITableViewDelegate {
 public:
  std::vector<std::string> calls;
  // Left empty by default, so the table keeps its own 44-point rows; a value sizes every row.
  std::optional<CGFloat> rowHeight;

  // Reports reach this delegate through the table's interceptor, so these entries show which calls
  // are passed on and in what order.
  void scrollViewWillBeginDragging(const std::shared_ptr<UIScrollView>&) override { calls.push_back("will begin"); }
  void scrollViewDidEndDragging(const std::shared_ptr<UIScrollView>& scrollView, bool) override {
    // The header has seen the release first: a pull past its threshold is refreshing already.
    auto table = std::dynamic_pointer_cast<DragListView>(scrollView);
    calls.push_back(table && table->pullTableIsRefreshing() ? "did end, refreshing" : "did end");
  }
  void scrollViewDidEndDecelerating(const std::shared_ptr<UIScrollView>&) override { calls.push_back("stopped"); }
  // Recorded on every offset change, so "scroll" entries mark each step of a pull.
  void scrollViewDidScroll(const std::shared_ptr<UIScrollView>&) override { calls.push_back("scroll"); }
  std::optional<CGFloat> heightForRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) override {
    return rowHeight;
  }
  void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath& indexPath) override {
    calls.push_back("select " + std::to_string(indexPath.row));
  }
};

// A screen-sized pull table in a screen-sized window, with its data source,
// the owner's table delegate and the pull delegate.
class DragListViewTest : public PlatformTest {
 protected:
  // The window exists before each test, and show() builds the table into it.
  void SetUp() override {
    PlatformTest::SetUp();
    window = makeKeyScreenWindow();
    window->setBackgroundColor(UIColor::whiteColor());
  }

  // Detaches the table from the shared key window before the base teardown runs.
  void TearDown() override {
    if (table) table->removeFromSuperview();
    PlatformTest::TearDown();
  }

  // Both parts are on by default. The explicit template arguments pick the initWithFrame that
  // takes the frame and both switches.
  void show(bool loadMoreSwitch = true, bool refreshSwitch = true) {
    table = make<DragListView, const CGRect&, bool, bool>(&DragListView::initWithFrame, window->bounds(),
                                                          loadMoreSwitch, refreshSwitch);
    // The data source and both delegates are set before the table enters the window, and the
    // pending work is then run so the first layout and the resting offset are in place when show
    // returns.
    table->setDataSource(rows);
    table->setDelegate(owner);
    table->setPullDelegate(pull);
    window->addSubview(table);
    driver.runPendingWork();
  }

  // A finger pulls the content down by `distance` and lifts without speed.
  void pullDown(CGFloat distance) { driver.drag(CGPointMake(160, 200), CGPointMake(0, distance)); }
  // Pulls from rest to `y`, lifts and lets the bounce end.
  void pullTo(CGFloat y) {
    // Converts a target offset into a finger distance. From rest at -T, a pull to -150 drags the
    // finger 150 - T points down. The drag's result is not checked.
    pullDown(table->contentOffset().y - y);
    driver.advance(UIScrollView::kSettleDuration);
  }

  CGFloat offsetY() const { return table->contentOffset().y; }
  UIEdgeInsets insets() const { return table->contentInset(); }
  const std::shared_ptr<KeloRefreshTableHeaderView>& header() const { return table->refreshView(); }
  const std::shared_ptr<LoadMoreTableFooterView>& footer() const { return table->loadMoreView(); }
  // True only when all three of the header's pictures are hidden, which is the header's idle look.
  bool picturesHidden() const {
    return header()->waitingImageView()->isHidden() && header()->waitingLoadingImageView()->isHidden() &&
           header()->waitingPullImageView()->isHidden();
  }
  // Null when no loading turn is running, so a test can check both that a turn is present and
  // which animation object it is.
  std::shared_ptr<CAAnimation> spin() const {
    return header()->waitingLoadingImageView()->layer()->animationForKey(
        KeloRefreshTableHeaderView::kLoadingAnimationKey);
  }

  std::shared_ptr<UIWindow> window;
  std::shared_ptr<DragListView> table;
  std::shared_ptr<Rows> rows = std::make_shared<Rows>();
  std::shared_ptr<OwnerDelegate> owner = std::make_shared<OwnerDelegate>();
  std::shared_ptr<PullRecorder> pull = std::make_shared<PullRecorder>();
  UIDriver driver;
};

// Switches

struct Switches {
  bool loadMore;
  bool refresh;
};

void PrintTo(const Switches& value, std::ostream* out) {
  *out << "load more " << value.loadMore << ", refresh " << value.refresh;
}

// Runs once for each combination of the two switches.
class DragListViewSwitches : public DragListViewTest, public ::testing::WithParamInterface<Switches> {};

TEST_P(DragListViewSwitches, MakeHeaderAndFooterAndTheRestingOffset) {
  show(GetParam().loadMore, GetParam().refresh);
  EXPECT_EQ(table->refreshView() != nullptr, GetParam().refresh);
  EXPECT_EQ(table->loadMoreView() != nullptr, GetParam().loadMore);
  EXPECT_EQ(table->separatorStyle(), UITableViewCellSeparatorStyle::None);
  // The header's strip of T points shows at rest.
  CGFloat rest = GetParam().refresh ? -kTopInset : 0;
  EXPECT_EQ(offsetY(), rest);
  EXPECT_EQ(insets(), UIEdgeInsetsMake(-rest, 0, 0, 0));
  if (GetParam().refresh) {
    EXPECT_EQ(header()->state(), PullRefreshState::Normal);
    EXPECT_TRUE(picturesHidden());
  }

  // Without a part, its flag changes and nothing else does.
  pullTo(-200);
  driver.scrollToEnd(table, 40);
  driver.advance(1);
  EXPECT_EQ(pull->count("refresh"), GetParam().refresh ? 1 : 0);
  EXPECT_EQ(pull->count("load more"), GetParam().loadMore ? 1 : 0);
  // With neither part, the flags are plain state: setting them moves nothing. The offset stays at
  // 30 × 44 - 568 = 752.
  if (!GetParam().refresh && !GetParam().loadMore) {
    table->setPullTableIsRefreshing(true);
    table->setPullTableIsLoadingMore(true);
    driver.advance(2);
    EXPECT_TRUE(table->pullTableIsRefreshing());
    EXPECT_TRUE(table->pullTableIsLoadingMore());
    EXPECT_EQ(insets(), UIEdgeInsetsZero);
    EXPECT_EQ(offsetY(), 752);  // where scrollToEnd left it
  }
}

// All four combinations, from both parts down to neither part.
INSTANTIATE_TEST_SUITE_P(Tables, DragListViewSwitches,
                         ::testing::Values(Switches{true, true}, Switches{true, false}, Switches{false, true},
                                           Switches{false, false}));

// Pulling to refresh

struct PullCase {
  const char* name;
  CGFloat releaseY;
  bool triggers;
};

void PrintTo(const PullCase& value, std::ostream* out) { *out << value.name; }

// Each case releases the pull at a fixed offset and then waits for everything to come to rest.
class DragListViewPull : public DragListViewTest, public ::testing::WithParamInterface<PullCase> {};

TEST_P(DragListViewPull, TriggersOnceFromTheThreshold) {
  show();
  pullTo(GetParam().releaseY);
  // The extra two seconds let the bounce, the loading inset and any delayed picture hiding finish
  // before the checks.
  driver.advance(2);

  EXPECT_EQ(pull->count("refresh"), GetParam().triggers ? 1 : 0);
  EXPECT_EQ(table->pullTableIsRefreshing(), GetParam().triggers);
  if (GetParam().triggers) {
    EXPECT_EQ(header()->state(), PullRefreshState::Loading);
    EXPECT_EQ(insets().top, kLoadingTopInset);
    EXPECT_EQ(offsetY(), -kLoadingTopInset);  // bounced back to the opened header
    EXPECT_FALSE(header()->waitingLoadingImageView()->isHidden());
    EXPECT_TRUE(spin());
  } else {
    EXPECT_EQ(header()->state(), PullRefreshState::Normal);
    EXPECT_EQ(insets().top, kTopInset);
    EXPECT_EQ(offsetY(), -kTopInset);
    EXPECT_TRUE(picturesHidden());  // a second after coming back to rest
  }
  // A second pull triggers only a table that is not refreshing yet.
  pullTo(-200);
  EXPECT_EQ(pull->count("refresh"), 1);
}

// The cases bracket the threshold: one point short of it does not trigger, while exactly at it and
// 60 points past it both do.
INSTANTIATE_TEST_SUITE_P(Releases, DragListViewPull,
                         ::testing::Values(PullCase{"short", kRefreshThreshold + 1, false},
                                           PullCase{"exactly", kRefreshThreshold, true},
                                           PullCase{"far", kRefreshThreshold - 60, true}));

TEST_F(DragListViewTest, PictureFollowsThePullWhileTheFingerIsDown) {
  show();
  ASSERT_TRUE(driver.touchDown(CGPointMake(160, 200)));
  // Nine moves of ten points, each one frame apart, take the finger from 200 to 280, an 80-point
  // pull.
  for (CGFloat y = 200; y <= 280; y += 10) {
    driver.advance(CADisplayLink::kFrameInterval);
    driver.touchMove(CGPointMake(160, y));
  }
  // y = -150: beyond the threshold, smallest picture, the pull mark turned.
  EXPECT_EQ(offsetY(), -150);
  EXPECT_EQ(header()->state(), PullRefreshState::Pulling);
  EXPECT_FALSE(header()->waitingImageView()->isHidden());
  EXPECT_NEAR(header()->waitingImageView()->transform().a, 0.7, 1e-9);
  EXPECT_NEAR(header()->waitingPullImageView()->transform().a, -1, 1e-9);
  // The picture's centre stays 40 points above the bottom of the header, which is 568 points tall.
  EXPECT_EQ(header()->waitingImageView()->center().y, 568 - 40);
  // Moving the finger back 50 points also moves the offset back 50 points, to -100, which is above
  // the threshold again.
  driver.touchMove(CGPointMake(160, 230));  // y = -100: back above it
  EXPECT_EQ(header()->state(), PullRefreshState::Normal);
  EXPECT_TRUE(CGAffineTransformIsIdentity(header()->waitingPullImageView()->transform()));
  driver.touchUp(CGPointMake(160, 230));
}

TEST_F(DragListViewTest, OwnerEndingTheRefreshResetsTheTopInsetLater) {
  show();
  pullTo(-150);
  // Ending the refresh puts the header back to Normal at once, but the loading inset stays open
  // until the reset delay has passed.
  table->setPullTableIsRefreshing(false);
  EXPECT_EQ(header()->state(), PullRefreshState::Normal);
  EXPECT_FALSE(header()->isLoading());
  // A tenth of a second before the delay runs out, the loading inset is still there; once the
  // delay passes, the resting inset is back.
  driver.advance(KeloRefreshTableHeaderView::kResetDelay - 0.1);
  EXPECT_EQ(insets().top, kLoadingTopInset);
  driver.advance(0.1);
  EXPECT_EQ(insets().top, kTopInset);
  EXPECT_EQ(offsetY(), -kTopInset);
  // The pictures stay visible for the length of the reset animation and are hidden only after it.
  EXPECT_FALSE(picturesHidden());
  driver.advance(KeloRefreshTableHeaderView::kResetDuration);
  EXPECT_TRUE(picturesHidden());
}

// An owner that fails at once, inside the trigger.
enum class Part { Header, Footer };

void PrintTo(Part part, std::ostream* out) { *out << (part == Part::Header ? "header" : "footer"); }

// Runs with the owner ending the load inside the trigger for each part in turn.
class DragListViewEndInsideTrigger : public DragListViewTest, public ::testing::WithParamInterface<Part> {};

TEST_P(DragListViewEndInsideTrigger, LeavesThePartAtRest) {
  // Both hooks end their own load, so whichever part triggers is ended while its trigger call is
  // still running.
  pull->onRefresh = [](DragListView& pulled) { pulled.setPullTableIsRefreshing(false); };
  pull->onLoadMore = [](DragListView& pulled) { pulled.setPullTableIsLoadingMore(false); };
  show();
  if (GetParam() == Part::Header) {
    pullTo(-150);
  } else {
    driver.scrollToEnd(table, 40);
  }
  driver.advance(2);

  EXPECT_EQ(pull->calls.front(), GetParam() == Part::Header ? "refresh" : "load more");
  EXPECT_FALSE(table->pullTableIsRefreshing());
  EXPECT_FALSE(table->pullTableIsLoadingMore());
  EXPECT_EQ(header()->state(), PullRefreshState::Normal);
  EXPECT_FALSE(header()->isLoading());
  EXPECT_EQ(footer()->state(), PullRefreshState::Normal);
  EXPECT_FALSE(footer()->isLoading());
  // Only the resting top inset remains. Neither the header's loading inset nor the footer's bottom
  // inset is left open.
  EXPECT_EQ(insets(), UIEdgeInsetsMake(kTopInset, 0, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Parts, DragListViewEndInsideTrigger, ::testing::Values(Part::Header, Part::Footer));

TEST_F(DragListViewTest, OwnerStartingARefreshAtRestShowsTheHeaderOnce) {
  show();
  // The top inset changes at once, while the offset reaches the threshold only after the scroll
  // animation.
  table->setPullTableIsRefreshing(true);
  EXPECT_EQ(insets().top, kLoadingTopInset);
  driver.advance(UIScrollView::kScrollAnimationDuration);
  EXPECT_EQ(offsetY(), kRefreshThreshold);
  EXPECT_EQ(header()->state(), PullRefreshState::Loading);
  auto turn = spin();
  ASSERT_TRUE(turn);

  // Setting the flag again while already refreshing keeps the same turn and the same offset.
  table->setPullTableIsRefreshing(true);
  driver.runPendingWork();
  EXPECT_EQ(spin(), turn);
  EXPECT_EQ(offsetY(), kRefreshThreshold);
  // Refreshes the owner starts itself produce no reports, so the pull delegate's list stays empty.
  EXPECT_TRUE(pull->calls.empty());  // the owner's own refresh is not reported back
}

TEST_F(DragListViewTest, LoadingTurnReplaysOnlyAfterItFinished) {
  show();
  table->setPullTableIsRefreshing(true);
  driver.runPendingWork();
  auto first = std::dynamic_pointer_cast<CABasicAnimation>(spin());
  ASSERT_TRUE(first);
  // The turn rotates about z and lasts one loading-turn duration.
  EXPECT_EQ(first->keyPath(), "transform.rotation.z");
  EXPECT_EQ(first->duration(), KeloRefreshTableHeaderView::kLoadingTurnDuration);

  // A finished turn turns again.
  driver.advance(KeloRefreshTableHeaderView::kLoadingTurnDuration);
  auto second = spin();
  ASSERT_TRUE(second);
  // A new animation object under the same key shows that the finished turn was replaced by a fresh
  // one.
  EXPECT_NE(second, first);

  // A turn replaced under its key does nothing when it stops: no turn over
  // its replacement (checked with loading just ended, so that a wrong replay
  // shows as a last turn instead of replaying for ever).
  header()->playLoadingAnimate();
  auto replacement = spin();
  table->setPullTableIsRefreshing(false);
  driver.runPendingWork();
  EXPECT_EQ(spin(), replacement);

  // A finished turn after the end: one slower last turn without a delegate.
  driver.advance(KeloRefreshTableHeaderView::kLoadingTurnDuration);
  auto last = spin();
  ASSERT_TRUE(last);
  EXPECT_EQ(last->duration(), KeloRefreshTableHeaderView::kLastTurnDuration);
  EXPECT_FALSE(last->delegate());
  driver.advance(KeloRefreshTableHeaderView::kLastTurnDuration);
  EXPECT_FALSE(spin());
}

// The delayed reset meets a new load.
TEST_F(DragListViewTest, DelayedResetLeavesANewRefreshAlone) {
  show();
  pullTo(-150);
  table->setPullTableIsRefreshing(false);
  driver.advance(0.5);
  table->setPullTableIsRefreshing(true);
  driver.advance(2);
  EXPECT_EQ(header()->state(), PullRefreshState::Loading);
  EXPECT_EQ(insets().top, kLoadingTopInset);
  EXPECT_FALSE(header()->waitingLoadingImageView()->isHidden());
}

// The reset restores only the top inset. The footer's bottom loading inset, set by a load started
// during the wait, survives it.
TEST_F(DragListViewTest, DelayedResetLeavesTheLoadMoreInsetAlone) {
  show();
  pullTo(-150);
  table->setPullTableIsRefreshing(false);
  driver.advance(0.2);
  driver.scrollToEnd(table, 30);
  ASSERT_EQ(pull->count("load more"), 1);
  driver.advance(2);
  EXPECT_EQ(insets(), UIEdgeInsetsMake(kTopInset, 0, LoadMoreTableFooterView::kLoadingInset, 0));
}

// Loading more

struct LoadMoreCase {
  const char* name;
  CGFloat overshoot;
  bool triggers;
};

void PrintTo(const LoadMoreCase& value, std::ostream* out) { *out << value.name; }

// Two sections of 15 rows give the same 1320 points of content, with the last row at section 1,
// row 14.
class DragListViewLoadMore : public DragListViewTest, public ::testing::WithParamInterface<LoadMoreCase> {};

TEST_P(DragListViewLoadMore, TriggersOncePastTheEnd) {
  rows->sections = 2;
  rows->rows = 15;
  show();
  EXPECT_EQ(footer()->statusLabel()->text(), LoadMoreTableFooterView::kNormalText);
  ASSERT_TRUE(driver.scrollToEnd(table, GetParam().overshoot));
  driver.advance(1);
  EXPECT_EQ(pull->count("load more"), GetParam().triggers ? 1 : 0);
  // Short of the trigger, the footer stays Normal and adds no bottom inset.
  if (!GetParam().triggers) {
    EXPECT_EQ(footer()->state(), PullRefreshState::Normal);
    EXPECT_EQ(insets().bottom, 0);
    return;
  }
  // The position recorded for the load is the last row of the last section.
  EXPECT_EQ(table->offsetSection(), 1);
  EXPECT_EQ(table->offsetRow(), 14);
  EXPECT_EQ(footer()->state(), PullRefreshState::Loading);
  EXPECT_EQ(footer()->statusLabel()->text(), LoadMoreTableFooterView::kLoadingText);
  EXPECT_TRUE(footer()->activityView()->isAnimating());
  EXPECT_TRUE(footer()->arrowImage()->isHidden());
  EXPECT_EQ(insets().bottom, LoadMoreTableFooterView::kLoadingInset);

  // Scrolling past the end again while the footer is loading triggers nothing.
  driver.scrollToEnd(table, 60);
  driver.advance(1);
  EXPECT_EQ(pull->count("load more"), 1);

  // The second call finds the load already ended, so "ended" is reported once.
  table->setPullTableIsLoadingMore(false);
  table->setPullTableIsLoadingMore(false);
  EXPECT_EQ(pull->count("ended"), 1);
  EXPECT_EQ(footer()->state(), PullRefreshState::Normal);
  EXPECT_EQ(footer()->statusLabel()->text(), LoadMoreTableFooterView::kNormalText);
  EXPECT_FALSE(footer()->activityView()->isAnimating());
  EXPECT_EQ(insets().bottom, 0);
  // Without the bottom inset the table comes back to its real end: 30 × 44 - 568 = 752.
  EXPECT_EQ(offsetY(), 30 * kRowHeight - 568);
}

// The overshoot cases bracket the footer's trigger: 19 points past the end does nothing, 20 and 45
// points both load.
INSTANTIATE_TEST_SUITE_P(Overshoots, DragListViewLoadMore,
                         ::testing::Values(LoadMoreCase{"short", 19, false}, LoadMoreCase{"exactly", 20, true},
                                           LoadMoreCase{"far", 45, true}));

// A person turning the wheel: bursts of five notches a frame apart, each
// followed by a pause the pull lets go in, until the footer loads (bounded).
void turnTheWheelUntilALoad(DragListView& table, PullRecorder& pull, UIDriver& driver) {
  // Counts from the loads already seen, so the function can be called again for each further page.
  long loads = pull.count("load more");
  // Stops at the first new load, or after 40 bursts of 5 × 40 = 200 points each, whichever comes
  // first.
  for (int burst = 0; burst < 40 && pull.count("load more") == loads; ++burst) {
    for (int notch = 0; notch < 5; ++notch) {
      table.scrollByWheel(CGPointMake(0, 40));
      driver.advance(CADisplayLink::kFrameInterval);
    }
    // The pause covers the wheel's release delay plus the settle time, so each burst ends as a
    // released pull.
    driver.advance(UIScrollView::kWheelReleaseDelay + UIScrollView::kSettleDuration);
  }
}

TEST_F(DragListViewTest, TheWheelAloneLoadsPageAfterPage) {
  rows->rows = 15;
  show();
  // With 15 rows the end lies at 15 × 44 - 568 = 92, and a loading footer rests at 92 plus its
  // loading inset.
  for (long page = 2; page <= 3; ++page) {
    turnTheWheelUntilALoad(*table, *pull, driver);
    ASSERT_EQ(pull->count("load more"), page - 1) << "page " << page;
    EXPECT_EQ(table->offsetRow(), rows->rows - 1);
    EXPECT_EQ(footer()->state(), PullRefreshState::Loading);
    EXPECT_EQ(offsetY(), rows->rows * kRowHeight - 568 + LoadMoreTableFooterView::kLoadingInset)
        << "it rests with the footer showing";
    // Three more notches while loading must not trigger a second load.
    for (int notch = 0; notch < 3; ++notch) {
      table->scrollByWheel(CGPointMake(0, 40));
      driver.advance(UIScrollView::kWheelReleaseDelay + UIScrollView::kSettleDuration);
    }
    EXPECT_EQ(pull->count("load more"), page - 1) << "a loading footer waits for its page";
    // The rows grow first and the load is ended before the reload, so the next page scrolls into
    // new content.
    rows->rows += 15;
    table->setPullTableIsLoadingMore(false);
    table->reloadData();
    driver.advance(1);
  }
  // The wheel's pulls reach the owner's delegate as the start of a drag.
  EXPECT_GE(std::count(owner->calls.begin(), owner->calls.end(), "will begin"), 2)
      << "the owner's delegate hears the wheel's pulls as drags";
}

TEST_F(DragListViewTest, TheWheelNeverPullsTheHeader) {
  show();
  // Five notches upward at rest leave the offset at -T, with nothing pulled open and nothing
  // reported.
  for (int notch = 0; notch < 5; ++notch) table->scrollByWheel(CGPointMake(0, -40));
  driver.advance(1);
  EXPECT_EQ(offsetY(), -kTopInset);
  EXPECT_EQ(pull->count("refresh"), 0);
}

TEST_F(DragListViewTest, LoadMoreWithoutSectionsRecordsNoRow) {
  rows->sections = 0;
  show();
  driver.scrollToEnd(table, 30);
  ASSERT_EQ(pull->count("load more"), 1);
  // With no sections there is no last row, so both recorded positions are -1 and no section's rows
  // are asked for.
  EXPECT_EQ(table->offsetSection(), -1);
  EXPECT_EQ(table->offsetRow(), -1);
  EXPECT_TRUE(rows->sectionsAsked.empty());
}

TEST_F(DragListViewTest, FooterSitsBelowTheContentOrTheBounds) {
  // With 3 rows the content is 132 points, so the footer sits at the bounds' bottom, 568. With 30
  // rows it sits at the content's end, 1320.
  for (std::int64_t count : {3, 30}) {
    rows->rows = count;
    show();
    table->reloadData();
    driver.runPendingWork();
    EXPECT_EQ(footer()->frame().origin.y, std::max<CGFloat>(count * kRowHeight, 568)) << count << " rows";
    EXPECT_EQ(pull->count("reloaded"), 1);
    // Each round detaches its table, and the reload count starts again from an empty list.
    table->removeFromSuperview();
    pull->calls.clear();
  }
}

// Loading more while the table rests exactly at its end scrolls 20 points
// further, onto the footer; resting a point short of the end, it does not.
TEST_F(DragListViewTest, LoadingMoreAtExactlyTheEndScrollsTwentyPointsFurther) {
  show();
  table->reloadData();
  driver.runPendingWork();
  // With 30 rows the end is 1320 - 568 = 752, which is more than one point, so the 0 and 1 cases
  // differ.
  CGFloat end = table->contentSize().height - table->bounds().size.height;
  ASSERT_GT(end, 1);
  for (CGFloat shortOfEnd : {0.0, 1.0}) {
    SCOPED_TRACE(shortOfEnd);
    table->setContentOffset(CGPointMake(0, end - shortOfEnd));
    table->setPullTableIsLoadingMore(true);
    driver.advance(1);
    // Only an offset exactly at the end moves further, by the footer's trigger distance.
    EXPECT_EQ(offsetY(), end - shortOfEnd + (shortOfEnd == 0 ? LoadMoreTableFooterView::kTriggerDistance : 0));
    table->setPullTableIsLoadingMore(false);
    driver.advance(1);
  }
}

// While loading, the header's picture follows the offset: full size centred 26
// points above the header's bottom once the table is scrolled in, shrinking to
// 0.7 and rising as it is pulled further (the header is the table's height, 568).
TEST_F(DragListViewTest, HeaderPictureFramesWhileLoading) {
  show();
  table->setPullTableIsRefreshing(true);
  driver.advance(UIScrollView::kScrollAnimationDuration);
  // Centre x stays at 160 in every case. For example, the 0.88 scale gives 40 × 0.88 = 35.2
  // points, with x 160 - 17.6 = 142.4 and centre y 568 - 32.5 = 535.5.
  const struct {
    CGFloat offset;
    CGRect frame;
  } cases[] = {
      {kRefreshThreshold, CGRectMake(142.4, 517.9, 35.2, 35.2)},  // at rest: scale 0.88, 32.5 up
      {-100, CGRectMake(140, 522, 40, 40)},                       // scrolled in: scale 1, 26 up
      {-160, CGRectMake(146, 509, 28, 28)},                       // pulled further: scale 0.7, 45 up
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    // Setting the offset directly repositions the picture without any touch, and the header must
    // stay Loading throughout.
    table->setContentOffset(CGPointMake(0, c.offset));
    ASSERT_EQ(header()->state(), PullRefreshState::Loading);
    CGRect frame = header()->waitingImageView()->frame();
    EXPECT_NEAR(frame.origin.x, c.frame.origin.x, 1e-9);
    EXPECT_NEAR(frame.origin.y, c.frame.origin.y, 1e-9);
    EXPECT_NEAR(frame.size.width, c.frame.size.width, 1e-9);
    EXPECT_NEAR(frame.size.height, c.frame.size.height, 1e-9);
  }
}

// The owner's delegate behind the interceptor

TEST_F(DragListViewTest, OwnerDelegateGetsEveryCallAfterTheHeader) {
  // Runs once with the table's own row height and once with the owner giving 50 points, making 30
  // × 44 or 30 × 50 of content.
  for (std::optional<CGFloat> height : {std::optional<CGFloat>(), std::optional<CGFloat>(50)}) {
    owner->rowHeight = height;
    owner->calls.clear();
    show();
    // The table's delegate is the interceptor, not the owner's object, yet the owner still hears
    // every call below.
    EXPECT_EQ(table->delegate(), table->delegateInterceptor());
    EXPECT_EQ(table->contentSize().height, 30 * height.value_or(kRowHeight));
    pullTo(-150);
    ASSERT_GE(owner->calls.size(), 4u);
    EXPECT_EQ(owner->calls.front(), "will begin");
    EXPECT_EQ(owner->calls[1], "scroll");
    // By the time the owner hears the release, the header has already started refreshing.
    EXPECT_EQ(std::count(owner->calls.begin(), owner->calls.end(), "did end, refreshing"), 1);
    EXPECT_EQ(std::count(owner->calls.begin(), owner->calls.end(), "stopped"), 1);
    ASSERT_TRUE(driver.tapRow(table, NSIndexPath::indexPathForRow(2, 0)));
    EXPECT_EQ(owner->calls.back(), "select 2");
    table->removeFromSuperview();
  }
}

// Sideways swipes

struct SwipeCase {
  const char* name;
  CGPoint translation;
  bool answers;
  std::vector<std::string> calls;
  bool scrolls;
};

void PrintTo(const SwipeCase& value, std::ostream* out) { *out << value.name; }

// Each case drags from y 222 and records which reports the pull delegate received.
class DragListViewSwipe : public DragListViewTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(DragListViewSwipe, ReachesTheOwnerAndNotTheSelection) {
  pull->answersTouches = GetParam().answers;
  show();
  driver.drag(CGPointMake(160, 222), GetParam().translation);
  driver.advance(1);
  EXPECT_EQ(pull->calls, GetParam().calls);
  // Only the vertical case leaves the resting offset.
  EXPECT_EQ(offsetY() != -kTopInset, GetParam().scrolls);
  // A swipe, answered or not, must never select a row.
  EXPECT_FALSE(table->indexPathForSelectedRow());
  // A tap still selects its row, also in a scrolled table.
  table->setContentOffset(CGPointMake(0, 200));
  ASSERT_TRUE(driver.tapRow(table, NSIndexPath::indexPathForRow(7, 0)));
  EXPECT_EQ(owner->calls.back(), "select 7");
}

// A 60-point move is answered as a swipe even with 5 points of vertical drift; 20 points is too
// short, and an unanswering delegate hears nothing.
INSTANTIATE_TEST_SUITE_P(Moves, DragListViewSwipe,
                         ::testing::Values(SwipeCase{"right", {60, 0}, true, {"swipe right"}, false},
                                           SwipeCase{"left", {-60, 5}, true, {"swipe left"}, false},
                                           SwipeCase{"short", {20, 0}, true, {}, false},
                                           SwipeCase{"unanswered", {60, 0}, false, {}, false},
                                           SwipeCase{"vertical", {0, -120}, true, {}, true}));

// The content moving 30 points sideways under a still finger: the table's
// own tap logic sees a tap (the finger did not move on the screen), the swipe
// rule sees 30 points in the table's coordinates. Only an answered swipe
// keeps the touch from the selection.
TEST_F(DragListViewTest, AnsweredSwipeKeepsItsTouchFromTheTable) {
  for (bool answers : {true, false}) {
    pull->answersTouches = answers;
    pull->calls.clear();
    owner->calls.clear();
    show();
    ASSERT_TRUE(driver.touchDown(CGPointMake(160, 222)));
    // The content shifts 30 points sideways while the finger does not move.
    table->setContentOffset(CGPointMake(30, -kTopInset));
    // Cleared so that only the calls caused by the lift are checked.
    owner->calls.clear();
    driver.touchUp(CGPointMake(160, 222));
    // An answered swipe is reported and keeps the row from being selected; an unanswered one lets
    // the tap select row 3.
    EXPECT_EQ(pull->calls, answers ? std::vector<std::string>{"swipe right"} : std::vector<std::string>{});
    EXPECT_EQ(owner->calls, answers ? std::vector<std::string>{} : std::vector<std::string>{"select 3"}) << answers;
    table->removeFromSuperview();
  }
}

// Display properties

TEST_F(DragListViewTest, DisplayPropertiesReachHeaderAndFooter) {
  show();
  auto red = UIColor::redColor();
  auto blue = UIColor::blueColor();
  auto arrow = UIImage::imageNamed(std::string("button.png"));
  // Each setter reaches its part: the refreshing colour goes to the header, and the loading
  // colours and the arrow go to the footer.
  table->setPullRefreshingBackgroundColor(red);
  table->setPullLoadingBackgroundColor(blue);
  table->setPullLoadingBackgroundTextColor(red);
  table->setPullArrowImage(arrow);
  EXPECT_EQ(header()->backgroundColor(), red);
  EXPECT_EQ(footer()->backgroundColor(), blue);
  EXPECT_EQ(footer()->statusLabel()->textColor(), red);
  EXPECT_EQ(footer()->arrowImage()->contents(), arrow);

  // Turning refreshing off hides the header, and turning it back on shows it again.
  table->setShowRefreshing(false);
  EXPECT_TRUE(header()->isHidden());
  table->setShowRefreshing(true);
  EXPECT_FALSE(header()->isHidden());
  EXPECT_FALSE(table->showRefreshing());
}

// Pictures

TEST_F(DragListViewTest, RendersPulledAndLoading) {
  // With 12 rows the content is 528 points, shorter than the screen.
  rows->rows = 12;
  show();
  ASSERT_TRUE(driver.touchDown(CGPointMake(160, 200)));
  // Nine ten-point moves pull the finger 90 points, far enough for the header to reach Pulling
  // before the first image.
  for (CGFloat y = 210; y <= 290; y += 10) {
    driver.advance(CADisplayLink::kFrameInterval);
    driver.touchMove(CGPointMake(160, y));
  }
  ASSERT_EQ(header()->state(), PullRefreshState::Pulling);
  auto pulled = ViewRenderer::renderScreen();
  ASSERT_TRUE(pulled);
  EXPECT_TRUE(GoldenImage::matches(pulled.get(), "pull-table-pulled"));

  driver.touchUp(CGPointMake(160, 290));
  // The 0.2 seconds after the settle give the header time to reach Loading before the second
  // image.
  driver.advance(UIScrollView::kSettleDuration + 0.2);
  ASSERT_EQ(header()->state(), PullRefreshState::Loading);
  auto loading = ViewRenderer::renderScreen();
  ASSERT_TRUE(loading);
  EXPECT_TRUE(GoldenImage::matches(loading.get(), "pull-table-loading"));
}

}  // namespace
