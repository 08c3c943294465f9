/*
 * Checks UITableView and UITableViewCell: how a reload asks for section and row counts and
 * heights, when cells and header and footer views are requested and where they go, the reuse
 * queue, finding the row at a point, tap selection, the cell's content view beside an accessory,
 * and the drawn separators and highlight. Rows is both data source and delegate; it answers from a
 * list of Section values, logs each call as a string in `calls` so tests can compare exact request
 * order, and makes a ReusedCell whenever the table's queue gives none. The fixture adds a 320 x
 * 200 table at y 20 to a key window, and show() sets the data source and runs pending work so the
 * first layout loads rows and creates cells.
 */
#include "platform/uikit/scrolling/UITableView.h"

#include <cairo.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/controls/UIButton.h"
#include "platform/uikit/drawing/CairoHandle.h"
#include "platform/uikit/views/UILabel.h"
#include "platform/uikit/views/UIView.h"
#include "platform/uikit/views/UIWindow.h"
#include "tests/support/PixelProbe.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/ScreenWindow.h"
#include "tests/support/UIDriver.h"

namespace {

using Calls = std::vector<std::string>;

// Gives "section.row", e.g. "0.3" for row 3 of section 0, the form used in every logged call.
std::string name(const NSIndexPath& indexPath) {
  return std::to_string(indexPath.section) + "." + std::to_string(indexPath.row);
}

// Counts the times a table handed it out again.
class ReusedCell : public UITableViewCell {
 public:
  NS_DECLARE_CLASS(ReusedCell)

  int reuses = 0;
  // Calls the base class first and then counts, so after one hand-out each cell's count is 1.
  void prepareForReuse() override {
    UITableViewCell::prepareForReuse();
    ++reuses;
  }
};

NS_DEFINE_CLASS(ReusedCell, UITableViewCell);

// An unanswered band height adds nothing: in the first test, section 0 with only a 10-point footer
// and section 1 with only a 30-point header contribute 10 + 30 to the content height.
struct Section {
  std::int64_t rows;
  std::optional<CGFloat> header = std::nullopt, footer = std::nullopt;  // heights answered
};

// Data source and delegate at once; writes every call it gets to `calls`.
class Rows : public UITableViewDataSource, public UITableViewDelegate {
 public:
  std::vector<Section> sections;
  // When false, the section count comes back as nullopt, which the table treats as one section.
  bool answersSections = true;
  // Rows missing from the map get the table's 44-point rowHeight; a height of 0 makes an empty
  // row.
  std::map<NSIndexPath, CGFloat> heights;  // rows not listed are unanswered
  bool givesBandViews = false;
  // Keeps the view given for each band, keyed as in the log, e.g. "header 1".
  std::map<std::string, std::shared_ptr<UIView>> bandViews;  // "header 0" -> the view given
  // Runs only for newly made cells, so reused cells keep what it added and it is not run again.
  std::function<void(const std::shared_ptr<ReusedCell>&)> setUpNewCell;
  Calls calls;
  // Every cell ever made; reuse does not add to it, so its size counts allocations.
  std::vector<std::shared_ptr<ReusedCell>> made;

