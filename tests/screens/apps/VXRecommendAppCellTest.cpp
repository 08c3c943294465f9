/*
 * Tests how VXRecommendAppCell lays out its row. The description label's frame follows its
 * measured text up to two lines. The row's widths follow the screen width at the time the cell is
 * made. Setting an app size shows nothing. SetUp makes a fresh cell on the default 320-point
 * screen. linesHeight derives expected heights from text measurement with the description label's
 * font, not from fixed numbers.
 */
#include "screens/apps/VXRecommendAppCell.h"

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/text/NSStringDrawing.h"
#include "platform/uikit/views/UILabel.h"
#include "tests/support/PlatformTest.h"

namespace {

class VXRecommendAppCellTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    cell = make<VXRecommendAppCell>(&VXRecommendAppCell::initWithStyle, UITableViewCellStyle::Default, "cellId");
  }

  // The height of `lines` lines of the description's font, as the text
  // measurement gives it for a text that has them.
  CGFloat linesHeight(int lines) const {
    // One character per line, joined by newlines, gives exactly the requested number of lines.
    std::string text = "盘";
    for (int i = 1; i < lines; ++i) text += "\n盘";
    return NSString::sizeWithFont(text, cell->appDescLabel()->font()).height;
  }

  std::shared_ptr<VXRecommendAppCell> cell;
};

struct DescCase {
  const char* name;
  std::optional<std::string> desc;
  // The expected line count, which stops at two however long the text is.
  int lines;
  // The expected y origin: 37 for zero or one line, 31 for two, a rise of 6 points.
  CGFloat top;
};

// The label is 186 points wide on a 320-point screen: about 15 characters
// of 12 points per line.
const DescCase kDescriptions[] = {
    {"absent", std::nullopt, 0, 37},
    {"empty", "", 0, 37},
    {"one line", "听歌识曲", 1, 37},
    {"two lines", "支持 txt、epub、pdf 多种格式，夜间模式护眼阅读。", 2, 31},
    {"longer than two lines",
     "一键搜索百度云、360云盘、微盘等网盘公开分享的资源，电影、音乐、电子书应有尽有，每日更新，永久免费。", 2, 31},
};

class DescriptionLayout : public VXRecommendAppCellTest, public ::testing::WithParamInterface<DescCase> {};

TEST_P(DescriptionLayout, TopAndHeightFollowTheMeasuredLines) {
  const DescCase& c = GetParam();
  // A reused cell: the layout of the last description never leaks into the next.
  cell->setAppDesc("支持 txt、epub、pdf 多种格式，夜间模式护眼阅读，海量免费小说，随时随地。");
  // Setting a long description first shows that a shorter or missing one fully replaces its
  // layout.
  cell->setAppDesc(c.desc);
  EXPECT_EQ(cell->appDescLabel()->text(), c.desc);
  CGRect frame = cell->appDescLabel()->frame();
  EXPECT_EQ(frame.origin.x, 64);
  // Width is the screen width less 134 points: 320 − 134 = 186.
  EXPECT_EQ(frame.size.width, 320 - 134);
  EXPECT_EQ(frame.origin.y, c.top);
  // Zero lines means zero height, and text longer than two lines is clipped to two lines' height.
  EXPECT_EQ(frame.size.height, c.lines == 0 ? 0 : linesHeight(c.lines));
}

INSTANTIATE_TEST_SUITE_P(Cases, DescriptionLayout, ::testing::ValuesIn(kDescriptions), [](const auto& testCase) {
  std::string name;
  // Spaces become underscores because parameterized test names may hold only letters, digits and
  // underscores.
  for (const char* p = testCase.param.name; *p; ++p) name += *p == ' ' ? '_' : *p;
  return name;
});

TEST_F(VXRecommendAppCellTest, TheRowFollowsTheScreenWidthItWasMadeFor) {
  // The bounds are widened before this cell is made, so its widths use 375: 375 − 134 = 241, and
  // the button starts 60 points from the right edge at 315.
  UIScreen::mainScreen().setBoundsForTesting(CGRectMake(0, 0, 375, 667));
  auto wide = make<VXRecommendAppCell>(&VXRecommendAppCell::initWithStyle, UITableViewCellStyle::Default, "cellId");
  wide->setAppDesc("听歌识曲");
  EXPECT_EQ(wide->appNameLabel()->frame(), CGRectMake(64, 13, 241, 14));
  EXPECT_EQ(wide->appDescLabel()->frame().size.width, 241);
  EXPECT_EQ(wide->downloadButton()->frame(), CGRectMake(315, 20, 50, 30));
  EXPECT_EQ(wide->line()->frame(), CGRectMake(0, 69, 375, 1));
}

TEST_F(VXRecommendAppCellTest, NoSizeIsEverShown) {
  auto stored = make<UILabel>(&UILabel::initWithFrame, CGRectMake(64, 30, 100, 12));
  // A label handed to the cell is not kept: the getter returns null and its text is never set.
  cell->setAppSizeLabel(stored);
  cell->setAppSize(12.5);
  EXPECT_EQ(cell->appSizeLabel(), nullptr);
  EXPECT_FALSE(stored->text());
  std::size_t labels = 0;
  for (const auto& view : cell->subviews()) {
    if (auto label = std::dynamic_pointer_cast<UILabel>(view)) {
      ++labels;
      EXPECT_NE(label, stored);
    }
  }
  // Counting label subviews confirms the stored label was never added, leaving only the cell's own
  // two.
  EXPECT_EQ(labels, 2u) << "the name and the description only";
}

}  // namespace
