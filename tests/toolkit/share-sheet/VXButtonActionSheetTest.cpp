/*
 * Drives VXButtonActionSheet through its public calls on a test screen that is always 568 points
 * tall, and checks the layout, the shared dimming overlay and how long the sheet lives. makeSheet
 * fills a sheet with entries whose blocks log into a shared Runs record. The tag-based finders
 * pick the entry buttons, captions, cancel button and title back out of the panel's subviews. Each
 * test shows a sheet with showInView or showInViewByTop, then advances the UIDriver clock or taps
 * through it. Most tests end with hide, so the overlay is back at rest for the next test.
 */
#include "toolkit/share-sheet/VXButtonActionSheet.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSClassRegistry.h"
#include "platform/services/DimmingOverlayWindow.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/rendering/ViewRenderer.h"
#include "platform/uikit/text/UIFont.h"
#include "platform/uikit/views/UIView.h"
#include "platform/uikit/views/UIWindow.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/ScreenWindow.h"
#include "tests/support/UIDriver.h"
#include "toolkit/quick-setup/VXColor.h"

namespace {

// Icon names are cycled by k % 5, so any entry count maps to a name; the layout tests compare each
// button's image with imageNamed of the same name.
const char* const kIcons[] = {"更多_icon_微信.png", "更多_icon_朋友圈.png", "更多_icon_QQ空间.png",
                              "更多_icon_safari.png", "更多_复制链接.png"};

// What the entries' blocks saw: which entry ran, and whether the overlay was
// still showing then (the sheet had not started hiding).
struct Runs {
  // Entry indices, in the order their blocks ran.
  std::vector<std::size_t> entries;
  // Parallel to entries: true when the overlay's alpha was exactly 1 as that block ran.
  std::vector<bool> overlayShowing;
};

// Builds an unshown sheet with count entries titled e0, e1 and so on. Each block holds the Runs by
// shared_ptr, so the log outlives the sheet and can be read after the sheet is freed.
std::shared_ptr<VXButtonActionSheet> makeSheet(const std::optional<std::string>& title, std::size_t count,
                                               const std::shared_ptr<Runs>& runs) {
  auto sheet = VXButtonActionSheet::sheetWithTitle(title);
  for (std::size_t k = 0; k < count; ++k) {
    sheet->addButtonWithTitle("e" + std::to_string(k), UIImage::imageNamed(std::string(kIcons[k % 5])), [runs, k] {
      runs->entries.push_back(k);
      // Sampled inside the block, so true here shows the block ran before hiding began fading the
      // overlay to 0.
      runs->overlayShowing.push_back(DimmingOverlayWindow::sharedInstance()->alpha() == 1);
    });
  }
  return sheet;
}

// The panel's parts, told apart by class and tag: entry buttons carry k + 1,
// captions k + 11, the cancel button 0.
std::vector<std::shared_ptr<UIButton>> entryButtons(const std::shared_ptr<UIView>& panel) {
  std::vector<std::shared_ptr<UIButton>> buttons;
  for (const auto& view : panel->subviews()) {
    auto button = std::dynamic_pointer_cast<UIButton>(view);
    // Captions also have tags above 0 (k + 11), but the UIButton cast drops them; the cancel
    // button's tag 0 fails the check.
    if (button && button->tag() > 0) buttons.push_back(button);
  }
  return buttons;
}

std::vector<std::shared_ptr<UILabel>> captions(const std::shared_ptr<UIView>& panel) {
  std::vector<std::shared_ptr<UILabel>> labels;
  for (const auto& view : panel->subviews()) {
    auto label = std::dynamic_pointer_cast<UILabel>(view);
    // With 11 or more entries, button tags reach 11 and beyond, so only the UILabel cast keeps
    // them out.
    if (label && label->tag() > 10) labels.push_back(label);
  }
  return labels;
}

std::shared_ptr<UIButton> cancelButton(const std::shared_ptr<UIView>& panel) {
  for (const auto& view : panel->subviews()) {
    auto button = std::dynamic_pointer_cast<UIButton>(view);
    // Returns the first tag-0 button, or nullptr when the panel has none, as in the top box.
    if (button && button->tag() == 0) return button;
  }
  return nullptr;
}

std::shared_ptr<UILabel> titleLabel(const std::shared_ptr<UIView>& panel) {
  for (const auto& view : panel->subviews()) {
    auto label = std::dynamic_pointer_cast<UILabel>(view);
    // Captions carry tags above 10, so a tag-0 label is the title; nullptr when the sheet shows no
    // title.
    if (label && label->tag() == 0) return label;
  }
  return nullptr;
}

// A point in the middle of `view`, on the screen.
CGPoint screenCentre(const std::shared_ptr<UIView>& view) {
  // Converting to a null view yields window coordinates, which these tests pass to the driver as
  // screen points.
  CGRect frame = view->convertRectToView(view->bounds(), nullptr);
  return CGPointMake(frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2);
}

// An application window, key and visible, under the sheets.
class SheetTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // Every test starts with a white key window, so the overlay's key status can later be checked
    // against it.
    openAppWindow();
  }

  void openAppWindow() {
    appWindow = makeKeyScreenWindow();
    appWindow->setBackgroundColor(UIColor::whiteColor());
  }

  void setScreenWidth(CGFloat width) {
    // Only the width varies. The window is reopened afterwards so that it is built with the new
    // bounds.
    UIScreen::mainScreen().setBoundsForTesting(CGRectMake(0, 0, width, 568));
    openAppWindow();
  }

  // The overlay back at rest: hidden, no recogniser, nothing on it, the
  // application's window key again.
  void expectOverlayDismissed() {
    // Each check catches a different kind of leftover: an overlay left visible, a tap recogniser
    // kept, a panel left attached, or key status not handed back.
    auto overlay = DimmingOverlayWindow::sharedInstance();
    EXPECT_TRUE(overlay->isHidden());
    EXPECT_TRUE(overlay->gestureRecognizers().empty());
    EXPECT_TRUE(overlay->subviews().empty());
    EXPECT_TRUE(appWindow->isKeyWindow());
  }

  std::shared_ptr<UIWindow> appWindow;
  // A fresh Runs per test, shared with every entry block made through makeSheet.
  std::shared_ptr<Runs> runs = std::make_shared<Runs>();
  // Advances animation time and delivers synthetic touches at screen points.
  UIDriver driver;
};