  std::optional<std::int64_t> numberOfSectionsInTableView(const std::shared_ptr<UITableView>&) override {
    calls.push_back("sections");
    if (!answersSections) return std::nullopt;
    return static_cast<std::int64_t>(sections.size());
  }
  std::int64_t numberOfRowsInSection(const std::shared_ptr<UITableView>&, std::int64_t section) override {
    calls.push_back("rows " + std::to_string(section));
    // Indexes `sections` by the section number the table passes.
    return sections[section].rows;
  }
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                         const NSIndexPath& indexPath) override {
    // The queue is tried first; a cell from it is logged with " reused" and returned without
    // setUpNewCell.
    auto cell = std::dynamic_pointer_cast<ReusedCell>(tableView->dequeueReusableCellWithIdentifier("row"));
    calls.push_back("cell " + name(indexPath) + (cell ? " reused" : ""));
    if (!cell) {
      // The "row" identifier matches the dequeue key, so a cell leaving the view returns to that
      // queue.
      cell = make<ReusedCell>(&ReusedCell::initWithStyle, UITableViewCellStyle::Default, "row");
      if (setUpNewCell) setUpNewCell(cell);
      made.push_back(cell);
    }
    return cell;
  }
  std::optional<CGFloat> heightForRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                                 const NSIndexPath& indexPath) override {
    calls.push_back("height " + name(indexPath));
    auto found = heights.find(indexPath);
    // nullopt leaves the height to the table's rowHeight.
    return found == heights.end() ? std::nullopt : std::optional<CGFloat>(found->second);
  }
  std::optional<CGFloat> heightForHeaderInSection(const std::shared_ptr<UITableView>&, std::int64_t section) override {
    calls.push_back("header " + std::to_string(section));
    return sections[section].header;
  }
  std::optional<CGFloat> heightForFooterInSection(const std::shared_ptr<UITableView>&, std::int64_t section) override {
    calls.push_back("footer " + std::to_string(section));
    return sections[section].footer;
  }
  std::shared_ptr<UIView> viewForHeaderInSection(const std::shared_ptr<UITableView>&, std::int64_t section) override {
    return bandView("header " + std::to_string(section));
  }
  std::shared_ptr<UIView> viewForFooterInSection(const std::shared_ptr<UITableView>&, std::int64_t section) override {
    return bandView("footer " + std::to_string(section));
  }
  void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath& indexPath) override {
    calls.push_back("select " + name(indexPath));
  }

  // The "select" entries of the log in the order they came, so every tap shows up, repeats
  // included.
  Calls selections() const {
    Calls found;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
                 [](const std::string& call) { return call.starts_with("select"); });
    return found;
  }

 private:
  // Logs the request even when no view is given, so tests see which bands were asked for; a given
  // view starts as 10 x 10 at (5, 5), so a frame matching the band proves the table placed it.
  std::shared_ptr<UIView> bandView(const std::string& band) {
    calls.push_back(band + " view");
    if (!givesBandViews) return nullptr;
    auto view = make<UIView>(&UIView::initWithFrame, CGRectMake(5, 5, 10, 10));
    bandViews[band] = view;
    return view;
  }
};

// A table 320 x 200 at (0, 20) of a screen-sized key window.
class TableViewTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    window = makeKeyScreenWindow();
    table = make<UITableView, const CGRect&>(&UITableView::initWithFrame, CGRectMake(0, 20, 320, 200));
    table->setDelegate(rows);
    window->addSubview(table);
  }

  // Loads `sections` at the next layout and runs it.
  void show(std::vector<Section> sections) {
    rows->sections = std::move(sections);
    table->setDataSource(rows);
    driver.runPendingWork();
  }

  // The centre of a row on the screen, wherever it is.
  CGPoint onScreen(const CGPoint& inTable) const { return table->convertPointToView(inTable, nullptr); }
  // Converts to the window's coordinates by passing no view; e.g. row 0.1 at 74-118 under a
  // 30-point header has its centre at table y 96, which is screen y 116.
  CGPoint rowCentre(const NSIndexPath& indexPath) const {
    CGRect rect = table->rectForRowAtIndexPath(indexPath);
    return onScreen({CGRectGetMidX(rect), CGRectGetMidY(rect)});
  }

  // Every row meeting the bounds has its cell, placed on its row, and no other
  // cell is on the table.
  void expectCellsForExactlyTheRowsInView() {
    CGRect visible = table->bounds();
    std::size_t inView = 0;
    for (std::int64_t row = 0; row < table->numberOfRowsInSection(0); ++row) {
      NSIndexPath indexPath = NSIndexPath::indexPathForRow(row, 0);
      CGRect rect = table->rectForRowAtIndexPath(indexPath);
      // Strict comparisons, so a row whose edge only touches the bounds' edge does not count; at
      // offset 440 the bounds are 440-640, so rows 10 to 14 (440-660) meet them.
      bool meets = CGRectGetMaxY(rect) > CGRectGetMinY(visible) && CGRectGetMinY(rect) < CGRectGetMaxY(visible);
      auto cell = table->cellForRowAtIndexPath(indexPath);
      EXPECT_EQ(cell != nullptr, meets) << name(indexPath) << " at offset " << table->contentOffset().y;
      if (cell) {
        EXPECT_EQ(cell->frame(), rect);
      }
      inView += meets;
    }
    // Only cells are counted, because band views and other subviews can sit on the table too.
    auto cellsOnTable = std::count_if(table->subviews().begin(), table->subviews().end(), [](const auto& view) {
      return std::dynamic_pointer_cast<UITableViewCell>(view) != nullptr;
    });
    EXPECT_EQ(static_cast<std::size_t>(cellsOnTable), inView);
    // The same count checks that cells for rows that left were taken off the table and out of
    // visibleCells.
    EXPECT_EQ(table->visibleCells().size(), inView);
  }

  std::shared_ptr<UIWindow> window;
  std::shared_ptr<UITableView> table;
  std::shared_ptr<Rows> rows = std::make_shared<Rows>();
  UIDriver driver;
};

