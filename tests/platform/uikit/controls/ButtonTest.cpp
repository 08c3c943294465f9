/*
 * Checks UIButton's expected behaviour: a Custom button's defaults, the factory that builds a
 * button of a requested class, and per-state titles, colours and images that fall back to the
 * Normal state. It also covers how the current values, the title label and the image view follow
 * the control state. Further tests check where layout puts the image and title under the
 * alignments and the three sets of edge insets, and how the background and image darken while the
 * button is held. Each test builds its own button with makeButton and reads back getters, subview
 * frames after layoutIfNeeded, or pixels of the rendered drawing.
 */
#include "platform/uikit/controls/UIButton.h"

#include <cairo.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/text/NSStringDrawing.h"
#include "platform/uikit/views/UIView.h"
#include "tests/support/DrawnPixels.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/SolidImage.h"

namespace {

// A test that passes no frame gets a 200 x 60 Custom button, and the layout expectations below are
// computed for that size.
std::shared_ptr<UIButton> makeButton(const CGRect& frame = CGRectMake(0, 0, 200, 60)) {
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setFrame(frame);
  return button;
}

// Green at (x, y) of the button's own drawing.
int greenAt(UIButton& button, int x, int y) { return DrawnPixels(button).at(x, y).green; }

// A subclass registered with the class registry under its own name, so the factory tests can check
// that the object built is of the requested class and not a plain UIButton.
class CheckBoxButton : public UIButton {
 public:
  NS_DECLARE_CLASS(CheckBoxButton)
};
NS_DEFINE_CLASS(CheckBoxButton, UIButton);

class ButtonTest : public PlatformTest {};

// A fresh Custom button has no title, image or shadow colour, but its title label and image view
// already exist as its subviews, so they can be styled before any value is set.
TEST_F(ButtonTest, CustomButtonsStartWithAWhiteTitleInTheSystemFont15Centred) {
  auto button = makeButton();
  EXPECT_EQ(button->buttonType(), UIButtonType::Custom);
  EXPECT_TRUE(UIColorEqual(button->currentTitleColor(), UIColor::whiteColor()));
  EXPECT_TRUE(UIFontEqual(button->titleLabel()->font(), UIFont::systemFontOfSize(15)));
  EXPECT_EQ(button->contentHorizontalAlignment(), UIControlContentHorizontalAlignment::Center);
  EXPECT_EQ(button->contentVerticalAlignment(), UIControlContentVerticalAlignment::Center);
  EXPECT_FALSE(button->currentTitle());
  EXPECT_FALSE(button->currentImage());
  EXPECT_FALSE(button->currentTitleShadowColor());
  EXPECT_EQ(button->titleLabel()->superview(), button);
  EXPECT_EQ(button->imageView()->superview(), button);
}

// Covers both the templated factory and the class-object factory. The class-object form must
// return nothing when the class is not a UIButton or when the name has no registered class.
TEST_F(ButtonTest, TheFactoryMakesButtonsOfTheClassAskedFor) {
  auto typed = UIButton::buttonWithType<CheckBoxButton>(UIButtonType::System);
  EXPECT_EQ(typed->className(), "CheckBoxButton");
  EXPECT_EQ(typed->buttonType(), UIButtonType::System);

  // A button built from the registered class must come out initialised, which the existing title
  // label shows.
  auto registered = UIButton::buttonWithType(NSClassFromString("UIButton"), UIButtonType::Custom);
  ASSERT_TRUE(registered);
  EXPECT_EQ(registered->className(), "UIButton");
  EXPECT_TRUE(registered->titleLabel()) << "initialised";
  EXPECT_FALSE(UIButton::buttonWithType(NSClassFromString("UIView"), UIButtonType::Custom));
  EXPECT_FALSE(UIButton::buttonWithType(NSClassFromString("NoSuchButton"), UIButtonType::Custom));
}

// Per-state values: Normal "N", Highlighted "H", Selected "S".

struct FallbackCase {
  // state is the mask queried, expected names which of the values set in the test should answer,
  // and hasOwn tells whether the state holds that value itself rather than falling back to
  // Normal's.
  UIControlState state;
  const char* expected;
  bool hasOwn;
};

class ButtonFallbackTest : public ButtonTest, public ::testing::WithParamInterface<FallbackCase> {};

// Title, title colour, image and background image are all set for Normal, Highlighted and
// Selected, so each lookup shows which state answered.
TEST_P(ButtonFallbackTest, AStateWithoutItsOwnValueShowsNormals) {
  auto button = makeButton();
  auto red = UIColor::redColor(), blue = UIColor::blueColor(), black = UIColor::blackColor();
  auto normal = solidImage({10, 10}, 1, 0, 0), highlighted = solidImage({10, 10}, 0, 1, 0),
       selected = solidImage({10, 10}, 0, 0, 1);
  const std::pair<UIControlState, const char*> titles[] = {
      {UIControlStateNormal, "N"}, {UIControlStateHighlighted, "H"}, {UIControlStateSelected, "S"}};
  for (const auto& [state, title] : titles) button->setTitle(title, state);
  button->setTitleColor(red, UIControlStateNormal);
  button->setTitleColor(blue, UIControlStateHighlighted);
  button->setTitleColor(black, UIControlStateSelected);
  button->setImage(normal, UIControlStateNormal);
  button->setImage(highlighted, UIControlStateHighlighted);
  button->setImage(selected, UIControlStateSelected);
  button->setBackgroundImage(normal, UIControlStateNormal);
  button->setBackgroundImage(highlighted, UIControlStateHighlighted);
  button->setBackgroundImage(selected, UIControlStateSelected);

  UIControlState state = GetParam().state;
  std::string expected = GetParam().expected;
  // The expected name picks the colour and image that were set together with that title, so one
  // string drives all four checks.
  auto expectedColor = expected == "N" ? red : expected == "H" ? blue : black;
  auto expectedImage = expected == "N" ? normal : expected == "H" ? highlighted : selected;
  EXPECT_EQ(button->titleForState(state), expected);
  EXPECT_TRUE(UIColorEqual(button->titleColorForState(state), expectedColor));
  EXPECT_EQ(button->imageForState(state), expectedImage);
  // The same three images serve as images and as background images, so the background lookup
  // expects the same object.
  EXPECT_EQ(button->backgroundImageForState(state), expectedImage);
  EXPECT_EQ(button->hasOwnTitleForState(state), GetParam().hasOwn);
  EXPECT_EQ(button->hasOwnTitleColorForState(state), GetParam().hasOwn);
  EXPECT_EQ(button->hasOwnImageForState(state), GetParam().hasOwn);
  EXPECT_EQ(button->hasOwnBackgroundImageForState(state), GetParam().hasOwn);
}

// Disabled, the two combined masks, Application and Reserved hold nothing of their own, so each
// falls back to Normal. Selected|Highlighted gets Normal's values even though Selected alone has
// values, so a combined state does not borrow from one of its bits.
INSTANTIATE_TEST_SUITE_P(States, ButtonFallbackTest,
                         ::testing::Values(FallbackCase{UIControlStateNormal, "N", true},
                                           FallbackCase{UIControlStateHighlighted, "H", true},
                                           FallbackCase{UIControlStateSelected, "S", true},
                                           FallbackCase{UIControlStateDisabled, "N", false},
                                           // A finger on a selected button: Normal's, not Selected's.
                                           FallbackCase{UIControlStateSelected | UIControlStateHighlighted, "N", false},
                                           FallbackCase{UIControlStateSelected | UIControlStateDisabled, "N", false},
                                           FallbackCase{UIControlStateApplication, "N", false},
                                           FallbackCase{UIControlStateReserved, "N", false}));

// With nothing set for Normal, a state without its own value gets the button's defaults: a white
// title colour and no title. Setting Selected must not create a Normal entry.
TEST_F(ButtonTest, WithoutANormalValueStatesFallBackToTheDefault) {
  auto button = makeButton();
  button->setTitleColor(UIColor::redColor(), UIControlStateSelected);
  button->setTitle("S", UIControlStateSelected);
  EXPECT_TRUE(UIColorEqual(button->titleColorForState(UIControlStateHighlighted), UIColor::whiteColor()));
  EXPECT_FALSE(button->titleForState(UIControlStateHighlighted));
  EXPECT_FALSE(button->hasOwnTitleColorForState(UIControlStateNormal));
}

// A combined mask can be given its own value, and only a lookup for that whole mask finds it;
// Selected alone still falls back to Normal.
TEST_F(ButtonTest, ACombinedStateMayHoldItsOwnValue) {
  auto button = makeButton();
  button->setTitle("N", UIControlStateNormal);
  button->setTitle("SH", UIControlStateSelected | UIControlStateHighlighted);
  EXPECT_EQ(button->titleForState(UIControlStateSelected | UIControlStateHighlighted), "SH");
  EXPECT_EQ(button->titleForState(UIControlStateSelected), "N");

  // Passing std::nullopt clears the combined state's entry, so it falls back to Normal again.
  button->setTitle(std::nullopt, UIControlStateSelected | UIControlStateHighlighted);
  EXPECT_FALSE(button->hasOwnTitleForState(UIControlStateSelected | UIControlStateHighlighted));
  EXPECT_EQ(button->titleForState(UIControlStateSelected | UIControlStateHighlighted), "N");
}

// Values set for an inactive state change nothing visible; setSelected and setHighlighted must
// push the new state's values into the title label and image view.
TEST_F(ButtonTest, CurrentValuesAndTheSubviewsFollowTheControlState) {
  auto button = makeButton();
  auto normal = solidImage({10, 10}, 1, 0, 0), selected = solidImage({12, 12}, 0, 0, 1);
  button->setTitle("N", UIControlStateNormal);
  button->setTitle("S", UIControlStateSelected);
  button->setTitleColor(UIColor::redColor(), UIControlStateSelected);
  button->setTitleShadowColor(UIColor::blackColor(), UIControlStateNormal);
  button->setImage(normal, UIControlStateNormal);
  button->setImage(selected, UIControlStateSelected);
  button->setBackgroundImage(selected, UIControlStateSelected);

  EXPECT_EQ(button->currentTitle(), "N");
  // Only Selected has a background image, and Normal has none to fall back on, so the current
  // background image is null.
  EXPECT_EQ(button->currentBackgroundImage(), nullptr);
  EXPECT_EQ(button->titleLabel()->text(), "N");
  EXPECT_EQ(button->imageView()->image(), normal);

  button->setSelected(true);
  EXPECT_EQ(button->currentTitle(), "S");
  EXPECT_TRUE(UIColorEqual(button->currentTitleColor(), UIColor::redColor()));
  // The shadow colour is set only for Normal, so the selected button shows it by fallback.
  EXPECT_TRUE(UIColorEqual(button->currentTitleShadowColor(), UIColor::blackColor()));
  EXPECT_EQ(button->currentImage(), selected);
  EXPECT_EQ(button->currentBackgroundImage(), selected);
  EXPECT_EQ(button->titleLabel()->text(), "S");
  EXPECT_TRUE(UIColorEqual(button->titleLabel()->textColor(), UIColor::redColor()));
  EXPECT_TRUE(UIColorEqual(button->titleLabel()->shadowColor(), UIColor::blackColor()));
  EXPECT_EQ(button->imageView()->image(), selected);

  // The state is now Selected|Highlighted, which has no values of its own, so the title and image
  // return to Normal's rather than Selected's.
  button->setHighlighted(true);
  EXPECT_EQ(button->currentTitle(), "N") << "Selected|Highlighted falls back to Normal";
  EXPECT_EQ(button->titleLabel()->text(), "N");
  EXPECT_EQ(button->imageView()->image(), normal);
}

// Layout

struct LayoutCase {
  // name labels the instantiated test; content, image and title are edge insets in top, left,
  // bottom, right order.
  const char* name;
  UIControlContentHorizontalAlignment horizontal;
  UIControlContentVerticalAlignment vertical;
  // In LeftAndTop the image sits at its own insets (4, 3) and the title follows it at 30 + 6 = 36.
  // In RightAndBottom the 70-point group starts at 130, and each item moves left by its own right
  // inset: the image to 126 and the title to 160 - 6 = 154. The vertical bottom insets give 60 - 3
  // - 30 = 27 and 60 - 5 - 20 = 35.
  UIEdgeInsets content, image, title;
  // Expected origins; the title is 40 x 20 (see the test), the image 30 x 30.
  CGPoint imageOrigin, titleOrigin;
};

class ButtonLayoutTest : public ButtonTest, public ::testing::WithParamInterface<LayoutCase> {};

// A 200 x 60 button; the title's own size is measured, then the expectations
// are written for a 40 x 20 title by moving the title's expected origin.
TEST_P(ButtonLayoutTest, ImageThenTitlePlacedByAlignmentsAndInsets) {
  // The title is measured with the label's font, so the test holds for any font metrics: the
  // table's origins assume a 40 x 20 title and are shifted by the measured difference.
  const LayoutCase& c = GetParam();
  auto button = makeButton();
  button->setTitle("Title", UIControlStateNormal);
  button->setImage(solidImage({30, 30}, 1, 0, 0), UIControlStateNormal);
  button->setContentHorizontalAlignment(c.horizontal);
  button->setContentVerticalAlignment(c.vertical);
  button->setContentEdgeInsets(c.content);
  button->setImageEdgeInsets(c.image);
  button->setTitleEdgeInsets(c.title);
  button->layoutIfNeeded();

  CGSize title = NSString::sizeWithFont("Title", button->titleLabel()->font());
  // Where a 40 x 20 title's placement moves when the title has another size.
  CGFloat dx = 0, dy = 0;
  // A title w points wide makes the image-plus-title group w - 40 wider than the table assumes.
  // Centring moves the group's left edge by half that difference, right alignment by all of it,
  // and left alignment not at all; with w = 36, centring gives dx = 2.
  switch (c.horizontal) {
    case UIControlContentHorizontalAlignment::Center:
      dx = -(title.width - 40) / 2;
      break;
    case UIControlContentHorizontalAlignment::Right:
      dx = -(title.width - 40);
      break;
    default:
      break;
  }
  // Vertically the title is aligned on its own, so only the title's y shifts: by half the height
  // difference when centred, by all of it at the bottom. The image's expected y is never adjusted.
  switch (c.vertical) {
    case UIControlContentVerticalAlignment::Center:
      dy = -(title.height - 20) / 2;
      break;
    case UIControlContentVerticalAlignment::Bottom:
      dy = -(title.height - 20);
      break;
    default:
      break;
  }
  // The image moves with the title only where they are placed as a group.
  CGFloat imageDx = c.horizontal == UIControlContentHorizontalAlignment::Left ? 0 : dx;
  // The image keeps its 30 x 30 size; only its x follows the group.
  EXPECT_EQ(button->imageView()->frame(), CGRectMake(c.imageOrigin.x + imageDx, c.imageOrigin.y, 30, 30));
  EXPECT_EQ(button->titleLabel()->frame().origin, CGPointMake(c.titleOrigin.x + dx, c.titleOrigin.y + dy));
  // The label is sized to the measured title, since 200 points leave room for it.
  EXPECT_EQ(button->titleLabel()->frame().size, title);
}

// Worked numbers for a 40 x 20 title: Centred puts the 70-point group at (200 - 70) / 2 = 65, so
// the title starts at 95, with image y (60 - 30) / 2 = 15 and title y 20. CentredWithInsets shifts
// each item by (left - right) / 2 and (top - bottom) / 2: the image by 20 and -10, the title by
// -15 and 15. Content insets {10, 20, 0, 0} leave a 180 x 50 area at (20, 10), so the group starts
// at 20 + 55 = 75 and the image's y is 10 + 10 = 20.
INSTANTIATE_TEST_SUITE_P(Alignments, ButtonLayoutTest,
                         ::testing::Values(
                             // Group of 70 centred in 200: x 65; image at y 15, title at y 20.
                             LayoutCase{"Centred",
                                        UIControlContentHorizontalAlignment::Center,
                                        UIControlContentVerticalAlignment::Center,
                                        {},
                                        {},
                                        {},
                                        {65, 15},
                                        {95, 20}},
                             // Centred items move by half the difference of their insets.
                             LayoutCase{"CentredWithInsets",
                                        UIControlContentHorizontalAlignment::Center,
                                        UIControlContentVerticalAlignment::Center,
                                        {},
                                        {-20, 0, 0, -40},
                                        {30, -30, 0, 0},
                                        {85, 5},
                                        {80, 35}},
                             LayoutCase{"CentredInTheContentInsets",
                                        UIControlContentHorizontalAlignment::Center,
                                        UIControlContentVerticalAlignment::Center,
                                        {10, 20, 0, 0},
                                        {},
                                        {},
                                        {75, 20},
                                        {105, 25}},
                             LayoutCase{"LeftAndTop",
                                        UIControlContentHorizontalAlignment::Left,
                                        UIControlContentVerticalAlignment::Top,
                                        {},
                                        {3, 4, 0, 0},
                                        {5, 6, 0, 0},
                                        {4, 3},
                                        {36, 5}},
                             LayoutCase{"RightAndBottom",
                                        UIControlContentHorizontalAlignment::Right,
                                        UIControlContentVerticalAlignment::Bottom,
                                        {},
                                        {0, 0, 3, 4},
                                        {0, 0, 5, 6},
                                        {126, 27},
                                        {154, 35}}),
                         [](const auto& instance) { return std::string(instance.param.name); });

// The insets below stack the image above the title in an 80 x 60 button, with the title w points
// wide.
TEST_F(ButtonTest, ImageAboveTitleInsetsPutBothWhereTheyAskToBe) {
  // 60 points high, a 30 x 30 image, padding 4 between image and title, image top at 5.
  auto button = makeButton(CGRectMake(0, 0, 80, 60));
  button->setTitle("Title", UIControlStateNormal);
  button->setImage(solidImage({30, 30}, 1, 0, 0), UIControlStateNormal);
  CGSize title = NSString::sizeWithFont("Title", button->titleLabel()->font());
  // A top inset of 2 * (5 - 15) = -20 moves the centred image by half of that, from y 15 to 5. A
  // right inset of -w moves it right by w / 2, from (80 - 30 - w) / 2 to 25.
  button->setImageEdgeInsets(UIEdgeInsetsMake(2 * (5 - (60 - 30) / 2.0), 0, 0, -title.width));
  // A left inset of -30 moves the title back by 15, centring it at (80 - w) / 2. Its top inset is
  // twice the distance from its centred y to 5 + 30 + 4 = 39.
  button->setTitleEdgeInsets(UIEdgeInsetsMake(2 * (4 + 30 + 5 - (60 - title.height) / 2), -30, 0, 0));
  button->layoutIfNeeded();

  EXPECT_EQ(button->imageView()->frame(), CGRectMake(25, 5, 30, 30));
  EXPECT_EQ(button->titleLabel()->frame(), CGRectMake((80 - title.width) / 2, 39, title.width, title.height));
}

// In a 60 x 30 button, a 20-point image leaves 40 points, so the long title's label is cut to 40
// and the group, filling the width, starts at x 0.
TEST_F(ButtonTest, ATitleTooWideForTheRoomBesideTheImageIsCut) {
  auto button = makeButton(CGRectMake(0, 0, 60, 30));
  button->setImage(solidImage({20, 20}, 1, 0, 0), UIControlStateNormal);
  button->setTitle("A title far too long for this button", UIControlStateNormal);
  button->layoutIfNeeded();
  EXPECT_EQ(button->titleLabel()->frame().size.width, 40);
  EXPECT_EQ(button->imageView()->frame().origin.x, 0);
}

TEST_F(ButtonTest, ANewTitleIsLaidOutAgain) {
  auto button = makeButton();
  button->setTitle("A", UIControlStateNormal);
  button->layoutIfNeeded();
  CGRect before = button->titleLabel()->frame();
  button->setTitle("A much longer title", UIControlStateNormal);
  // Setting a title must mark the button as needing layout, or the label would keep its old frame.
  EXPECT_TRUE(button->needsLayout());
  button->layoutIfNeeded();
  EXPECT_GT(button->titleLabel()->frame().size.width, before.size.width);
  // The longer centred title is wider, so its label starts further left.
  EXPECT_LT(button->titleLabel()->frame().origin.x, before.origin.x);
}

// Drawing

TEST_F(ButtonTest, TheBackgroundFillsTheBoundsAndDarkensWhileHeldUnlessTheStateHasItsOwn) {
  // A 4 x 4 green background must be stretched over all of the 40 x 20 bounds.
  auto button = makeButton(CGRectMake(0, 0, 40, 20));
  button->setBackgroundImage(solidImage({4, 4}, 0, 1, 0), UIControlStateNormal);
  EXPECT_EQ(greenAt(*button, 39, 19), 255) << "stretched to the far corner";

  // Held with only Normal's background, the drawing is darkened, so green falls to somewhere
  // between 100 and 200.
  button->setHighlighted(true);
  int held = greenAt(*button, 20, 10);
  EXPECT_LT(held, 200);
  EXPECT_GT(held, 100);

  // A Highlighted background of its own is drawn without darkening.
  button->setBackgroundImage(solidImage({4, 4}, 0, 1, 0), UIControlStateHighlighted);
  EXPECT_EQ(greenAt(*button, 20, 10), 255);
  // With darkening turned off, Normal's background, used by fallback, is no longer darkened
  // either.
  button->setAdjustsImageWhenHighlighted(false);
  button->setBackgroundImage(nullptr, UIControlStateHighlighted);
  EXPECT_EQ(greenAt(*button, 20, 10), 255);
}

// The image view is darkened only while the button is held and showing Normal's image by fallback;
// an image of Highlighted's own is shown undarkened.
TEST_F(ButtonTest, TheImageViewDarkensWhileHeldWhenTheImageFallsBack) {
  auto button = makeButton();
  button->setImage(solidImage({10, 10}, 0, 1, 0), UIControlStateNormal);
  button->setHighlighted(true);
  EXPECT_TRUE(button->imageView()->isDarkened());
  button->setHighlighted(false);
  EXPECT_FALSE(button->imageView()->isDarkened());
  button->setImage(solidImage({10, 10}, 0, 1, 0), UIControlStateHighlighted);
  button->setHighlighted(true);
  EXPECT_FALSE(button->imageView()->isDarkened());
}

}  // namespace
