/*
 * Tests the VXButton helpers that style a UIButton: font and alignment code, title colours from
 * hex strings, images by name, image-over-title insets and copying. Most helpers set only the
 * normal state and rely on UIButton falling back to it for highlighted and selected. The tests
 * therefore check both a state's own value and what the button shows in that state. Font setups
 * and alignment codes run as gtest parameter tables, each row a named case.
 */
#include "toolkit/quick-setup/VXButton.h"

#include <functional>

#include "platform/foundation/NSException.h"
#include "platform/uikit/text/NSStringDrawing.h"
#include "platform/uikit/text/UIFont.h"
#include "tests/support/PlatformTest.h"
#include "toolkit/quick-setup/VXColor.h"

namespace {

using Setup = std::function<void(const std::shared_ptr<UIButton>&)>;

// One row of ButtonFontSetups: setUp applies a helper at size 14 with alignment code 1, and the
// flags say which parts the row expects to have been set.
struct FontCase {
  const char* name;
  Setup setUp;
  bool bold;
  bool colourSet;  // the normal title colour became 313746
  bool titleSet;   // the normal title became "搜索"
};

// Optional so it can go straight into the helpers' colour parameter and into VXColor::colorWithHex
// for the expected colour.
const std::optional<std::string> kDark = "313746";

class ButtonFontSetups : public PlatformTest, public ::testing::WithParamInterface<FontCase> {};

TEST_P(ButtonFontSetups, SetFontColourAlignmentAndTitleForNormalOnly) {
  const FontCase& c = GetParam();
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  // Read before the helper runs, so rows that set no colour expect the button's untouched default.
  auto before = button->titleColorForState(UIControlStateNormal);
  c.setUp(button);
  auto font = button->titleLabel()->font();
  EXPECT_TRUE(UIFontEqual(font, c.bold ? UIFont::boldSystemFontOfSize(14) : UIFont::systemFontOfSize(14)));
  EXPECT_EQ(button->contentHorizontalAlignment(), UIControlContentHorizontalAlignment::Center);
  EXPECT_TRUE(UIColorEqual(button->titleColorForState(UIControlStateNormal),
                           c.colourSet ? VXColor::colorWithHex(kDark) : before));
  EXPECT_EQ(button->titleForState(UIControlStateNormal),
            c.titleSet ? std::optional<std::string>("搜索") : std::nullopt);
  // The helpers touch the normal state only, so highlighted keeps no title and selected no colour
  // of its own.
  EXPECT_FALSE(button->hasOwnTitleForState(UIControlStateHighlighted));
  EXPECT_FALSE(button->hasOwnTitleColorForState(UIControlStateSelected));
}

// The name function turns each row into a test suffix, e.g.
// Members/ButtonFontSetups.SetFontColourAlignmentAndTitleForNormalOnly/ThreeDigits; the overloads
// without a colour take the alignment code right after the size.
INSTANTIATE_TEST_SUITE_P(
    Members, ButtonFontSetups,
    ::testing::Values(
        FontCase{"Bold", [](auto& b) { VXButton::quicklySetBoldFontPoint(b, 14, kDark, 1); }, true, true, false},
        FontCase{"BoldTitle", [](auto& b) { VXButton::quicklySetBoldFontPoint(b, 14, kDark, 1, "搜索"); }, true, true,
                 true},
        FontCase{"BoldNoColour", [](auto& b) { VXButton::quicklySetBoldFontPoint(b, 14, 1, "搜索"); }, true, false,
                 true},
        FontCase{"Plain", [](auto& b) { VXButton::quicklySetFontPoint(b, 14, kDark, 1); }, false, true, false},
        FontCase{"PlainTitle", [](auto& b) { VXButton::quicklySetFontPoint(b, 14, kDark, 1, "搜索"); }, false, true,
                 true},
        FontCase{"PlainNoColour", [](auto& b) { VXButton::quicklySetFontPoint(b, 14, 1, "搜索"); }, false, false, true},
        // Colours that are not six characters long are skipped, never raised.
        FontCase{"ThreeDigits", [](auto& b) { VXButton::quicklySetFontPoint(b, 14, "fff", 1); }, false, false, false},
        FontCase{"NoColour", [](auto& b) { VXButton::quicklySetBoldFontPoint(b, 14, std::nullopt, 1); }, true, false,
                 false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct AlignmentCase {
  int code;
  UIControlContentHorizontalAlignment alignment;
};

class ButtonAlignmentCodes : public PlatformTest, public ::testing::WithParamInterface<AlignmentCase> {};

TEST_P(ButtonAlignmentCodes, MapOntoContentAlignment) {
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  VXButton::quicklySetFontPoint(button, 12, kDark, GetParam().code);
  EXPECT_EQ(button->contentHorizontalAlignment(), GetParam().alignment);
}

// Beyond codes 0 to 2, both tested codes, 3 and -1, map to Fill.
INSTANTIATE_TEST_SUITE_P(Codes, ButtonAlignmentCodes,
                         ::testing::Values(AlignmentCase{0, UIControlContentHorizontalAlignment::Left},
                                           AlignmentCase{1, UIControlContentHorizontalAlignment::Center},
                                           AlignmentCase{2, UIControlContentHorizontalAlignment::Right},
                                           AlignmentCase{3, UIControlContentHorizontalAlignment::Fill},
                                           AlignmentCase{-1, UIControlContentHorizontalAlignment::Fill}));

class VXButtonTest : public PlatformTest {};

TEST_F(VXButtonTest, TitleSetForNormalShowsInHighlightedAndSelectedByFallback) {
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  VXButton::quicklySetFontPoint(button, 14, kDark, 1, "搜索");
  // The first pass puts the button in the highlighted state and the second in the selected state;
  // neither has a title of its own, so both show the normal title.
  for (bool selected : {false, true}) {
    button->setSelected(selected);
    button->setHighlighted(!selected);
    EXPECT_EQ(button->currentTitle(), "搜索");
  }
}

TEST_F(VXButtonTest, PerStateColoursAreUncheckedAndKeepEarlierStates) {
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  VXButton::quicklySetNormalTextColorHex(button, "313746", "cccccc", "6abfde");
  EXPECT_TRUE(UIColorEqual(button->titleColorForState(UIControlStateHighlighted), VXColor::colorWithHex("cccccc")));
  EXPECT_TRUE(UIColorEqual(button->titleColorForState(UIControlStateSelected), VXColor::colorWithHex("6abfde")));
  // Unlike the font helpers, which skip a colour that is not six characters long, this helper lets
  // a bad string raise NSException.
  EXPECT_THROW(VXButton::quicklySetNormalTextColorHex(button, "ffffff", "bad", "000000"), NSException);
  // The throw comes after normal was already set and before selected, so normal holds the second
  // call's white while selected keeps the first call's colour; these checks depend on normal,
  // highlighted and selected being set in that order.
  EXPECT_TRUE(UIColorEqual(button->titleColorForState(UIControlStateNormal), UIColor::whiteColor()));
  EXPECT_TRUE(UIColorEqual(button->titleColorForState(UIControlStateSelected), VXColor::colorWithHex("6abfde")));
}

TEST_F(VXButtonTest, ANormalBackgroundAloneShowsInAllThreeStatesStretchable) {
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  VXButton::quicklySetNormalBackgroundImageNamed(button, "button.png", std::nullopt, std::nullopt);
  auto normal = button->backgroundImageForState(UIControlStateNormal);
  ASSERT_TRUE(normal);
  EXPECT_TRUE(normal->isResizable());
  CGSize size = normal->size();
  // Caps are half the image on each side; e.g. a 40 x 20 image gets 10 at top and bottom and 20 at
  // left and right, so it stretches from its middle.
  EXPECT_EQ(normal->capInsets(), UIEdgeInsetsMake(size.height / 2, size.width / 2, size.height / 2, size.width / 2));
  EXPECT_FALSE(button->hasOwnBackgroundImageForState(UIControlStateHighlighted));
  // Highlighted has no image of its own, yet the lookup returns the very same normal image object
  // by fallback.
  EXPECT_EQ(button->backgroundImageForState(UIControlStateHighlighted), normal);
  EXPECT_EQ(button->backgroundImageForState(UIControlStateSelected), normal);
}

TEST_F(VXButtonTest, ImagesPerStateWithMissingNamesFallingBack) {
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  VXButton::quicklySetNormalImageNamed(button, "劳资兹盗啦_.png", std::nullopt, "劳资兹盗啦_s.png");
  EXPECT_EQ(button->imageForState(UIControlStateNormal)->name(), "劳资兹盗啦_.png");
  EXPECT_EQ(button->imageForState(UIControlStateHighlighted), button->imageForState(UIControlStateNormal));
  EXPECT_EQ(button->imageForState(UIControlStateSelected)->name(), "劳资兹盗啦_s.png");
  // A name with no image behind it leaves normal with no image rather than keeping the earlier
  // one.
  VXButton::quicklySetNormalImageNamed(button, "no such picture", std::nullopt, std::nullopt);
  EXPECT_FALSE(button->imageForState(UIControlStateNormal));
}

TEST_F(VXButtonTest, TopImageBottomTitleInsetsFollowTheMeasuredSizes) {
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setFrame(CGRectMake(0, 0, 80, 60));
  VXButton::quicklySetNormalImageNamed(button, "camera_bg_2.png", std::nullopt, std::nullopt);  // 44 x 44
  VXButton::quicklySetFontPoint(button, 12, kDark, 1, "复制链接");
  // Measured after the font helper, so the size matches the 12 point font the label now uses.
  CGSize title = NSString::sizeWithFont("复制链接", button->titleLabel()->font());
  VXButton::quicklyTopImageBottomTitleType(button, 7, 4, 5);
  // With the 60 high frame and the 44 high image, the image top inset is 2 * (5 - 8) = -6 and its
  // right inset takes back the title width. The title moves left by the image width and down by
  // twice the gap between 4 + 44 + 5 and its vertically centred top.
  EXPECT_EQ(button->imageEdgeInsets(), UIEdgeInsetsMake(2 * (5 - (60 - 44) / 2.0), 0, 0, -title.width));
  EXPECT_EQ(button->titleEdgeInsets(), UIEdgeInsetsMake(2 * (4 + 44 + 5 - (60 - title.height) / 2), -44, 0, 0));
}

TEST_F(VXButtonTest, CopyKeepsClassTypeLooksAndFallbacks) {
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setFrame(CGRectMake(10, 20, 100, 40));
  VXButton::quicklySetFontPoint(button, 14, kDark, 0, "下载");
  VXButton::quicklySetNormalBackgroundImageNamed(button, "button1.png", "button1_h.png", std::nullopt);
  button->setTitle("选中", UIControlStateSelected);
  button->setEnabled(false);
  button->setHidden(true);

  auto made = VXButton::copy(button);
  EXPECT_NE(made, button);
  EXPECT_EQ(made->className(), "UIButton");
  EXPECT_EQ(made->buttonType(), UIButtonType::Custom);
  EXPECT_EQ(made->frame(), button->frame());
  EXPECT_FALSE(made->isEnabled());
  EXPECT_TRUE(made->isHidden());
  EXPECT_TRUE(UIFontEqual(made->titleLabel()->font(), UIFont::systemFontOfSize(14)));
  EXPECT_EQ(made->contentHorizontalAlignment(), UIControlContentHorizontalAlignment::Left);
  EXPECT_TRUE(UIColorEqual(made->titleColorForState(UIControlStateNormal), VXColor::colorWithHex(kDark)));
  EXPECT_EQ(made->titleForState(UIControlStateSelected), "选中");
  EXPECT_EQ(made->backgroundImageForState(UIControlStateHighlighted)->name(), "button1_h.png");
  // Never set for highlighted: the copy falls back to its normal title there too.
  EXPECT_FALSE(made->hasOwnTitleForState(UIControlStateHighlighted));
  // The copy is disabled like its source, so it is enabled first, making highlighted the state
  // whose title is looked up.
  made->setEnabled(true);
  made->setHighlighted(true);
  EXPECT_EQ(made->currentTitle(), "下载");
}

}  // namespace