TEST_F(TableViewTest, ReloadDataSizesTheContentAtOnceAndCellsComeAtTheNextLayoutForRowsInView) {
  // Section 0 has three rows and a 10-point footer; section 1 has twenty rows and a 30-point
  // header.
  rows->sections = {{3, std::nullopt, 10}, {20, 30}};
  // Only row 0.1 has its own height; the other rows take 44.
  rows->heights[NSIndexPath::indexPathForRow(1, 0)] = 60;
  table->setDataSource(rows);
  table->reloadData();

  // Per section: the row count, the header, each row's height, then the footer, all before any
  // cell.
  Calls load{"sections",   "rows 0",   "header 0", "height 0.0", "height 0.1",
             "height 0.2", "footer 0", "rows 1",   "header 1"};
  for (int row = 0; row < 20; ++row) load.push_back("height 1." + std::to_string(row));
  load.push_back("footer 1");
  EXPECT_EQ(rows->calls, load) << "every count and height, no cell";
  // 44 + 60 + 44 rows of section 0, its footer 10, section 1's header 30 and 20 rows of 44 give
  // 1068.
  EXPECT_EQ(table->contentSize(), CGSizeMake(320, 44 + 60 + 44 + 10 + 30 + 20 * 44));
  EXPECT_EQ(table->numberOfSections(), 2);
  EXPECT_EQ(table->numberOfRowsInSection(1), 20);
  // A section past the count reports 0 rows.
  EXPECT_EQ(table->numberOfRowsInSection(2), 0);
  // reloadData sizes the content at once but leaves making cells to the next layout.
  EXPECT_TRUE(table->visibleCells().empty());

  rows->calls.clear();
  // Header 0 has no height, so no view is asked for it; everything ending by 200 gets its cell or
  // band view.
  driver.runPendingWork();
  // Rows 0-104-148, the footer band to 158, the next header to 188, row 1.0 from 188 into the 200 in view.
  EXPECT_EQ(rows->calls, (Calls{"cell 0.0", "cell 0.1", "cell 0.2", "footer 0 view", "header 1 view", "cell 1.0"}));
  EXPECT_EQ(table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(1, 0))->frame(), CGRectMake(0, 44, 320, 60));
  // Row 1.0 starts at 148 + 10 + 30 = 188 and meets the 200 points in view.
  EXPECT_EQ(table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 1))->frame(), CGRectMake(0, 188, 320, 44));
  EXPECT_EQ(table->visibleCells().size(), 4u);
  // visibleCells lists cells in row order.
  EXPECT_EQ(table->visibleCells().front(), table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)));

  rows->calls.clear();
  driver.runPendingWork();
  EXPECT_TRUE(rows->calls.empty()) << "nothing is asked again without a reload or a scroll";
}

TEST_F(TableViewTest, ATableLoadsAtItsFirstLayoutAndAgainWhenGivenADataSource) {
  // A table reports vertical bounce, and its row height starts at 44.
  EXPECT_TRUE(table->alwaysBounceVertical()) << "an empty table can be pulled";
  EXPECT_EQ(table->rowHeight(), 44);
  rows->answersSections = false;
  rows->sections = {{2}};
  table->setDataSource(rows);
  // Setting the data source asks nothing yet.
  EXPECT_TRUE(rows->calls.empty());
  EXPECT_EQ(table->numberOfSections(), 0) << "not loaded yet";

  driver.runPendingWork();
  EXPECT_EQ(rows->calls,
            (Calls{"sections", "rows 0", "header 0", "height 0.0", "height 0.1", "footer 0", "cell 0.0", "cell 0.1"}))
      << "an unanswered section count is one section";
  // Two rows of 44 and no header or footer heights make 88.
  EXPECT_EQ(table->contentSize(), CGSizeMake(320, 88));

  auto other = std::make_shared<Rows>();
  other->sections = {{1}};
  // Counts and cells now come from `other`, but heights and band calls still go to `rows`, the
  // delegate; so `other` logs no heights.
  table->setDataSource(other);
  driver.runPendingWork();
  // The cells from the earlier data source are still queued, so the new one gets one of them.
  EXPECT_EQ(other->calls, (Calls{"sections", "rows 0", "cell 0.0 reused"})) << "the queues outlive a data source";
  EXPECT_EQ(table->numberOfRowsInSection(0), 1);
  EXPECT_EQ(table->visibleCells().size(), 1u);
  EXPECT_EQ(table->contentSize(), CGSizeMake(320, 44));
}

