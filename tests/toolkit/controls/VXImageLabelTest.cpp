/*
 * Checks how VXImageLabel places its image view and text label. Controls come from makeImageLabel
 * and makeFilled, and part frames are compared with positions worked out from the one-line text
 * size that NSString::sizeWithFont reports. Two parameterized suites cover each side-by-side
 * position with each alignment, and which property changes make the control lay out again. Other
 * tests cover stacking, clamping, automatic image size, replacing or dropping parts, the quick
 * set-up calls and releasing the control. The last test draws five controls in a window and
 * compares the result with a stored picture.
 */
#include "toolkit/controls/VXImageLabel.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSException.h"
#include "platform/uikit/rendering/ViewRenderer.h"
#include "platform/uikit/text/NSMutableAttributedString.h"
#include "platform/uikit/text/NSStringDrawing.h"
#include "platform/uikit/text/UIFont.h"
#include "platform/uikit/views/UIView.h"
#include "platform/uikit/views/UIWindow.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/SolidImage.h"
#include "toolkit/quick-setup/VXColor.h"

namespace {

// kWidth is the default control width that every expected x and width below is computed from;
// kPadding is the gap set between image and text.
constexpr CGFloat kWidth = 200;
constexpr CGFloat kPadding = 6;
// kFarAway is a frame no layout here produces, so a part moved to it shows whether a later change
// placed it again.
const CGRect kFarAway = CGRectMake(500, 500, 1, 1);

std::shared_ptr<VXImageLabel> makeImageLabel(CGFloat width = kWidth) {
  // Part frames are in the control's own coordinates, so the origin (10, 10) never enters them;
  // the height 40 is above every image height used in the side-by-side tests.
  return make<VXImageLabel>(&VXImageLabel::initWithFrame, CGRectMake(10, 10, width, 40));
}

// An image label with a 14-point text, an image of `imageSize` and the padding.
std::shared_ptr<VXImageLabel> makeFilled(CGSize imageSize, const std::string& text = "搜索 Search",
                                         CGFloat width = kWidth) {
  auto control = makeImageLabel(width);
  // Font, text, image and padding setters each lay out (see the Triggers suite), so the frames are
  // final once the helper returns.
  control->textLabel()->setFont(UIFont::systemFontOfSize(14));
  control->textLabel()->setText(text);
  control->imageView()->setImage(solidImage(imageSize, 0, 0, 1));
  control->setPadding(kPadding);
  return control;
}

// The text on one line, as the stand-in measures it.
CGSize oneLine(const std::shared_ptr<UILabel>& label) { return NSString::sizeWithFont(label->text(), label->font()); }

// Casts any int, including values outside the four named positions, so tests can hand the setter
// an out-of-range position.
ImagePosition positionOf(int value) { return static_cast<ImagePosition>(value); }

class VXImageLabelTest : public PlatformTest {};

// A new control holds the text label at index 0 and the image view at index 1, both with zero
// frames and clear backgrounds; the image goes left, padding is zero and automatic image size is
// on.
TEST_F(VXImageLabelTest, StartsWithClearZeroPartsTheImageAboveTheLabel) {
  auto control = makeImageLabel();
  ASSERT_EQ(control->subviews().size(), 2u);
  EXPECT_EQ(control->subviews()[0], control->textLabel());
  EXPECT_EQ(control->subviews()[1], control->imageView());
  for (const auto& part : control->subviews()) {
    EXPECT_EQ(part->frame(), CGRectZero);
    EXPECT_TRUE(UIColorEqual(part->backgroundColor(), UIColor::clearColor()));
  }
  EXPECT_EQ(control->imagePostion(), ImagePosition::Left);
  EXPECT_EQ(control->padding(), 0);
  EXPECT_TRUE(control->isAutoImageSize());
}

// Beside each other, image, padding and text form one group that the label's
// alignment puts at the left edge, in the middle or flush right; `lead` is
// the share of the free room before the group.
struct BesideCase {
  const char* name;
  ImagePosition position;
  NSTextAlignment alignment;
  // lead 0 puts the group at the left edge, 0.5 centres it and 1 pushes it flush right; Justified
  // and Natural use 0, as Left does.
  CGFloat lead;
};

class BesideLayouts : public VXImageLabelTest, public ::testing::WithParamInterface<BesideCase> {};

TEST_P(BesideLayouts, PlaceTheGroupByTheLabelsAlignment) {
  const BesideCase& c = GetParam();
  auto control = makeFilled({30, 20});
  control->textLabel()->setTextAlignment(c.alignment);
  control->setImagePostion(c.position);

  CGSize text = oneLine(control->textLabel());
  // Worked example: if the text measured 80 wide, freeRoom = 200 - 30 - 6 - 80 = 84 and centred
  // start = 42, so with the image left imageX = 42 and labelX = 42 + 36 = 78, and with the image
  // right labelX = 42 and imageX = 42 + 80 + 6 = 128.
  CGFloat freeRoom = kWidth - 30 - kPadding - text.width;
  ASSERT_GT(freeRoom, 0);
  CGFloat start = c.lead * freeRoom;
  bool imageFirst = c.position == ImagePosition::Left;
  CGFloat imageX = imageFirst ? start : start + text.width + kPadding;
  CGFloat labelX = imageFirst ? start + 30 + kPadding : start;
  // The text (17 points high at 14) is shorter than the image: centred on it.
  ASSERT_LT(text.height, 20);
  // The image is the taller part, so it sits at y 0 and the label is moved down by half the height
  // difference.
  EXPECT_EQ(control->imageView()->frame(), CGRectMake(imageX, 0, 30, 20));
  EXPECT_EQ(control->textLabel()->frame(), CGRectMake(labelX, (20 - text.height) / 2, text.width, text.height));
}

// Each test's name comes from the case's name field, so a failure reports the position and
// alignment.
INSTANTIATE_TEST_SUITE_P(
    PositionsAndAlignments, BesideLayouts,
    ::testing::Values(BesideCase{"ImageLeftTextLeft", ImagePosition::Left, NSTextAlignment::Left, 0},
                      BesideCase{"ImageLeftTextCentred", ImagePosition::Left, NSTextAlignment::Center, 0.5},
                      BesideCase{"ImageLeftTextRight", ImagePosition::Left, NSTextAlignment::Right, 1},
                      BesideCase{"ImageLeftTextJustified", ImagePosition::Left, NSTextAlignment::Justified, 0},
                      BesideCase{"ImageLeftTextNatural", ImagePosition::Left, NSTextAlignment::Natural, 0},
                      BesideCase{"ImageRightTextLeft", ImagePosition::Right, NSTextAlignment::Left, 0},
                      BesideCase{"ImageRightTextCentred", ImagePosition::Right, NSTextAlignment::Center, 0.5},
                      BesideCase{"ImageRightTextRight", ImagePosition::Right, NSTextAlignment::Right, 1},
                      BesideCase{"ImageRightTextJustified", ImagePosition::Right, NSTextAlignment::Justified, 0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(VXImageLabelTest, TheShorterPartIsCentredOnTheTallerOne) {
  // With a 40-high image the text is the shorter part and moves down; with a 6-high image the
  // image moves down. At a 17-point text height that gives a text y of 11.5 and an image y of 5.5.
  for (CGFloat imageHeight : {40.0, 6.0}) {
    SCOPED_TRACE(imageHeight);
    auto control = makeFilled({30, imageHeight});
    CGFloat textHeight = oneLine(control->textLabel()).height;
    bool textTaller = textHeight > imageHeight;
    CGFloat offset = std::abs(textHeight - imageHeight) / 2;
    EXPECT_EQ(control->imageView()->frame().origin.y, textTaller ? offset : 0);
    EXPECT_EQ(control->textLabel()->frame().origin.y, textTaller ? 0 : offset);
  }
}

// The text alone is wider than the whole control, so the label is squeezed into the room right of
// the image and its tail truncated.
TEST_F(VXImageLabelTest, TextWiderThanTheRoomGetsWhatTheImageLeavesAndIsCutByItsLabel) {
  auto control = makeFilled({30, 20}, "一段很长很长的文字 that does not fit beside the image at all");
  ASSERT_GT(oneLine(control->textLabel()).width, kWidth);
  for (NSTextAlignment alignment : {NSTextAlignment::Left, NSTextAlignment::Right}) {
    control->textLabel()->setTextAlignment(alignment);
    // Setting the alignment alone does not lay out (see the Alignment trigger case), so the same
    // text is set again to make the control place the label; both alignments give the same frame
    // because no free room is left to share.
    control->textLabel()->setText(control->textLabel()->text());
    EXPECT_EQ(control->textLabel()->frame().origin.x, 30 + kPadding);
    EXPECT_EQ(control->textLabel()->frame().size.width, kWidth - 30 - kPadding);
    EXPECT_EQ(control->textLabel()->lineBreakMode(), NSLineBreakMode::ByTruncatingTail);
  }
}

// In a 20-wide control the 30-wide image plus 6 padding already overflow; the label width stays at
// 0 rather than 20 - 36 = -16, and the label still starts after image and padding at x 36.
TEST_F(VXImageLabelTest, NoRoomBesideTheImageGivesAZeroWideLabel) {
  auto control = makeFilled({30, 20}, "文字", 20);
  EXPECT_EQ(control->textLabel()->frame().size.width, 0);
  EXPECT_EQ(control->textLabel()->frame().origin.x, 30 + kPadding);
}

// Without an image the image part's size is zero, yet the padding is still applied, so the text
// starts at x 6, not 0.
TEST_F(VXImageLabelTest, WithoutAnImageTheImagePartIsEmptyAndTheTextStartsAtThePadding) {
  auto control = makeImageLabel();
  control->textLabel()->setText("文字");
  control->setPadding(kPadding);
  EXPECT_EQ(control->imageView()->frame().size, CGSizeZero);
  EXPECT_EQ(control->textLabel()->frame().origin.x, kPadding);
}

// The frame is set first and turning automatic size off then lays out: the image view keeps the 12
// x 50 it was given instead of the 30 x 20 image's size, and the text starts at 12 + 6 = 18.
TEST_F(VXImageLabelTest, WithoutAutomaticSizeTheImagePartKeepsItsBoundsSize) {
  auto control = makeFilled({30, 20});
  control->imageView()->setFrame(CGRectMake(0, 0, 12, 50));
  control->setIsAutoImageSize(false);
  EXPECT_EQ(control->imageView()->frame(), CGRectMake(0, 0, 12, 50));
  EXPECT_EQ(control->textLabel()->frame().origin.x, 12 + kPadding);
}

// A word-wrapping label beside the image takes the height of its text wrapped
// at its own width; stacked, it keeps one line.
TEST_F(VXImageLabelTest, AWrappingLabelBesideTheImageIsAsHighAsItsTextWrappedAtItsWidth) {
  auto control = makeFilled({30, 20});
  auto label = control->textLabel();
  label->setLineBreakMode(NSLineBreakMode::ByWordWrapping);
  label->setNumberOfLines(0);
  // One line wider than the room beside the image, narrower than the control.
  std::string text = "a";
  while (NSString::sizeWithFont(text, label->font()).width < kWidth - 20) text += " a";
  // The loop stops at the first width of at least 180, above the 164 points beside the image; this
  // check keeps it below 200 so it fits on one line at the control's width.
  ASSERT_LT(NSString::sizeWithFont(text, label->font()).width, kWidth);
  label->setText(text);

  // 200 - 30 - 6 = 164 is the label's width beside the image; wrapping at that width must take
  // more height than wrapping at the full 200.
  CGFloat labelWidth = kWidth - 30 - kPadding;
  CGSize wrapped = NSString::sizeWithFont(text, label->font(), {labelWidth, 999}, NSLineBreakMode::ByWordWrapping);
  CGSize atControlWidth = NSString::sizeWithFont(text, label->font(), {kWidth, 999}, NSLineBreakMode::ByWordWrapping);
  ASSERT_GT(wrapped.height, atControlWidth.height);
  EXPECT_EQ(label->frame().size, CGSizeMake(labelWidth, wrapped.height));

  // Stacked, the label spans the full 200 and returns to one line's height even though it is still
  // set to wrap.
  for (ImagePosition stacked : {ImagePosition::Top, ImagePosition::Bottom}) {
    control->setImagePostion(stacked);
    EXPECT_EQ(label->frame().size, CGSizeMake(kWidth, oneLine(label).height));
  }
}

TEST_F(VXImageLabelTest, StackedTheImageIsCentredAndTheLabelSpansTheWidth) {
  auto control = makeFilled({30, 20});
  auto label = control->textLabel();
  CGFloat textHeight = oneLine(label).height;
  // The line box's extra height above the glyphs comes off the gap above the text.
  CGFloat lineExtra = textHeight - label->font()->pointSize();
  ASSERT_GT(lineExtra, 0);

  control->setImagePostion(ImagePosition::Top);
  // The image is centred across the width at x = (200 - 30) / 2 = 85 and starts at y 0 on top; the
  // label follows at 20 + 6 less the line's extra height.
  EXPECT_EQ(control->imageView()->frame(), CGRectMake(85, 0, 30, 20));
  EXPECT_EQ(label->frame(), CGRectMake(0, 20 + kPadding - lineExtra, kWidth, textHeight));

  control->setImagePostion(ImagePosition::Bottom);
  // With the image below, the label starts at y 0 and the image follows at the full line height
  // plus 6, with no line extra taken off.
  EXPECT_EQ(label->frame(), CGRectMake(0, 0, kWidth, textHeight));
  EXPECT_EQ(control->imageView()->frame(), CGRectMake(85, textHeight + kPadding, 30, 20));
}

TEST_F(VXImageLabelTest, APositionOutsideTheFourLeavesThePartsWhereTheyAre) {
  // 4, -1 and 99 are none of the four positions.
  for (int value : {4, -1, 99}) {
    SCOPED_TRACE(value);
    auto control = makeImageLabel();
    control->setImagePostion(positionOf(value));
    control->textLabel()->setText("文字");
    control->imageView()->setImage(solidImage({30, 20}, 0, 0, 1));
    // Set first, the bad position leaves both parts at zero frames even after text and image
    // arrive.
    EXPECT_EQ(control->textLabel()->frame(), CGRectZero);
    EXPECT_EQ(control->imageView()->frame(), CGRectZero);

    // Left places the parts once. Switching back to the bad value and changing the text must then
    // leave both frames as Left put them: the 30 x 20 image at 0, 0, because it is taller than the
    // text and the group starts at the left edge with zero padding.
    control->setImagePostion(ImagePosition::Left);
    CGRect placed = control->textLabel()->frame();
    control->setImagePostion(positionOf(value));
    control->textLabel()->setText("别的文字");
    EXPECT_EQ(control->imageView()->frame(), CGRectMake(0, 0, 30, 20));
    EXPECT_EQ(control->textLabel()->frame(), placed);
  }
}

// Each change that lays out brings a part moved away back into place.
struct TriggerCase {
  const char* name;
  std::function<void(VXImageLabel&)> change;
  // laysOut tells whether the change should bring the label back from kFarAway.
  bool laysOut;
};

class Triggers : public VXImageLabelTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(Triggers, LayOutOnlyOnTheirOwnChanges) {
  auto control = makeFilled({30, 20});
  CGRect placed = control->textLabel()->frame();
  // The label is moved away by hand after layout, so only a change that lays out again returns it.
  control->textLabel()->setFrame(kFarAway);
  GetParam().change(*control);
  EXPECT_EQ(control->textLabel()->frame() != kFarAway, GetParam().laysOut);
  if (GetParam().laysOut) {
    // A change that lays out puts the label back at the x makeFilled's layout gave it.
    EXPECT_EQ(control->textLabel()->frame().origin.x, placed.origin.x);
  }
}

// Most laying-out changes set a value equal to the current one (same text, font, image, frame,
// padding, automatic size or position), so they pass only if the control lays out on each such
// call, changed or not. Bounds, centre, text colour and alignment changes leave the label where it
// was moved.
INSTANTIATE_TEST_SUITE_P(
    Changes, Triggers,
    ::testing::Values(
        TriggerCase{"Text", [](VXImageLabel& c) { c.textLabel()->setText("搜索 Search"); }, true},
        TriggerCase{"AttributedText",
                    [](VXImageLabel& c) {
                      auto text = make<NSMutableAttributedString, const std::string&>(
                          &NSMutableAttributedString::initWithString, "搜索 Search");
                      c.textLabel()->setAttributedText(text);
                    },
                    true},
        TriggerCase{"Font", [](VXImageLabel& c) { c.textLabel()->setFont(UIFont::systemFontOfSize(14)); }, true},
        TriggerCase{"Image", [](VXImageLabel& c) { c.imageView()->setImage(c.imageView()->image()); }, true},
        TriggerCase{"Frame", [](VXImageLabel& c) { c.setFrame(c.frame()); }, true},
        TriggerCase{"Padding", [](VXImageLabel& c) { c.setPadding(kPadding); }, true},
        TriggerCase{"AutoImageSize", [](VXImageLabel& c) { c.setIsAutoImageSize(true); }, true},
        TriggerCase{"Position", [](VXImageLabel& c) { c.setImagePostion(ImagePosition::Left); }, true},
        TriggerCase{"Bounds", [](VXImageLabel& c) { c.setBounds(CGRectMake(0, 0, 300, 40)); }, false},
        TriggerCase{"Center",
                    [](VXImageLabel& c) {
                      c.setCenter({200, 200});
                    },
                    false},
        TriggerCase{"TextColour", [](VXImageLabel& c) { c.textLabel()->setTextColor(UIColor::redColor()); }, false},
        TriggerCase{"Alignment", [](VXImageLabel& c) { c.textLabel()->setTextAlignment(NSTextAlignment::Right); },
                    false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(VXImageLabelTest, ANewFrameWidthMovesRightAlignedPartsButANewBoundsWidthDoesNot) {
  auto control = makeFilled({30, 20});
  // Alignment alone does not lay out, so setPadding, which lays out even with an unchanged value,
  // applies the right alignment at width 200. The bounds change to 300 then leaves the label
  // ending at 200; only the frame change to 260 moves its right edge to 260.
  control->textLabel()->setTextAlignment(NSTextAlignment::Right);
  control->setPadding(kPadding);
  control->setBounds(CGRectMake(0, 0, 300, 40));
  EXPECT_EQ(CGRectGetMaxX(control->textLabel()->frame()), kWidth);
  control->setFrame(CGRectMake(10, 10, 260, 40));
  EXPECT_EQ(CGRectGetMaxX(control->textLabel()->frame()), 260);
}

TEST_F(VXImageLabelTest, QuickSetUpWithAnImageNameShowsItsAlignmentAtOnce) {
  auto control = makeImageLabel();
  control->textLabel()->setText("搜索 Search");
  // Alignment code 2 gives Right, as asserted below; the text is set before the call so the layout
  // the call triggers has text to place.
  control->quicklySetFontPoint(14, "313746", 2, "放大镜_.png", ImagePosition::Left, 6);

  auto label = control->textLabel();
  ASSERT_TRUE(control->imageView()->image());
  EXPECT_EQ(control->imageView()->image()->name(), "放大镜_.png");
  EXPECT_EQ(control->padding(), 6);
  EXPECT_TRUE(UIFontEqual(label->font(), UIFont::systemFontOfSize(14)));
  EXPECT_TRUE(UIColorEqual(label->textColor(), VXColor::colorWithHex("313746")));
  EXPECT_EQ(label->textAlignment(), NSTextAlignment::Right);
  EXPECT_EQ(label->lineBreakMode(), NSLineBreakMode::ByTruncatingTail);
  // Right aligned: image, padding and text end at the right edge.
  CGSize icon = control->imageView()->image()->size();
  EXPECT_EQ(CGRectGetMaxX(label->frame()), kWidth);
  // The image view ends 6 points before the label and takes its size from the named image.
  EXPECT_EQ(control->imageView()->frame(), CGRectMake(label->frame().origin.x - 6 - icon.width,
                                                      control->imageView()->frame().origin.y, icon.width, icon.height));
}

TEST_F(VXImageLabelTest, QuickSetUpWithAnImageSizeKeepsThatSizeForTheCallersImage) {
  auto control = makeImageLabel();
  control->textLabel()->setText("搜索 Search");
  // This overload takes an explicit image size and turns automatic size off. No image is set, yet
  // the image view gets 24 x 24 at once, centred at x = (200 - 24) / 2 = 88 above the text;
  // alignment code 1 gives Center.
  control->quicklySetFontPoint(14, "313746", 1, "http://example.invalid/icon.png", CGSizeMake(24, 24),
                               ImagePosition::Top, 4);
  EXPECT_FALSE(control->imageView()->image());
  EXPECT_FALSE(control->isAutoImageSize());
  EXPECT_EQ(control->imagePostion(), ImagePosition::Top);
  EXPECT_EQ(control->imageView()->frame(), CGRectMake((kWidth - 24) / 2, 0, 24, 24));
  EXPECT_EQ(control->textLabel()->textAlignment(), NSTextAlignment::Center);

  // An image of another size later keeps the part at 24 x 24.
  control->imageView()->setImage(solidImage({40, 10}, 1, 0, 0));
  EXPECT_EQ(control->imageView()->frame().size, CGSizeMake(24, 24));
}

TEST_F(VXImageLabelTest, QuickSetUpWithABadColourRaisesAfterTheFont) {
  auto control = makeImageLabel();
  // The colour string is rejected with NSException, but the font, applied before the colour, stays
  // on the label.
  EXPECT_THROW(control->quicklySetFontPoint(14, "31", 0, "放大镜_.png", ImagePosition::Left, 6), NSException);
  EXPECT_TRUE(UIFontEqual(control->textLabel()->font(), UIFont::systemFontOfSize(14)));
}

TEST_F(VXImageLabelTest, AReplacedLabelLeavesTheControlAndIsNoLongerObserved) {
  auto control = makeFilled({30, 20});
  auto old = control->textLabel();
  // Created at kFarAway, the new label must be placed by the control as soon as it is inserted.
  auto label = make<UILabel>(&UILabel::initWithFrame, kFarAway);
  label->setText("新的");
  control->setTextLabel(label);

  EXPECT_FALSE(old->superview());
  ASSERT_EQ(control->subviews().size(), 2u);
  EXPECT_EQ(control->subviews()[0], label);  // still below the image
  // The new label is laid out at once beside the 30-wide image, at x 36.
  EXPECT_EQ(label->frame().origin.x, 30 + kPadding);

  // With the new label moved away, a text change on the old label must not lay out; the same
  // change on the new label must.
  label->setFrame(kFarAway);
  old->setText("旧的");
  EXPECT_EQ(label->frame(), kFarAway);
  label->setText("新的文字");
  EXPECT_EQ(label->frame().origin.x, 30 + kPadding);

  // Dropped, the label leaves; the next use makes a fresh one below the image.
  control->setTextLabel(nullptr);
  EXPECT_FALSE(label->superview());
  // Reading textLabel after dropping it creates a new label, which must sit at index 0 below the
  // image view.
  auto fresh = control->textLabel();
  ASSERT_TRUE(fresh);
  EXPECT_NE(fresh, label);
  EXPECT_EQ(control->subviews(), (std::vector<std::shared_ptr<UIView>>{fresh, control->imageView()}));
}

TEST_F(VXImageLabelTest, AReplacedImageViewLeavesTheControlAndIsNoLongerObserved) {
  auto control = makeFilled({30, 20});
  auto old = control->imageView();
  auto imageView = make<UIImageView>(&UIImageView::initWithImage, solidImage({10, 10}, 1, 0, 0));
  // Layout now follows the new view's 10-wide image, putting the text at 10 + 6 = 16.
  control->setImageView(imageView);

  EXPECT_FALSE(old->superview());
  ASSERT_EQ(control->subviews().size(), 2u);
  EXPECT_EQ(control->subviews()[1], imageView);
  EXPECT_EQ(control->textLabel()->frame().origin.x, 10 + kPadding);

  // An image set on the removed view leaves the text in place; one set on the new view moves it to
  // 40 + 6 = 46.
  old->setImage(solidImage({50, 10}, 0, 1, 0));
  EXPECT_EQ(control->textLabel()->frame().origin.x, 10 + kPadding);
  imageView->setImage(solidImage({40, 10}, 0, 1, 0));
  EXPECT_EQ(control->textLabel()->frame().origin.x, 40 + kPadding);
}

TEST_F(VXImageLabelTest, AReleasedControlEndsItsObservationsAndItsPartsLiveOn) {
  auto control = makeFilled({30, 20});
  auto label = control->textLabel();
  auto imageView = control->imageView();
  // The weak pointer shows the control had no other owner once this one is reset; the label and
  // image view stay alive through the test's own pointers.
  std::weak_ptr<VXImageLabel> weak = control;
  control.reset();
  EXPECT_TRUE(weak.expired());
  // Text, font and image changes on the surviving parts must run with no control left to observe
  // them, and the label keeps its text.
  label->setText("还在");
  label->setFont(UIFont::systemFontOfSize(20));
  imageView->setImage(nullptr);
  EXPECT_EQ(label->text(), "还在");
}

// Image labels in the four positions, drawn at the screen's scale and compared
// with a reviewed picture.
using VXImageLabelRenderTest = PlatformTest;

TEST_F(VXImageLabelRenderTest, FourPositions) {
  // The 146-high window holds two 18-high rows at y 10 and 38, the two stacked 40-high controls
  // side by side at y 66, and the centred control at y 116.
  auto window = make<UIWindow>(&UIWindow::initWithFrame, CGRectMake(0, 0, 320, 146));
  window->setBackgroundColor(UIColor::whiteColor());
  window->makeKeyAndVisible();

  struct Row {
    ImagePosition position;
    // The quick set-up's integer alignment code: 0, 2 and 1 here, where 2 gives Right and 1 gives
    // Center, as the quick set-up tests check.
    int alignment;
    const char* text;
    CGRect frame;
  };
  const std::vector<Row> rows{
      {ImagePosition::Left, 0, "图片在左 Left", CGRectMake(10, 10, 300, 18)},
      {ImagePosition::Right, 2, "图片在右 Right", CGRectMake(10, 38, 300, 18)},
      {ImagePosition::Top, 1, "图片在上 Top", CGRectMake(10, 66, 145, 40)},
      {ImagePosition::Bottom, 1, "图片在下 Bottom", CGRectMake(165, 66, 145, 40)},
  };
  for (const Row& row : rows) {
    auto control = make<VXImageLabel>(&VXImageLabel::initWithFrame, row.frame);
    control->setBackgroundColor(VXColor::colorWithHex("e8f4fa"));
    control->textLabel()->setText(row.text);
    // Text is set before the quick set-up so the layout it triggers places the text beside or
    // below the image.
    control->quicklySetFontPoint(14, "313746", row.alignment, "放大镜_.png", row.position, 6);
    window->addSubview(control);
  }
  auto centred = make<VXImageLabel>(&VXImageLabel::initWithFrame, CGRectMake(10, 116, 300, 20));
  centred->setBackgroundColor(VXColor::colorWithHex("e8f4fa"));
  centred->textLabel()->setText("居中 Centred together");
  // With the image left and alignment code 1, image and text are drawn as one centred group.
  centred->quicklySetFontPoint(16, "6abfde", 1, "放大镜_.png", ImagePosition::Left, 8);
  window->addSubview(centred);

  // The whole window is rendered, so background colours and all part positions enter the compared
  // picture.
  auto actual = ViewRenderer::renderToSurface(window);
  ASSERT_TRUE(actual);
  EXPECT_TRUE(GoldenImage::matches(actual.get(), "image-label-positions"));
}

}  // namespace