// Grid rule

struct WidthCase {
  // width is the room for a row; perRow is the expected buttonCountWithWidth; pitch is the
  // expected offsetWithWidth, the step from one button's left edge to the next.
  double width;
  long perRow;
  double pitch;
};

class SheetGridRule : public SheetTest, public ::testing::WithParamInterface<WidthCase> {};

// Worked example: 288 holds 4 buttons of 60 with 3 gaps of 16 (240 + 48 = 288). The pitch (288 −
// 60) / 3 = 76 puts the last button flush with the far edge. 343 still fits only 4, spread at (343
// − 60) / 3.
TEST_P(SheetGridRule, CountsButtonsAndSpreadsThemOverTheWidth) {
  auto sheet = VXButtonActionSheet::sheetWithTitle(std::nullopt);
  const WidthCase& c = GetParam();
  EXPECT_EQ(sheet->buttonCountWithWidth(c.width), c.perRow);
  EXPECT_NEAR(sheet->offsetWithWidth(c.width), c.pitch, 1e-9);
}

// 211.5 is half a point short of three buttons, so the two that fit are spread at 211.5 − 60 =
// 151.5. Zero, negative and NaN widths give 0 buttons and a pitch of 0.
INSTANTIATE_TEST_SUITE_P(Widths, SheetGridRule,
                         ::testing::Values(WidthCase{288, 4, 76}, WidthCase{343, 4, 94 + 1.0 / 3},
                                           WidthCase{382, 5, 80.5},
                                           WidthCase{212, 3, 76},  // exactly three buttons and two gaps
                                           WidthCase{211.5, 2, 151.5}, WidthCase{136, 2, 76},
                                           // One a row: no pitch to step over, never a division by zero.
                                           WidthCase{135, 1, 0}, WidthCase{60, 1, 0}, WidthCase{59.9, 0, 0},
                                           WidthCase{0, 0, 0}, WidthCase{-40, 0, 0},
                                           WidthCase{std::numeric_limits<double>::quiet_NaN(), 0, 0}));

// Bottom sheet layout

struct ScreenCase {
  CGFloat width;
  std::vector<CGFloat> lefts;  // one per column
};

class SheetBottomLayout : public SheetTest,
                          public ::testing::WithParamInterface<std::tuple<ScreenCase, std::size_t, bool>> {};