TEST_F(TableViewTest, ScrollingQueuesTheCellsThatLeaveAndHandsThemOutAgain) {
  show({{100}});
  // Row 4 lies at 176-220 and meets the bounds 0-200; row 5 starts at 220 and does not.
  ASSERT_EQ(rows->made.size(), 5u) << "rows 0 to 4 meet the 200 points in view";
  std::set<std::shared_ptr<ReusedCell>> first(rows->made.begin(), rows->made.end());

  rows->calls.clear();
  // 440 is 10 rows of 44, so rows 10 to 14 come into view and the five cells of rows 0 to 4 are
  // queued.
  table->setContentOffset({0, 440});
  driver.runPendingWork();
  EXPECT_EQ(rows->calls, (Calls{"cell 0.10 reused", "cell 0.11 reused", "cell 0.12 reused", "cell 0.13 reused",
                                "cell 0.14 reused"}));
  EXPECT_EQ(rows->made.size(), 5u);
  for (const auto& cell : first) EXPECT_EQ(cell->reuses, 1) << "prepareForReuse ran on hand-out";
  EXPECT_FALSE(table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)));
  expectCellsForExactlyTheRowsInView();

  // Steps of 30 through every offset up to 4400 - 200, so most land between row edges.
  for (CGFloat y = 0; y <= table->contentSize().height - 200; y += 30) {
    table->setContentOffset({0, y});
    driver.runPendingWork();
    expectCellsForExactlyTheRowsInView();
  }
  // Six is the most rows 200 points can meet: at offset 30, rows 0 (0-44) to 5 (220-264) all touch
  // 30-230.
  EXPECT_LE(rows->made.size(), 6u) << "no more cells than rows that fit in view at once";
}

TEST_F(TableViewTest, HeaderAndFooterViewsFillTheirBandsWhileTheBandsAreInView) {
  rows->givesBandViews = true;
  // Header 0-30, rows to 118, footer to 128; header to 148, rows to 412, footer to 427.
  show({{2, 30, 10}, {6, 20, 15}});
  EXPECT_EQ(table->contentSize(), CGSizeMake(320, 427));
  // Footer 1 at 412-427 lies outside 0-200, so only three band views are asked for.
  ASSERT_EQ(rows->bandViews.size(), 3u);
  // The given 10 x 10 view is resized to fill the whole band, full width.
  EXPECT_EQ(rows->bandViews["header 0"]->frame(), CGRectMake(0, 0, 320, 30));
  EXPECT_EQ(rows->bandViews["footer 0"]->frame(), CGRectMake(0, 118, 320, 10));
  EXPECT_EQ(rows->bandViews["header 1"]->frame(), CGRectMake(0, 128, 320, 20));
  EXPECT_EQ(rows->bandViews["header 1"]->superview(), table);
  EXPECT_EQ(table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 1))->frame(), CGRectMake(0, 148, 320, 44));
  EXPECT_EQ(std::count(rows->calls.begin(), rows->calls.end(), "footer 1 view"), 0) << "out of view";

  // The bounds become 227-427: header 0 at 0-30 leaves, footer 1 at 412-427 comes in.
  table->setContentOffset({0, 227});
  driver.runPendingWork();
  EXPECT_FALSE(rows->bandViews["header 0"]->superview()) << "left the bounds";
  EXPECT_EQ(rows->bandViews["footer 1"]->frame(), CGRectMake(0, 412, 320, 15));
  EXPECT_EQ(rows->bandViews["footer 1"]->superview(), table);
}

struct PointCase {
  const char* place;
  CGPoint point;
  std::optional<NSIndexPath> row;
};

