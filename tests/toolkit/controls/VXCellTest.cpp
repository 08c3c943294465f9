/*
 * Tests VXCell, a table cell made through the inherited initialiser that turns off the selection
 * highlight and has a transparent background. MixedRows gives a table one VXCell and one plain
 * cell. A screenshot then compares how each row looks after it is tapped and selected.
 */
#include "toolkit/controls/VXCell.h"

#include <cairo.h>

#include <memory>
#include <string>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/drawing/CairoHandle.h"
#include "platform/uikit/scrolling/UITableView.h"
#include "platform/uikit/views/UIWindow.h"
#include "tests/support/PixelProbe.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/ScreenWindow.h"
#include "tests/support/UIDriver.h"

namespace {

// Row 0 is a VXCell, row 1 a plain cell.
class MixedRows : public UITableViewDataSource {
 public:
  // Two rows whatever the section.
  std::int64_t numberOfRowsInSection(const std::shared_ptr<UITableView>&, std::int64_t) override { return 2; }
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                                         const NSIndexPath& indexPath) override {
    // A fresh cell on every call, with no reuse identifier.
    if (indexPath.row == 0) return make<VXCell>(&VXCell::initWithStyle, UITableViewCellStyle::Default, std::nullopt);
    return make<UITableViewCell>(&UITableViewCell::initWithStyle, UITableViewCellStyle::Default, std::nullopt);
  }
};

class VXCellTest : public PlatformTest {};

TEST_F(VXCellTest, TheInheritedInitialiserRunsThenHighlightAndBackgroundAreOff) {
  // Made by class name with the base class's initialiser. The subclass must answer
  // UITableViewCell::initWithStyle and keep the style and reuse identifier it is given.
  auto cell = NSClassFromString("VXCell")->make<UITableViewCell>(&UITableViewCell::initWithStyle,
                                                                 UITableViewCellStyle::Value1, "result");
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->reuseIdentifier(), "result");
  EXPECT_EQ(cell->style(), UITableViewCellStyle::Value1);
  ASSERT_TRUE(cell->contentView());
  EXPECT_EQ(cell->contentView()->superview(), cell);
  // No selection style and a zero-alpha background are what VXCell sets after the base
  // initialiser.
  EXPECT_EQ(cell->selectionStyle(), UITableViewCellSelectionStyle::None);
  ASSERT_TRUE(cell->backgroundColor());
  EXPECT_EQ(cell->backgroundColor()->alpha(), 0);
}

// A green table with a VXCell and a plain cell: a selected VXCell still shows
// the table through it, where the plain cell turns grey.
TEST_F(VXCellTest, ASelectedVXCellShowsNoHighlight) {
  auto window = makeKeyScreenWindow();
  auto table = make<UITableView, const CGRect&>(&UITableView::initWithFrame, CGRectMake(0, 0, 320, 200));
  // The green is what shows through an unhighlighted, transparent VXCell.
  table->setBackgroundColor(UIColor::colorWithRed(0, 1, 0, 1));
  auto rows = std::make_shared<MixedRows>();
  table->setDataSource(rows);
  window->addSubview(table);
  UIDriver driver;
  // The grey a selected plain cell turns.
  const Pixel highlight{217, 217, 217, 255};

  struct Case {
    std::int64_t tappedRow;
    Pixel vxRow, plainRow;
  };
  // Tapping row 0 selects the VXCell: it stays green and the plain row stays white. Tapping row 1
  // turns the plain row grey, while the VXCell row still shows green.
  for (const Case& c : {Case{0, kGreen, kWhite}, Case{1, kGreen, highlight}}) {
    NSIndexPath tapped = NSIndexPath::indexPathForRow(c.tappedRow, 0);
    ASSERT_TRUE(driver.tapRow(table, tapped));
    EXPECT_TRUE(table->cellForRowAtIndexPath(tapped)->isSelected()) << "selection works as for every cell";
    // Rewritten at the same path each pass and read back with cairo, so the check sees exactly
    // what renderPNG wrote.
    std::string path = home() + "/cells.png";
    ASSERT_TRUE(driver.renderPNG(path, 1));
    CairoSurfacePtr shot = adoptCairo(cairo_image_surface_create_from_png(path.c_str()));
    ASSERT_EQ(cairo_surface_status(shot.get()), CAIRO_STATUS_SUCCESS);
    // x 160 is the middle of the width; y 22 and 66 fall inside rows 0 and 1.
    EXPECT_TRUE(hasColor(shot.get(), 160, 22, c.vxRow)) << "row " << c.tappedRow << " tapped";
    EXPECT_TRUE(hasColor(shot.get(), 160, 66, c.plainRow)) << "row " << c.tappedRow << " tapped";
  }
}

}  // namespace