TEST_P(SheetBottomLayout, PlacesEntriesCaptionsAndCancelOnTheGrid) {
  // Every screen width is crossed with entry counts 0, 1, 4, 5 and 11, each with and without a
  // title.
  const auto& [screen, count, titled] = GetParam();
  setScreenWidth(screen.width);
  auto sheet = makeSheet(titled ? std::optional<std::string>("分享到") : std::nullopt, count, runs);
  sheet->showInView(nullptr);

  // Header band above the first row: 37 points with a title, 26 without.
  CGFloat titleHeight = titled ? 37 : 26;
  std::size_t perRow = screen.lefts.size();
  // Ceiling division. 0 entries give 0 rows, so the cancel button sits right under the header.
  std::size_t rows = (count + perRow - 1) / perRow;
  auto panel = sheet->view();
  auto buttons = entryButtons(panel);
  auto labels = captions(panel);
  ASSERT_EQ(buttons.size(), count);
  ASSERT_EQ(labels.size(), count);
  for (std::size_t k = 0; k < count; ++k) {
    SCOPED_TRACE(k);
    const auto row = k / perRow;
    CGFloat x = screen.lefts[k % perRow];
    // Rows step 104 points: a 60-point button, its caption starting 70 below the button's top,
    // then the gap to the next row.
    CGFloat y = titleHeight + 104 * static_cast<CGFloat>(row);
    CGRect frame = buttons[k]->frame();
    // EXPECT_NEAR because lefts such as 110 + 1/3 are not exact in binary.
    EXPECT_NEAR(frame.origin.x, x, 1e-9);
    EXPECT_EQ(frame.origin.y, y);
    EXPECT_EQ(frame.size, CGSizeMake(60, 60));
    EXPECT_EQ(buttons[k]->tag(), static_cast<long>(k) + 1);
    EXPECT_EQ(buttons[k]->imageForState(UIControlStateNormal), UIImage::imageNamed(std::string(kIcons[k % 5])));
    CGRect caption = labels[k]->frame();
    // Captions are 80 wide, 10 points wider than the button on each side, so each caption starts
    // at x − 10.
    EXPECT_NEAR(caption.origin.x, x - 10, 1e-9);
    EXPECT_EQ(caption.origin.y, y + 70);
    EXPECT_EQ(caption.size, CGSizeMake(80, 12));
    EXPECT_EQ(labels[k]->tag(), static_cast<long>(k) + 11);
    EXPECT_EQ(labels[k]->text(), "e" + std::to_string(k));
  }
  // Worked example: titled, 5 entries on 320 gives 2 rows and gridEnd 37 + 208 = 245. The cancel
  // button sits at y 241, and the panel is 295 tall, starting at 568 − 295 = 273.
  CGFloat gridEnd = titleHeight + 104 * static_cast<CGFloat>(rows);
  auto cancel = cancelButton(panel);
  ASSERT_TRUE(cancel);
  // The cancel button is always 288 wide, centred by (width − 288) / 2 whatever the screen, and
  // starts 4 points above gridEnd.
  EXPECT_EQ(cancel->frame(), CGRectMake((screen.width - 288) / 2, gridEnd - 4, 288, 30));
  // The panel sits on the screen's bottom edge at full screen width, 50 points taller than the
  // grid.
  EXPECT_EQ(panel->frame(), CGRectMake(0, 568 - (gridEnd + 50), screen.width, gridEnd + 50));
  // Read straight after showInView: the model alpha is already 1 while the fade is still playing.
  EXPECT_EQ(DimmingOverlayWindow::sharedInstance()->alpha(), 1);
  sheet->hide();
}

// Produces names such as W375_4_Titled; the width is truncated to an int.
std::string bottomLayoutName(const ::testing::TestParamInfo<SheetBottomLayout::ParamType>& info) {
  const auto& [screen, count, titled] = info.param;
  return "W" + std::to_string(static_cast<int>(screen.width)) + "_" + std::to_string(count) +
         (titled ? "_Titled" : "_Untitled");
}

INSTANTIATE_TEST_SUITE_P(Grids, SheetBottomLayout,
                         ::testing::Combine(::testing::Values(ScreenCase{320, {16, 92, 168, 244}},
                                                              ScreenCase{375, {16, 110 + 1.0 / 3, 204 + 2.0 / 3, 299}},
                                                              ScreenCase{414, {16, 96.5, 177, 257.5, 338}},
                                                              ScreenCase{100, {16}}),  // room for one button a row
                                            ::testing::Values(0, 1, 4, 5, 11), ::testing::Bool()),
                         bottomLayoutName);

struct WorkedCase {
  std::optional<std::string> title;
  std::size_t count;
  CGRect cancel;
  CGFloat panelHeight;
};