TEST_F(TableViewTest, IndexPathForRowAtPointFindsOnlyRows) {
  // Row 1.1 gets height 0, so it covers no points.
  rows->heights[NSIndexPath::indexPathForRow(1, 1)] = 0;
  // Header 0-30, 0.0 to 74, 0.1 to 118, footer to 128; header to 148, 1.0 to 192, 1.1 empty, 1.2 to 236.
  show({{2, 30, 10}, {3, 20}});
  const PointCase cases[] = {
      {"the first header", {10, 0}, std::nullopt},
      {"the first row's top", {10, 30}, NSIndexPath::indexPathForRow(0, 0)},
      {"the first row's last line", {10, 73.5}, NSIndexPath::indexPathForRow(0, 0)},
      {"the second row's top", {10, 74}, NSIndexPath::indexPathForRow(1, 0)},
      {"the footer between sections", {10, 118}, std::nullopt},
      {"the header between sections", {10, 147.5}, std::nullopt},
      {"the next section's first row", {10, 148}, NSIndexPath::indexPathForRow(0, 1)},
      {"the edge at an empty row", {10, 192}, NSIndexPath::indexPathForRow(2, 1)},
      {"the last row's corner", {319.5, 235.5}, NSIndexPath::indexPathForRow(2, 1)},
      {"the end of the content", {10, 236}, std::nullopt},
      {"above the content", {10, -1}, std::nullopt},
      {"left of the rows", {-0.5, 50}, std::nullopt},
      {"right of the rows", {320, 50}, std::nullopt},
  };
  // Points are in content coordinates, so the answers must not change with the scroll offset.
  for (CGFloat offset : {0.0, 36.0}) {
    table->setContentOffset({0, offset});
    driver.runPendingWork();
    for (const PointCase& c : cases) {
      EXPECT_EQ(table->indexPathForRowAtPoint(c.point), c.row) << c.place << " at offset " << offset;
    }
  }
  EXPECT_EQ(table->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(2, 1)), CGRectMake(0, 192, 320, 44));
  // A row past the section's count has no rect and gets CGRectZero.
  EXPECT_EQ(table->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(3, 1)), CGRectZero);
}

TEST_F(TableViewTest, ATapSelectsItsRowDeselectsThePreviousOneAndReportsEveryTap) {
  show({{20}});
  const NSIndexPath second = NSIndexPath::indexPathForRow(1, 0), fourth = NSIndexPath::indexPathForRow(3, 0);
  // Row 0.1 is in view, so the driver can tap it.
  ASSERT_TRUE(driver.tapRow(table, second));
  EXPECT_TRUE(table->cellForRowAtIndexPath(second)->isSelected());
  EXPECT_EQ(table->indexPathForSelectedRow(), second);

  ASSERT_TRUE(driver.tapRow(table, fourth));
  // Tapping the selected row again keeps it selected and still reports a selection.
  ASSERT_TRUE(driver.tapRow(table, fourth));
  EXPECT_FALSE(table->cellForRowAtIndexPath(second)->isSelected());
  EXPECT_TRUE(table->cellForRowAtIndexPath(fourth)->isSelected());
  EXPECT_EQ(rows->selections(), (Calls{"select 0.1", "select 0.3", "select 0.3"}));
  // Row 10 lies at 440-484, outside the bounds 0-200, so the driver has nothing to tap.
  EXPECT_FALSE(driver.tapRow(table, NSIndexPath::indexPathForRow(10, 0))) << "not in view";

  table->setContentOffset({0, 440});
  driver.runPendingWork();
  // Cells handed out for other rows do not carry the selected look.
  for (const auto& cell : table->visibleCells()) EXPECT_FALSE(cell->isSelected()) << "a reused cell is deselected";
  table->setContentOffset(CGPointZero);
  driver.runPendingWork();
  // Back at offset 0, whatever cell row 3 gets shows it as selected, because the table keeps the
  // selection by index path.
  EXPECT_TRUE(table->cellForRowAtIndexPath(fourth)->isSelected()) << "the selection stays with its row";

  table->reloadData();
  // A reload clears the selection.
  EXPECT_FALSE(table->indexPathForSelectedRow());
}

