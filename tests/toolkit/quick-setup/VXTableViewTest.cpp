/*
 * Tests VXTableView::indexPathForCellElement, which returns the row whose cell holds a given view.
 * The fixture puts a 240 x 200 table in a key screen window and fills it from ButtonRows, whose
 * cells each carry a tagged button. The tests place that button at corners and at the middle,
 * scroll the table, transform it, and try views outside any cell as well as null.
 */
#include "toolkit/quick-setup/VXTableView.h"

#include <cmath>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "platform/uikit/controls/UIButton.h"
#include "platform/uikit/views/UIView.h"
#include "platform/uikit/views/UIWindow.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/ScreenWindow.h"
#include "tests/support/UIDriver.h"

namespace {

// buttonOfRow finds each cell's button by this tag.
constexpr long kButtonTag = 7;

// Twenty rows of 44 points; each cell has a button at `buttonFrame` in its
// content view.
class ButtonRows : public UITableViewDataSource {
 public:
  // Read only when a new cell is built, so show sets it before the data source is attached.
  CGRect buttonFrame;

  std::int64_t numberOfRowsInSection(const std::shared_ptr<UITableView>&, std::int64_t) override { return 20; }
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                         const NSIndexPath&) override {
    // A reused cell keeps the button it already has, so every cell carries the frame set before
    // the first load.
    if (auto cell = tableView->dequeueReusableCellWithIdentifier("app")) return cell;
    auto cell = make<UITableViewCell>(&UITableViewCell::initWithStyle, UITableViewCellStyle::Default, "app");
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setFrame(buttonFrame);
    button->setTag(kButtonTag);
    cell->contentView()->addSubview(button);
    return cell;
  }
};

// A table 240 x 200 at (0, 50) of a screen-sized window, so that there is
// room beside and above it.
class VXTableViewTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    window = makeKeyScreenWindow();
    table = make<UITableView, const CGRect&>(&UITableView::initWithFrame, CGRectMake(0, 50, 240, 200));
    window->addSubview(table);
  }

  // Attaching the data source and running pending work lets the table lay out and build its
  // visible cells.
  void show(const CGRect& buttonFrame) {
    rows->buttonFrame = buttonFrame;
    table->setDataSource(rows);
    driver.runPendingWork();
  }

  // Returns null for a row whose cell is not currently on screen, so callers skip that row.
  std::shared_ptr<UIView> buttonOfRow(std::int64_t row) const {
    auto cell = table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0));
    return cell ? cell->viewWithTag(kButtonTag) : nullptr;
  }

  std::shared_ptr<UIWindow> window;
  std::shared_ptr<UITableView> table;
  std::shared_ptr<ButtonRows> rows = std::make_shared<ButtonRows>();
  UIDriver driver;
};

struct ButtonPlace {
  const char* name;
  CGRect frame;
};

void PrintTo(const ButtonPlace& value, std::ostream* out) { *out << value.name; }

class ButtonsInRows : public VXTableViewTest, public ::testing::WithParamInterface<ButtonPlace> {};

TEST_P(ButtonsInRows, FindTheirRowAlsoInAScrolledTable) {
  show(GetParam().frame);
  // An offset of 300 scrolls past the first six rows (6 x 44 = 264), so the check also covers
  // reused cells now showing other rows.
  for (CGFloat offset : {0.0, 300.0}) {
    table->setContentOffset({0, offset});
    driver.runPendingWork();
    ASSERT_FALSE(table->visibleCells().empty());
    for (std::int64_t row = 0; row < table->numberOfRowsInSection(0); ++row) {
      auto button = buttonOfRow(row);
      if (!button) continue;
      EXPECT_EQ(VXTableView::indexPathForCellElement(table, button), NSIndexPath::indexPathForRow(row, 0))
          << "row " << row << " at offset " << offset;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ButtonsInRows,
                         ::testing::Values(ButtonPlace{"TopLeft", CGRectMake(0, 0, 20, 20)},
                                           ButtonPlace{"Middle", CGRectMake(110, 12, 20, 20)},
                                           ButtonPlace{"BottomRight", CGRectMake(200, 30, 40, 14)}),
                         [](const auto& instance) { return std::string(instance.param.name); });

// A button of row 2 that hangs into row 3: its top-left corner lies in row
// 2, its centre in row 3. Under a transform the corner decides.
struct TransformCase {
  const char* name;
  CGAffineTransform transform;
  std::int64_t row;
};

void PrintTo(const TransformCase& value, std::ostream* out) { *out << value.name; }

class TransformedTables : public VXTableViewTest, public ::testing::WithParamInterface<TransformCase> {};

// Row 2 spans content y 88..132. The button's top at 118 lies in row 2, and its centre at 133 lies
// in row 3. With the identity transform the centre decides and gives row 3; each other transform
// gives row 2.
TEST_P(TransformedTables, UseTheCentreOnlyWithoutATransform) {
  show(CGRectMake(10, 30, 20, 30));
  table->setTransform(GetParam().transform);
  driver.runPendingWork();
  EXPECT_EQ(VXTableView::indexPathForCellElement(table, buttonOfRow(2)),
            NSIndexPath::indexPathForRow(GetParam().row, 0));
}

INSTANTIATE_TEST_SUITE_P(Table, TransformedTables,
                         ::testing::Values(TransformCase{"Identity", CGAffineTransformIdentity, 3},
                                           TransformCase{"Rotated", CGAffineTransformMakeRotation(M_PI / 2), 2},
                                           TransformCase{"UpsideDown", CGAffineTransformMakeRotation(M_PI), 2},
                                           TransformCase{"Flipped", CGAffineTransformMakeScale(1, -1), 2}),
                         [](const auto& instance) { return std::string(instance.param.name); });

// Neither test view overlaps a cell: one is right of the 240-wide table, the other above its top
// at y 50. A null view also yields no index path.
TEST_F(VXTableViewTest, ViewsOutsideTheRowsFindNothing) {
  show(CGRectMake(0, 0, 20, 20));
  const CGRect outside[] = {CGRectMake(250, 100, 20, 20), CGRectMake(10, 10, 20, 20)};  // beside, above
  for (const CGRect& frame : outside) {
    auto view = make<UIView>(&UIView::initWithFrame, frame);
    window->addSubview(view);
    EXPECT_EQ(VXTableView::indexPathForCellElement(table, view), std::nullopt) << NSStringFromCGRect(frame);
  }
  EXPECT_EQ(VXTableView::indexPathForCellElement(table, nullptr), std::nullopt);
}

}  // namespace