class SheetWorkedHeights : public SheetTest, public ::testing::WithParamInterface<WorkedCase> {};

TEST_P(SheetWorkedHeights, OnANarrowScreen) {
  const WorkedCase& c = GetParam();
  auto sheet = makeSheet(c.title, c.count, runs);
  sheet->showInView(nullptr);
  EXPECT_EQ(cancelButton(sheet->view())->frame(), c.cancel);
  EXPECT_EQ(sheet->view()->frame().size.height, c.panelHeight);
  sheet->hide();
}

// All on the default 320 screen. 4 untitled entries make one row: 26 + 104 = 130, cancel at 126,
// panel 180. No entries give 26, cancel at 22, panel 76.
INSTANTIATE_TEST_SUITE_P(Examples, SheetWorkedHeights,
                         ::testing::Values(WorkedCase{"分享到", 5, CGRectMake(16, 241, 288, 30), 295},
                                           WorkedCase{std::nullopt, 4, CGRectMake(16, 126, 288, 30), 180},
                                           // Empty: the cancel button alone.
                                           WorkedCase{std::nullopt, 0, CGRectMake(16, 22, 288, 30), 76}));

struct TitleCase {
  std::optional<std::string> title;
  bool labelShown;
  CGFloat firstRowY;
};

class SheetTitles : public SheetTest, public ::testing::WithParamInterface<TitleCase> {};

// An empty string is handled like no title at all: no title label and the 26-point header.
TEST_P(SheetTitles, AnEmptyTitleIsNoTitle) {
  const TitleCase& c = GetParam();
  auto sheet = makeSheet(c.title, 1, runs);
  sheet->showInView(nullptr);
  auto label = titleLabel(sheet->view());
  ASSERT_EQ(label != nullptr, c.labelShown);
  if (label) {
    // The title spans the panel's full width and is 12 tall at y 10.
    EXPECT_EQ(label->frame(), CGRectMake(0, 10, 320, 12));
    EXPECT_EQ(label->text(), c.title);
    EXPECT_TRUE(UIFontEqual(label->font(), UIFont::systemFontOfSize(12)));
    EXPECT_TRUE(UIColorEqual(label->textColor(), VXColor::colorWithHex("ffffff")));
    EXPECT_EQ(label->textAlignment(), NSTextAlignment::Center);
  }
  EXPECT_EQ(entryButtons(sheet->view()).front()->frame().origin.y, c.firstRowY);
  sheet->hide();
}

INSTANTIATE_TEST_SUITE_P(Titles, SheetTitles,
                         ::testing::Values(TitleCase{"分享到", true, 37}, TitleCase{"", false, 26},
                                           TitleCase{std::nullopt, false, 26}));

TEST_F(SheetTest, TheCancelButtonSaysCancelOnItsBackground) {
  auto sheet = makeSheet(std::nullopt, 1, runs);
  sheet->showInView(nullptr);
  auto cancel = cancelButton(sheet->view());
  EXPECT_EQ(cancel->titleForState(UIControlStateNormal), "取消");
  EXPECT_TRUE(UIColorEqual(cancel->titleColorForState(UIControlStateNormal), VXColor::colorWithHex("69b1db")));
  EXPECT_TRUE(UIFontEqual(cancel->titleLabel()->font(), UIFont::systemFontOfSize(14)));
  // A resizable image with 5-point caps on every side, so it can stretch to 288 × 30.
  auto background = cancel->backgroundImageForState(UIControlStateNormal);
  ASSERT_TRUE(background);
  EXPECT_EQ(background->capInsets(), UIEdgeInsetsMake(5, 5, 5, 5));
  sheet->hide();
}

// Writes a strings table under the test's home directory and points the main bundle at it, so the
// cancel title must come from a bundle lookup keyed by the default title.
TEST_F(SheetTest, TheCancelTitleComesFromTheBundlesStringsTable) {
  std::string bundle = home() + "/bundle";
  std::filesystem::create_directories(bundle);
  std::ofstream(bundle + "/Localizable.strings") << "\"取消\" = \"Cancel\";\n";
  NSBundle::mainBundle().setResourcePathForTesting(bundle);
  auto sheet = makeSheet(std::nullopt, 1, runs);
  sheet->showInView(nullptr);
  EXPECT_EQ(cancelButton(sheet->view())->titleForState(UIControlStateNormal), "Cancel");
  sheet->hide();
}

// Top box layout

struct TopCase {
  CGFloat screenWidth;
  std::vector<CGFloat> lefts;
  std::size_t count;
  bool titled;
};