// Touches that end without selecting: `act` gets the driver and the second
// row's centre on the screen (row 0.1 lies at 74-118 of a table with a
// 30-point header).
struct MissCase {
  const char* name;
  std::function<void(UIDriver&, const CGPoint&)> act;
  int buttonPresses;
};

// Lets the test framework print a case by its name.
void PrintTo(const MissCase& value, std::ostream* out) { *out << value.name; }

class TouchesThatDoNotSelect : public TableViewTest, public ::testing::WithParamInterface<MissCase> {};

TEST_P(TouchesThatDoNotSelect, LeaveTheSelectionAlone) {
  // The button's action goes to this object; the lambda counts presses through a reference to
  // `presses`.
  auto target = alloc<NSObject>();
  int presses = 0;
  rows->setUpNewCell = [&](const std::shared_ptr<ReusedCell>& cell) {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    // 260-310 across and 7-37 down the 44-point row, so a tap at x 285 on the row's centre line
    // lands on it.
    button->setFrame(CGRectMake(260, 7, 50, 30));
    button->addTarget(target, UIControlAction("press", [&presses](const auto&, const auto&) { ++presses; }),
                      UIControlEventTouchUpInside);
    cell->contentView()->addSubview(button);
  };
  // Ten rows under a 30-point header, so row 0.1 spans 74-118 of the table.
  show({{10, 30}});
  GetParam().act(driver, rowCentre(NSIndexPath::indexPathForRow(1, 0)));
  EXPECT_EQ(presses, GetParam().buttonPresses);
  EXPECT_TRUE(rows->selections().empty());
  EXPECT_FALSE(table->indexPathForSelectedRow());
  for (const auto& cell : table->visibleCells()) EXPECT_FALSE(cell->isSelected());
}

INSTANTIATE_TEST_SUITE_P(Table, TouchesThatDoNotSelect,
                         ::testing::Values(MissCase{"OnAButtonInTheRow",
                                                    [](UIDriver& driver, const CGPoint& centre) {
                                                      // The tap goes to the button, which counts a press;
                                                      // the row is not selected.
                                                      driver.tap({285, centre.y});
                                                    },
                                                    1},
                                           MissCase{"OnTheHeaderBand",
                                                    [](UIDriver& driver, const CGPoint& centre) {
                                                      // Row 0.1's centre at table y 96 minus 75 is y 21,
                                                      // inside the 0-30 header band.
                                                      driver.tap({centre.x, centre.y - 75});
                                                    },
                                                    0},
                                           MissCase{"DraggedToAnotherRow",
                                                    [](UIDriver& driver, const CGPoint& centre) {
                                                      driver.touchDown(centre);
                                                      // One row height down puts the touch on row 0.2 when
                                                      // it ends.
                                                      driver.touchMove({centre.x, centre.y + 44});
                                                      driver.touchUp({centre.x, centre.y + 44});
                                                    },
                                                    0},
                                           MissCase{"MovedPastTheTapToleranceAndBack",
                                                    [](UIDriver& driver, const CGPoint& centre) {
                                                      driver.touchDown(centre);
                                                      // Once the touch has moved 11 points, returning to
                                                      // the start does not make it a tap again.
                                                      driver.touchMove({centre.x + 11, centre.y});
                                                      driver.touchMove(centre);
                                                      driver.touchUp(centre);
                                                    },
                                                    0},
                                           MissCase{"Cancelled",
                                                    [](UIDriver& driver, const CGPoint& centre) {
                                                      driver.touchDown(centre);
                                                      driver.touchCancel();
                                                    },
                                                    0}),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(TableViewTest, ACellsContentViewFillsItLessTheAccessoryBandAndItsOwnSubviewsStayPut) {
  // Made through the class registry, so the cell's class is found by name.
  auto cell = NSClassFromString("UITableViewCell")
                  ->make<UITableViewCell>(&UITableViewCell::initWithStyle, UITableViewCellStyle::Subtitle, "setting");
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->reuseIdentifier(), "setting");
  EXPECT_EQ(cell->style(), UITableViewCellStyle::Subtitle);
  // A new cell is 320 x 44 with the content view filling it.
  EXPECT_EQ(cell->frame(), CGRectMake(0, 0, 320, 44));
  EXPECT_EQ(cell->contentView()->frame(), cell->bounds());
  EXPECT_EQ(cell->selectionStyle(), UITableViewCellSelectionStyle::Blue);
  auto badge = make<UIView>(&UIView::initWithFrame, CGRectMake(296, 2, 20, 40));
  // Added to the cell itself, not its content view, so cell layout must leave it where it is.
  cell->addSubview(badge);

  cell->setAccessoryType(UITableViewCellAccessoryType::DisclosureIndicator);
  // The disclosure indicator takes a 33-point band on the right: 320 - 33 = 287.
  EXPECT_EQ(cell->contentView()->frame(), CGRectMake(0, 0, 287, 44));
  cell->setFrame(CGRectMake(0, 100, 300, 60));
  cell->layoutIfNeeded();
  // After resizing to 300 x 60 the same band gives 300 - 33 = 267, and the height follows the
  // cell.
  EXPECT_EQ(cell->contentView()->frame(), CGRectMake(0, 0, 267, 60));
  EXPECT_EQ(badge->frame(), CGRectMake(296, 2, 20, 40));
  cell->setAccessoryType(UITableViewCellAccessoryType::None);
  // With no accessory the content view fills the cell again.
  EXPECT_EQ(cell->contentView()->frame(), CGRectMake(0, 0, 300, 60));
}