class SheetTopLayout : public SheetTest, public ::testing::WithParamInterface<TopCase> {};

TEST_P(SheetTopLayout, CentresABoxWithoutCancel) {
  const TopCase& c = GetParam();
  setScreenWidth(c.screenWidth);
  auto sheet = makeSheet(c.titled ? std::optional<std::string>("分享到") : std::nullopt, c.count, runs);
  sheet->showInViewByTop(nullptr);

  CGFloat titleHeight = c.titled ? 37 : 26;
  std::size_t perRow = c.lefts.size();
  std::size_t rows = (c.count + perRow - 1) / perRow;
  // Top-box rows step 92 rather than 104, and the first row starts 6 points above the header
  // band's end.
  CGFloat height = titleHeight + 92 * static_cast<CGFloat>(rows);
  auto panel = sheet->view();
  // The box is inset 10 points on each side and centred vertically on the 568-point screen.
  EXPECT_EQ(panel->frame(), CGRectMake(10, (568 - height) / 2, c.screenWidth - 20, height));
  EXPECT_EQ(cancelButton(panel), nullptr);
  auto buttons = entryButtons(panel);
  auto labels = captions(panel);
  ASSERT_EQ(buttons.size(), c.count);
  for (std::size_t k = 0; k < c.count; ++k) {
    SCOPED_TRACE(k);
    const auto row = k / perRow;
    CGFloat x = c.lefts[k % perRow];
    CGFloat y = titleHeight - 6 + 92 * static_cast<CGFloat>(row);
    EXPECT_EQ(buttons[k]->frame(), CGRectMake(x, y, 60, 60));
    // Captions here are 60 wide, matching the button, unlike the 80-wide captions of the bottom
    // sheet.
    EXPECT_EQ(labels[k]->frame(), CGRectMake(x, y + 70, 60, 12));
    EXPECT_EQ(labels[k]->tag(), static_cast<long>(k) + 11);
    EXPECT_TRUE(UIFontEqual(labels[k]->font(), UIFont::boldSystemFontOfSize(12)));
  }
  // The last caption ends 16 points above the box's bottom.
  EXPECT_EQ(CGRectGetMaxY(labels.back()->frame()), height - 16);
  if (c.titled) {
    EXPECT_EQ(titleLabel(panel)->frame(), CGRectMake(0, 10, c.screenWidth - 20, 12));
  }
  sheet->hide();
}

// On 320 the box is 300 wide; three buttons start at 20 and step 100, so the last ends 20 short of
// the box's right edge.
INSTANTIATE_TEST_SUITE_P(Boxes, SheetTopLayout,
                         ::testing::Values(TopCase{320, {20, 120, 220}, 5, true},
                                           TopCase{320, {20, 120, 220}, 3, false},
                                           TopCase{414, {20, 118, 216, 314}, 5, false},
                                           TopCase{150, {20}, 4, true}));  // room for one button a row

struct NoShowCase {
  const char* name;
  CGFloat screenWidth;
  std::size_t count;
  bool fromTop;
};

class SheetNotShown : public SheetTest, public ::testing::WithParamInterface<NoShowCase> {};

TEST_P(SheetNotShown, LeavesTheOverlayAloneAndDoesNotHoldItself) {
  const NoShowCase& c = GetParam();
  setScreenWidth(c.screenWidth);
  std::weak_ptr<VXButtonActionSheet> weak;
  {
    auto sheet = makeSheet(std::nullopt, c.count, runs);
    weak = sheet;
    // Showing is refused in each case, so neither the overlay nor the sheet itself may keep the
    // sheet alive once this scope drops the last shared_ptr.
    c.fromTop ? sheet->showInViewByTop(nullptr) : sheet->showInView(nullptr);
  }
  EXPECT_TRUE(weak.expired());
  expectOverlayDismissed();
}

// A 91 screen leaves 59 points between the 16-point margins, less than one 60-point button. A 119
// screen gives a 99 box, which is 59 after its 20-point margins. A top box with no entries is
// refused even when there is room.
INSTANTIATE_TEST_SUITE_P(Cases, SheetNotShown,
                         ::testing::Values(NoShowCase{"NoRoomAtTheBottom", 91, 3, false},
                                           NoShowCase{"NoRoomInTheBox", 119, 3, true},
                                           NoShowCase{"NothingToPickInTheBox", 320, 0, true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Life on the screen

TEST_F(SheetTest, ShowingSlidesThePanelUpWhileTheOverlayFadesIn) {
  auto sheet = makeSheet("分享到", 5, runs);
  sheet->showInView(nullptr);
  auto overlay = DimmingOverlayWindow::sharedInstance();
  // Showing makes the overlay key, parents the panel on it, and adds one recogniser whose delegate
  // is the sheet.
  EXPECT_TRUE(overlay->isKeyWindow());
  EXPECT_EQ(sheet->view()->superview(), overlay);
  ASSERT_EQ(overlay->gestureRecognizers().size(), 1u);
  EXPECT_EQ(overlay->gestureRecognizers().front()->delegate(), sheet);
  // Shown values start where the animation starts: off the bottom, overlay clear.
  auto shownCentre = [&] { return std::get<CGPoint>(sheet->view()->layer()->presentationValueForKeyPath("position")); };
  auto shownAlpha = [&] { return std::get<double>(overlay->layer()->presentationValueForKeyPath("opacity")); };
  // 295 / 2 is half the titled five-entry panel, so the centre starts half a panel below the
  // screen's bottom and the panel is fully off screen.
  EXPECT_EQ(shownCentre(), CGPointMake(160, 568 + 295 / 2.0));
  EXPECT_EQ(shownAlpha(), 0);
  // Halfway through the 0.3-second animation the fade is strictly between its ends and the panel
  // has not yet reached rest.
  driver.advance(0.15);
  EXPECT_GT(shownAlpha(), 0.2);
  EXPECT_LT(shownAlpha(), 0.8);
  EXPECT_GT(shownCentre().y, 273 + 295 / 2.0);
  driver.advance(0.15);
  // At 0.3 seconds the panel rests with its top at 273.
  EXPECT_EQ(shownCentre(), CGPointMake(160, 273 + 295 / 2.0));
  EXPECT_EQ(shownAlpha(), 1);
  sheet->hide();
}

struct TapCase {
  const char* name;
  CGPoint panelPoint;  // in the panel of a titled five-entry sheet at rest; x below 0: the dimmed area
  std::optional<std::size_t> entryRun;
};

class SheetTaps : public SheetTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(SheetTaps, AnyTapHidesAndOnlyAnEntryRunsItsBlockFirst) {
  const TapCase& c = GetParam();
  std::weak_ptr<VXButtonActionSheet> weak;
  std::weak_ptr<UIView> panel;
  {
    auto sheet = makeSheet("分享到", 5, runs);
    weak = sheet;
    panel = sheet->view();
    sheet->showInView(nullptr);
  }
  // Long past the show animation, so taps land on the panel at rest.
  driver.advance(5);
  ASSERT_FALSE(weak.expired()) << "a shown sheet holds itself";
  auto overlay = DimmingOverlayWindow::sharedInstance();
  // The dimmed-area case taps (160, 100), above the panel's top at 273. The other cases convert a
  // panel point, and lock() succeeds because the shown sheet still holds its panel.
  CGPoint point = c.panelPoint.x < 0 ? CGPointMake(160, 100) : panel.lock()->convertPointToView(c.panelPoint, nullptr);
  ASSERT_TRUE(driver.tap(point));

  if (c.entryRun) {
    EXPECT_EQ(runs->entries, std::vector<std::size_t>{*c.entryRun});
    EXPECT_EQ(runs->overlayShowing, std::vector<bool>{true});
  } else {
    EXPECT_TRUE(runs->entries.empty());
  }
  // Hiding: the overlay fades, the sheet lives until the animation's end.
  EXPECT_EQ(overlay->alpha(), 0);
  EXPECT_FALSE(weak.expired());
  driver.advance(0.3);
  EXPECT_TRUE(weak.expired());
  EXPECT_TRUE(panel.expired());
  expectOverlayDismissed();
  EXPECT_EQ(runs->entries.size(), c.entryRun ? 1u : 0u);
}

// Points are in the titled five-entry panel on 320: row 0 is at y 37 and row 1 at 141, with lefts
// 16, 92, 168 and 244. (84, 67) falls between the first two buttons, (160, 16) in the title, and
// (46, 113) in entry 0's caption, which spans x 6 to 86 and y 107 to 119.
INSTANTIATE_TEST_SUITE_P(Places, SheetTaps,
                         ::testing::Values(TapCase{"Entry", CGPointMake(168 + 30, 37 + 30), 2},
                                           TapCase{"EntryOnTheSecondRow", CGPointMake(16 + 5, 141 + 55), 4},
                                           TapCase{"Cancel", CGPointMake(160, 241 + 15), std::nullopt},
                                           TapCase{"DimmedArea", CGPointMake(-1, 0), std::nullopt},
                                           TapCase{"PanelBackground", CGPointMake(84, 67), std::nullopt},
                                           TapCase{"Title", CGPointMake(160, 16), std::nullopt},
                                           TapCase{"Caption", CGPointMake(46, 37 + 76), std::nullopt}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(SheetTest, TouchingAnEntryAndDraggingOffKeepsTheHighlightAndRunsNothing) {
  auto sheet = makeSheet("分享到", 11, runs);  // entry 0's caption and entry 10's button share tag 11
  sheet->showInView(nullptr);
  driver.advance(0.3);
  auto buttons = entryButtons(sheet->view());
  auto labels = captions(sheet->view());

  ASSERT_TRUE(driver.touchDown(screenCentre(buttons[0])));
  // Touching down highlights the entry's caption.
  EXPECT_TRUE(UIColorEqual(labels[0]->textColor(), VXColor::colorWithHex("6abfde")));
  ASSERT_TRUE(driver.touchMove(CGPointMake(160, 30)));
  ASSERT_TRUE(driver.touchUp(CGPointMake(160, 30)));
  // After dragging off and lifting outside, the caption stays highlighted, no block runs and the
  // sheet does not start hiding.
  EXPECT_TRUE(UIColorEqual(labels[0]->textColor(), VXColor::colorWithHex("6abfde")));
  EXPECT_TRUE(UIColorEqual(labels[1]->textColor(), VXColor::colorWithHex("ffffff")));
  EXPECT_TRUE(runs->entries.empty());
  auto overlay = DimmingOverlayWindow::sharedInstance();
  EXPECT_EQ(overlay->alpha(), 1);
  EXPECT_FALSE(overlay->isHidden());

  // Tapping entry 10 must run only its own block, even though its button's tag equals entry 0's
  // caption tag.
  ASSERT_TRUE(driver.tap(screenCentre(buttons[10])));
  EXPECT_EQ(runs->entries, std::vector<std::size_t>{10});
  driver.advance(0.3);
  expectOverlayDismissed();
}

TEST_F(SheetTest, AnEntryWithoutImageTitleOrBlockStillShowsAndHides) {
  auto sheet = VXButtonActionSheet::sheetWithTitle("分享到");
  // An image name with no file, no title and a null block.
  sheet->addButtonWithTitle(std::nullopt, UIImage::imageNamed(std::string("没有这张图.png")), nullptr);
  sheet->addButtonWithTitle("e1", nullptr, [runs = runs] { runs->entries.push_back(1); });
  sheet->showInView(nullptr);
  driver.advance(0.3);
  auto buttons = entryButtons(sheet->view());
  auto labels = captions(sheet->view());
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0]->imageForState(UIControlStateNormal), nullptr);
  EXPECT_EQ(labels[0]->text(), std::nullopt);
  EXPECT_EQ(labels[1]->text(), "e1");

  // Tapping the entry with no block still hides the sheet, with nothing to run.
  ASSERT_TRUE(driver.tap(screenCentre(buttons[0])));
  driver.advance(0.3);
  EXPECT_TRUE(runs->entries.empty());
  expectOverlayDismissed();
}

TEST_F(SheetTest, HidingTakesOnlyItsOwnRecogniserOffTheOverlay) {
  auto first = makeSheet("一", 4, runs);
  first->showInView(nullptr);
  std::weak_ptr<VXButtonActionSheet> second;
  {
    auto sheet = makeSheet("二", 4, runs);
    second = sheet;
    // Once this scope ends, only the shown sheet itself keeps the second sheet alive.
    sheet->showInView(nullptr);
  }
  driver.advance(0.3);
  auto overlay = DimmingOverlayWindow::sharedInstance();
  // Both shown sheets added a recogniser to the one shared overlay.
  ASSERT_EQ(overlay->gestureRecognizers().size(), 2u);

  ASSERT_TRUE(driver.tap(screenCentre(cancelButton(second.lock()->view()))));
  driver.advance(0.3);
  EXPECT_TRUE(second.expired());
  ASSERT_EQ(overlay->gestureRecognizers().size(), 1u);
  EXPECT_EQ(overlay->gestureRecognizers().front()->delegate(), first);

  first->hide();
  driver.advance(0.3);
  expectOverlayDismissed();
}

TEST_F(SheetTest, HidingTwiceOrUnshownDoesNothing) {
  auto unshown = makeSheet("分享到", 2, runs);
  // hide on a sheet never shown must leave the overlay alone and attach its panel nowhere.
  unshown->hide();
  auto sheet = makeSheet("分享到", 2, runs);
  sheet->showInView(nullptr);
  sheet->hide();
  sheet->hide();
  driver.advance(0.3);
  expectOverlayDismissed();
  EXPECT_EQ(unshown->view()->superview(), nullptr);
}

TEST_F(SheetTest, ASecondShowOnAShownSheetChangesNothing) {
  auto sheet = makeSheet("分享到", 5, runs);
  sheet->showInView(nullptr);
  driver.advance(0.3);
  auto panel = sheet->view();
  auto overlay = DimmingOverlayWindow::sharedInstance();
  std::size_t subviews = panel->subviews().size();
  CGRect frame = panel->frame();
  for (bool fromTop : {false, true}) {
    SCOPED_TRACE(fromTop);
    fromTop ? sheet->showInViewByTop(nullptr) : sheet->showInView(nullptr);
    EXPECT_EQ(panel->subviews().size(), subviews);
    EXPECT_EQ(panel->frame(), frame);
    EXPECT_EQ(overlay->gestureRecognizers().size(), 1u);
    EXPECT_EQ(overlay->subviews().size(), 1u);
    // No new animation starts, so neither call lays out or slides the panel again.
    EXPECT_EQ(panel->layer()->animationKeys().size(), 0u);
  }
  sheet->hide();
  driver.advance(0.3);
  expectOverlayDismissed();
}

// Made by name

class PaddedSheet : public VXButtonActionSheet {
 public:
  // Together with NS_DEFINE_CLASS below, gives PaddedSheet a staticClass and makes it findable
  // through NSClassFromString.
  NS_DECLARE_CLASS(PaddedSheet)
  void initWithTitle(const std::optional<std::string>& title) override {
    VXButtonActionSheet::initWithTitle(title);
    initialisedWith = title;
  }
  std::optional<std::string> initialisedWith;
};
NS_DEFINE_CLASS(PaddedSheet, VXButtonActionSheet);

TEST_F(SheetTest, SheetWithTitleMakesTheReceivingClass) {
  auto padded = VXButtonActionSheet::sheetWithTitle<PaddedSheet>("分享到");
  ASSERT_TRUE(padded);
  EXPECT_TRUE(padded->isMemberOfClass(PaddedSheet::staticClass()));
  EXPECT_EQ(padded->initialisedWith, "分享到");
  EXPECT_EQ(padded->buttonCount(), 0u);
  // Before showing, the panel's frame is the full 320 × 568 screen.
  EXPECT_EQ(padded->view()->frame(), CGRectMake(0, 0, 320, 568));

  auto byName = VXButtonActionSheet::sheetWithTitle(NSClassFromString("PaddedSheet"), std::nullopt);
  EXPECT_TRUE(byName && byName->isMemberOfClass(PaddedSheet::staticClass()));
  // A class that is not a sheet, or no class at all, gives nullptr rather than a sheet.
  EXPECT_EQ(VXButtonActionSheet::sheetWithTitle(UIView::staticClass(), "x"), nullptr);
  EXPECT_EQ(VXButtonActionSheet::sheetWithTitle(nullptr, "x"), nullptr);
}

// Picture

TEST_F(SheetTest, OpenSheetLooksRight) {
  auto heading = make<UILabel>(&UILabel::initWithFrame, CGRectMake(0, 20, 320, 44));
  heading->setBackgroundColor(VXColor::colorWithHex("313746"));
  heading->setTextColor(UIColor::whiteColor());
  heading->setTextAlignment(NSTextAlignment::Center);
  heading->setText("更多");
  appWindow->addSubview(heading);

  auto sheet = VXButtonActionSheet::sheetWithTitle("分享到");
  const char* const titles[] = {"微信好友", "朋友圈", "QQ空间", "Safari", "复制链接"};
  for (std::size_t k = 0; k < 5; ++k) {
    sheet->addButtonWithTitle(titles[k], UIImage::imageNamed(std::string(kIcons[k])), [] {});
  }
  sheet->showInView(nullptr);
  driver.advance(0.3);
  // Renders the whole screen, with the dark heading bar under the dimmed sheet, once the show
  // animation has finished.
  auto picture = ViewRenderer::renderScreen();
  ASSERT_TRUE(picture);
  EXPECT_TRUE(GoldenImage::matches(picture.get(), "share-sheet"));
  sheet->hide();
}

}  // namespace