// Whether a pixel is a shade of grey no lighter than `lightest`.
::testing::AssertionResult isGreyAtMost(cairo_surface_t* surface, int x, int y, int lightest) {
  Pixel p = pixelAt(surface, x, y);
  // Opaque, and red and green at most `lightest`; blue may be up to 8 higher.
  if (p.alpha == 255 && p.red <= lightest && p.green <= lightest && p.blue <= lightest + 8) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << describe(p);
}

TEST_F(TableViewTest, RowsDrawSeparatorsBetweenThemAChevronAndTheSelectedRowsHighlight) {
  rows->setUpNewCell = [](const std::shared_ptr<ReusedCell>& cell) {
    auto label = make<UILabel>(&UILabel::initWithFrame, CGRectMake(15, 0, 150, 44));
    cell->contentView()->addSubview(label);
  };
  show({{4}});
  for (const auto& cell : table->visibleCells()) {
    auto label = std::dynamic_pointer_cast<UILabel>(cell->contentView()->subviews().front());
    // Rows are 44 high from the table's top, so y / 44 gives the row number, e.g. 88 / 44 = 2.
    label->setText("Row " + std::to_string(static_cast<int>(cell->frame().origin.y / 44)));
  }
  table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(1, 0))
      ->setAccessoryType(UITableViewCellAccessoryType::DisclosureIndicator);
  ASSERT_TRUE(driver.tapRow(table, NSIndexPath::indexPathForRow(2, 0)));

  std::string path = home() + "/table.png";
  // The window is rendered at scale 1, so screen points and PNG pixels match.
  ASSERT_TRUE(driver.renderPNG(path, 1));
  // The cairo surface read back from the PNG is adopted by CairoSurfacePtr, which holds it for the
  // rest of the test.
  CairoSurfacePtr shot = adoptCairo(cairo_image_surface_create_from_png(path.c_str()));
  ASSERT_EQ(cairo_surface_status(shot.get()), CAIRO_STATUS_SUCCESS);
  const Pixel separator{199, 199, 204, 255}, highlight{217, 217, 217, 255};
  // The table starts at y 20 of the window; rows are 44 high.
  const Probe probes[] = {
      {250, 20 + 22, kWhite},          // row 0
      {250, 20 + 43, separator},       // under row 0
      {10, 20 + 87, separator},        // under row 1, full width
      {250, 20 + 88 + 22, highlight},  // the selected row 2
      {250, 20 + 88 + 43, separator},  // under the selected row too
      {250, 20 + 176 - 1, kWhite},     // no line under the last row
      {250, 20 + 190, kWhite},         // the table's background below the rows
      {305, 20 + 44 + 14, kWhite},     // right of the chevron
  };
  for (const Probe& probe : probes) EXPECT_TRUE(hasColor(shot.get(), probe.x, probe.y, probe.expected));
  // The chevron's upper stroke runs from (297, 15.5) to (305, 22) within row 1.
  EXPECT_TRUE(isGreyAtMost(shot.get(), 301, 20 + 44 + 18, 230));
  EXPECT_TRUE(isGreyAtMost(shot.get(), 303, 20 + 44 + 20, 230));
}

}  // namespace
