/*
 * Checks labels: their defaults, and how plain text, attributed text and the label's own font,
 * colour, alignment and line break mode combine into its attributed text. It also checks which key
 * each setter notifies, how sizes are measured and what is drawn. Helpers read one attribute at an
 * index, build a partly styled string and render a label to raw pixels. The change tests compare a
 * label that was drawn and measured before a change with a fresh label given the same change, so
 * anything kept from the earlier state shows up as a difference.
 */
#include "platform/uikit/views/UILabel.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/NSKeyValueObserving.h"
#include "platform/uikit/rendering/ViewRenderer.h"
#include "platform/uikit/text/NSMutableAttributedString.h"
#include "platform/uikit/text/NSMutableParagraphStyle.h"
#include "platform/uikit/text/NSStringDrawing.h"
#include "tests/support/DrawnPixels.h"
#include "tests/support/PixelProbe.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/TestNames.h"

namespace {

std::shared_ptr<UILabel> makeLabel(const CGRect& frame = CGRectMake(0, 0, 200, 40)) {
  return make<UILabel>(&UILabel::initWithFrame, frame);
}

std::shared_ptr<UIColor> colorAt(const UILabel& label, std::size_t index) {
  return NSAttributeValueAs<UIColor>(label.attributedText()->attributesAtIndex(index), NSForegroundColorAttributeName);
}

std::shared_ptr<UIFont> fontAt(const UILabel& label, std::size_t index) {
  return NSAttributeValueAs<UIFont>(label.attributedText()->attributesAtIndex(index), NSFontAttributeName);
}

std::shared_ptr<NSParagraphStyle> styleAt(const UILabel& label, std::size_t index) {
  return NSAttributeValueAs<NSParagraphStyle>(label.attributedText()->attributesAtIndex(index),
                                              NSParagraphStyleAttributeName);
}

// "abcdef": red over "ab", Times 20 over "ef", nothing over "cd".
std::shared_ptr<NSAttributedString> partlyStyled() {
  // Red covers indices 0 and 1 and the font covers 4 and 5, so indices 2 and 3 show what the label
  // fills in.
  auto text = make<NSMutableAttributedString, const std::string&>(&NSMutableAttributedString::initWithString, "abcdef");
  text->addAttribute(NSForegroundColorAttributeName, UIColor::redColor(), NSMakeRange(0, 2));
  text->addAttribute(NSFontAttributeName, UIFont::fontWithName("TimesNewRomanPSMT", 20), NSMakeRange(4, 2));
  return text;
}

bool isRed(const DrawnPixels::Pixel& pixel) {
  // Requiring alpha above 150 skips the faint edge pixels of glyphs; the channel limits ask for a
  // clearly red colour.
  return pixel.alpha > 150 && pixel.red > 150 && pixel.green < 80 && pixel.blue < 80;
}

bool isDark(const DrawnPixels::Pixel& pixel) {
  return pixel.alpha > 150 && pixel.red < 80 && pixel.green < 80 && pixel.blue < 80;
}

// The label as the screen draws it at scale 2, pixel by pixel.
std::vector<uint32_t> picture(const std::shared_ptr<UILabel>& label) {
  // A failed render gives an empty vector, so two failed renders would compare equal.
  auto surface = ViewRenderer::renderToSurface(label, 2);
  if (!surface) return {};
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  int stride = cairo_image_surface_get_stride(surface.get()), height = cairo_image_surface_get_height(surface.get());
  std::vector<uint32_t> pixels;
  for (int y = 0; y < height; ++y) {
    // Rows are stride bytes apart, which can exceed the width, so only width pixels are copied
    // from each row. The offset is computed as ptrdiff_t.
    const auto* row = reinterpret_cast<const uint32_t*>(data + std::ptrdiff_t{y} * stride);
    pixels.insert(pixels.end(), row, row + cairo_image_surface_get_width(surface.get()));
  }
  return pixels;
}

// Three wrapped lines, the last one short.
void showWrappedText(UILabel& label) {
  label.setFrame(CGRectMake(0, 0, 200, 60));
  label.setFont(UIFont::systemFontOfSize(14));
  // No line limit, so the text wraps within the 200-point width.
  label.setNumberOfLines(0);
  label.setText("Shared files on cloud drives 网盘分享的文件, found by keyword");
}

class LabelTest : public PlatformTest {};

TEST_F(LabelTest, StartsWithoutTextInBlackSystem17OnOneTruncatedLineWithoutInteraction) {
  auto label = makeLabel();
  EXPECT_FALSE(label->text());
  EXPECT_FALSE(label->attributedText());
  EXPECT_TRUE(UIFontEqual(label->font(), UIFont::systemFontOfSize(17)));
  EXPECT_TRUE(UIColorEqual(label->textColor(), UIColor::blackColor()));
  EXPECT_EQ(label->textAlignment(), NSTextAlignment::Left);
  EXPECT_EQ(label->lineBreakMode(), NSLineBreakMode::ByTruncatingTail);
  EXPECT_EQ(label->numberOfLines(), 1u);
  EXPECT_FALSE(label->backgroundColor());
  EXPECT_FALSE(label->isUserInteractionEnabled());
  EXPECT_EQ(NSClassFromString("UILabel")->alloc()->className(), "UILabel");
}

TEST_F(LabelTest, SettingTextRebuildsTheAttributedTextAndDropsEarlierColouring) {
  auto label = makeLabel();
  label->setTextAlignment(NSTextAlignment::Center);
  label->setAttributedText(partlyStyled());
  ASSERT_TRUE(UIColorEqual(colorAt(*label, 0), UIColor::redColor()));

  // Plain text replaces the whole attributed string, so the red over "ab" is gone.
  label->setText("reused");
  EXPECT_EQ(label->attributedText()->string(), "reused");
  NSRange run;
  label->attributedText()->attributesAtIndex(0, &run);
  EXPECT_EQ(run, NSMakeRange(0, 6)) << "one look over the whole text";
  EXPECT_TRUE(UIColorEqual(colorAt(*label, 0), UIColor::blackColor()));
  EXPECT_TRUE(UIFontEqual(fontAt(*label, 0), UIFont::systemFontOfSize(17)));
  // The paragraph style carries the centred alignment set earlier together with the default line
  // break mode.
  EXPECT_EQ(styleAt(*label, 0)->alignment(), NSTextAlignment::Center);
  EXPECT_EQ(styleAt(*label, 0)->lineBreakMode(), NSLineBreakMode::ByTruncatingTail);

  // Having no text clears the attributed text as well.
  label->setText(std::nullopt);
  EXPECT_FALSE(label->attributedText());
}

TEST_F(LabelTest, AttributedTextKeepsItsAttributesAndTakesTheLabelsWhereItHasNone) {
  auto label = makeLabel();
  label->setFont(UIFont::boldSystemFontOfSize(14));
  label->setTextColor(UIColor::blueColor());
  // The string is set after the label's font and colour, so those fill in only where the string
  // has no attribute of its own.
  label->setAttributedText(partlyStyled());

  EXPECT_EQ(label->text(), "abcdef");
  EXPECT_TRUE(UIColorEqual(colorAt(*label, 0), UIColor::redColor()));
  EXPECT_TRUE(UIFontEqual(fontAt(*label, 0), UIFont::boldSystemFontOfSize(14)));
  // Index 2 has no attributes in the string and gets the label's blue. Index 4 keeps Times 20 but
  // has no colour, so it also gets blue.
  EXPECT_TRUE(UIColorEqual(colorAt(*label, 2), UIColor::blueColor()));
  EXPECT_TRUE(UIFontEqual(fontAt(*label, 4), UIFont::fontWithName("TimesNewRomanPSMT", 20)));
  EXPECT_TRUE(UIColorEqual(colorAt(*label, 4), UIColor::blueColor()));
  EXPECT_TRUE(UIFontEqual(label->font(), UIFont::boldSystemFontOfSize(14))) << "the label's own font stays";
}

TEST_F(LabelTest, TheFirstParagraphStyleOfAttributedTextBecomesTheLabels) {
  auto label = makeLabel();
  auto style = alloc<NSMutableParagraphStyle>();
  style->setAlignment(NSTextAlignment::Right);
  style->setLineBreakMode(NSLineBreakMode::ByWordWrapping);
  auto text = make<NSAttributedString, const std::string&, const NSAttributes&>(
      &NSAttributedString::initWithString, "styled", {{NSParagraphStyleAttributeName, style}});
  // The label's alignment and line break mode are read back from the string's paragraph style.
  label->setAttributedText(text);
  EXPECT_EQ(label->textAlignment(), NSTextAlignment::Right);
  EXPECT_EQ(label->lineBreakMode(), NSLineBreakMode::ByWordWrapping);
}

struct ReapplyCase {
  const char* name;
  std::function<void(UILabel&)> change;
  std::function<void(const UILabel&, std::size_t index)> check;
};

class LabelReapplyTest : public LabelTest, public ::testing::WithParamInterface<ReapplyCase> {};

TEST_P(LabelReapplyTest, ANewLookCoversTheWholeText) {
  auto label = makeLabel();
  label->setAttributedText(partlyStyled());
  // Each change runs after the partly styled text is set and must reach all six characters.
  GetParam().change(*label);
  for (std::size_t index = 0; index < 6; ++index) GetParam().check(*label, index);
}

INSTANTIATE_TEST_SUITE_P(
    Values, LabelReapplyTest,
    ::testing::Values(ReapplyCase{"Font", [](UILabel& l) { l.setFont(UIFont::systemFontOfSize(30)); },
                                  [](const UILabel& l, std::size_t i) {
                                    EXPECT_TRUE(UIFontEqual(fontAt(l, i), UIFont::systemFontOfSize(30))) << i;
                                    if (i < 2) {
                                      // A new font replaces the font everywhere, but the red over
                                      // "ab" is kept.
                                      EXPECT_TRUE(UIColorEqual(colorAt(l, i), UIColor::redColor())) << "colour stays";
                                    }
                                  }},
                      ReapplyCase{"Colour", [](UILabel& l) { l.setTextColor(UIColor::blueColor()); },
                                  [](const UILabel& l, std::size_t i) {
                                    // A new colour replaces the red as well.
                                    EXPECT_TRUE(UIColorEqual(colorAt(l, i), UIColor::blueColor())) << i;
                                  }},
                      ReapplyCase{"Alignment", [](UILabel& l) { l.setTextAlignment(NSTextAlignment::Center); },
                                  [](const UILabel& l, std::size_t i) {
                                    EXPECT_EQ(styleAt(l, i)->alignment(), NSTextAlignment::Center) << i;
                                    // Setting only the alignment gives every character a style
                                    // that keeps the default tail truncation.
                                    EXPECT_EQ(styleAt(l, i)->lineBreakMode(), NSLineBreakMode::ByTruncatingTail) << i;
                                  }},
                      ReapplyCase{"LineBreak", [](UILabel& l) { l.setLineBreakMode(NSLineBreakMode::ByWordWrapping); },
                                  [](const UILabel& l, std::size_t i) {
                                    EXPECT_EQ(styleAt(l, i)->lineBreakMode(), NSLineBreakMode::ByWordWrapping) << i;
                                  }}),
    [](const auto& instance) { return std::string(instance.param.name); });

struct ObservedCase {
  const char* key;
  std::function<void(UILabel&)> change;
};

class LabelObservationTest : public LabelTest, public ::testing::WithParamInterface<ObservedCase> {};

TEST_P(LabelObservationTest, EachSetterTellsItsOwnKeyOnEveryCall) {
  auto label = makeLabel();
  std::map<std::string, int> calls;
  std::vector<NSKeyValueObservation> observations;
  for (const char* key : {"text", "attributedText", "font"}) {
    // One observer for each key, each counting under its own key. key points at a string literal,
    // which outlives the observers.
    observations.push_back(observe(label, key, [&calls, key] { ++calls[key]; }));
  }
  GetParam().change(*label);
  GetParam().change(*label);
  // Two identical calls notify twice, and no other key is notified: setText does not notify
  // attributedText, and setAttributedText does not notify text.
  EXPECT_EQ(calls, (std::map<std::string, int>{{GetParam().key, 2}}));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, LabelObservationTest,
    ::testing::Values(ObservedCase{"text", [](UILabel& l) { l.setText("same"); }},
                      ObservedCase{"attributedText", [](UILabel& l) { l.setAttributedText(partlyStyled()); }},
                      ObservedCase{"font", [](UILabel& l) { l.setFont(UIFont::systemFontOfSize(12)); }}),
    [](const auto& instance) { return std::string(instance.param.key); });

// Measuring

TEST_F(LabelTest, SizeToFitTakesTheSizeOfTheTextOnOneLine) {
  // The 30 x 5 frame is far too small for the text.
  auto label = makeLabel(CGRectMake(10, 20, 30, 5));
  label->setText("A line longer than the label");
  label->sizeToFit();
  EXPECT_EQ(label->frame().origin, CGPointMake(10, 20));
  // The new size is the text's one-line size however wide that is, and the origin stays where it
  // was.
  EXPECT_EQ(label->frame().size, NSString::sizeWithFont("A line longer than the label", label->font()));
}

TEST_F(LabelTest, SizeThatFitsWrapsWithinTheWidthUpToTheNumberOfLines) {
  auto label = makeLabel();
  std::string text = "Several words that cannot fit on one line of a hundred points";
  label->setText(text);
  CGSize oneLine = NSString::sizeWithFont(text, label->font());
  CGSize wrapped = NSString::sizeWithFont(text, label->font(), {100, 1e6}, NSLineBreakMode::ByWordWrapping);
  // The wrapped text must need more than two lines, or the two-line limit below would not cut it.
  ASSERT_GT(wrapped.height, 2 * oneLine.height);

  label->setNumberOfLines(0);
  EXPECT_EQ(label->sizeThatFits({100, 10}), wrapped) << "the height given does not limit it";
  label->setNumberOfLines(2);
  // With two lines the height is more than one line and less than all of them, and the width stays
  // within 100 points.
  CGSize two = label->sizeThatFits({100, 10});
  EXPECT_GT(two.height, oneLine.height);
  EXPECT_LT(two.height, wrapped.height);
  EXPECT_LE(two.width, 100);
  // Empty text measures as zero.
  label->setText("");
  EXPECT_EQ(label->sizeThatFits({100, 10}), CGSizeZero);
}

// What a label keeps between frames (its layout, its fitting sizes) never shows an earlier text or look.
struct ChangeCase {
  const char* what;
  std::function<void(UILabel&)> change;
};

std::ostream& operator<<(std::ostream& out, const ChangeCase& c) { return out << c.what; }

class LabelChangeTest : public LabelTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(LabelChangeTest, TheNextDrawingAndMeasurementShowTheChange) {
  auto label = makeLabel();
  showWrappedText(*label);
  // Drawing and measuring first fills whatever the label keeps from its old state.
  std::vector<uint32_t> before = picture(label);
  label->sizeThatFits({150, 0});
  GetParam().change(*label);

  // The reference is a fresh label given the same setup and change without ever being drawn or
  // measured.
  auto fresh = makeLabel();
  showWrappedText(*fresh);
  GetParam().change(*fresh);
  std::vector<uint32_t> after = picture(label);
  EXPECT_NE(after, before) << "the change does not show at all";
  EXPECT_EQ(after, picture(fresh));
  // Both are measured at a width of 150 with no height limit.
  EXPECT_EQ(label->sizeThatFits({150, 0}), fresh->sizeThatFits({150, 0}));
}

// The bounds change to 150 and the frame change to 170 both narrow the label from 200; the
// highlighted case sets the highlight colour before turning the highlight on.
INSTANTIATE_TEST_SUITE_P(
    Setters, LabelChangeTest,
    ::testing::Values(ChangeCase{"text", [](UILabel& label) { label.setText("另一段 other text"); }},
                      ChangeCase{"attributed text", [](UILabel& label) { label.setAttributedText(partlyStyled()); }},
                      ChangeCase{"font", [](UILabel& label) { label.setFont(UIFont::boldSystemFontOfSize(15)); }},
                      ChangeCase{"text colour", [](UILabel& label) { label.setTextColor(UIColor::redColor()); }},
                      ChangeCase{"alignment", [](UILabel& label) { label.setTextAlignment(NSTextAlignment::Right); }},
                      ChangeCase{"line break mode",
                                 [](UILabel& label) { label.setLineBreakMode(NSLineBreakMode::ByCharWrapping); }},
                      ChangeCase{"number of lines", [](UILabel& label) { label.setNumberOfLines(2); }},
                      ChangeCase{"bounds width", [](UILabel& label) { label.setBounds(CGRectMake(0, 0, 150, 60)); }},
                      ChangeCase{"frame width", [](UILabel& label) { label.setFrame(CGRectMake(0, 0, 170, 60)); }},
                      ChangeCase{"shadow colour", [](UILabel& label) { label.setShadowColor(UIColor::redColor()); }},
                      ChangeCase{"highlighted",
                                 [](UILabel& label) {
                                   label.setHighlightedTextColor(UIColor::blueColor());
                                   label.setHighlighted(true);
                                 }}),
    [](const auto& testCase) { return testNameOf(testCase.param.what); });

TEST_F(LabelTest, FittingSizesAreRightForEveryWidthAfterEveryChange) {
  // The widths rise, go back to 80 and 120, and end at 0, so repeated and shrinking widths are
  // measured after each change.
  const CGFloat widths[] = {80, 120, 200, 300, 400, 80, 120, 0};
  // The changes are applied in order to both labels and build on each other. The first does
  // nothing and sets the baseline, and the last goes back to one line.
  const std::function<void(UILabel&)> changes[] = {
      [](UILabel&) {},
      [](UILabel& label) { label.setText("第二段 a second and rather longer text to wrap"); },
      [](UILabel& label) { label.setNumberOfLines(2); },
      [](UILabel& label) { label.setFont(UIFont::systemFontOfSize(11)); },
      [](UILabel& label) { label.setNumberOfLines(1); },
  };
  auto label = makeLabel();
  showWrappedText(*label);
  auto fresh = makeLabel();
  showWrappedText(*fresh);
  for (std::size_t step = 0; step < std::size(changes); ++step) {
    changes[step](*label);
    changes[step](*fresh);
    for (CGFloat width : widths) {
      // A new label copied from the fresh label's attributed text, font and line count is measured
      // without anything kept from earlier widths.
      auto measured = makeLabel();
      measured->setAttributedText(fresh->attributedText());
      measured->setFont(fresh->font());
      measured->setNumberOfLines(fresh->numberOfLines());
      EXPECT_EQ(label->sizeThatFits({width, 0}), measured->sizeThatFits({width, 0}))
          << "change " << step << ", width " << width;
    }
  }
}

// Drawing

TEST_F(LabelTest, AColouredRangeIsDrawnInItsColour) {
  auto label = makeLabel(CGRectMake(0, 0, 240, 40));
  auto text = make<NSMutableAttributedString, const std::string&>(&NSMutableAttributedString::initWithString,
                                                                  "Hello red world");
  text->addAttribute(NSForegroundColorAttributeName, UIColor::redColor(), NSMakeRange(6, 3));
  label->setAttributedText(text);

  // The red run starts where "Hello " ends and stops where "Hello red" ends, both measured in the
  // label's font.
  CGFloat redStart = NSString::sizeWithFont("Hello ", label->font()).width;
  CGFloat redEnd = NSString::sizeWithFont("Hello red", label->font()).width;
  DrawnPixels pixels(*label);
  EXPECT_TRUE(pixels.any(CGRectMake(redStart, 0, redEnd - redStart, 40), isRed));
  // The strip ending one point short of the red start holds dark text but no red.
  EXPECT_FALSE(pixels.any(CGRectMake(0, 0, redStart - 1, 40), isRed));
  EXPECT_TRUE(pixels.any(CGRectMake(0, 0, redStart - 1, 40), isDark));
}

struct AlignmentCase {
  NSTextAlignment alignment;
};

class LabelAlignmentTest : public LabelTest, public ::testing::WithParamInterface<AlignmentCase> {};

TEST_P(LabelAlignmentTest, TextIsAlignedAndCentredVertically) {
  auto label = makeLabel(CGRectMake(0, 0, 200, 60));
  label->setText("Word");
  label->setTextAlignment(GetParam().alignment);
  CGFloat width = NSString::sizeWithFont("Word", label->font()).width;
  // The expected ink centre is half the text width from the left edge, the middle (100) of the 200
  // points, or half the width in from the right edge at 200.
  CGFloat expected = GetParam().alignment == NSTextAlignment::Center  ? 100
                     : GetParam().alignment == NSTextAlignment::Right ? 200 - width / 2
                                                                      : width / 2;
  CGRect ink = DrawnPixels(*label).inkBounds();
  EXPECT_NEAR(CGRectGetMidX(ink), expected, 3);
  // The 60-point height puts the vertical centre at 30.
  EXPECT_NEAR(CGRectGetMidY(ink), 30, 4);
}

INSTANTIATE_TEST_SUITE_P(Alignments, LabelAlignmentTest,
                         ::testing::Values(AlignmentCase{NSTextAlignment::Left}, AlignmentCase{NSTextAlignment::Center},
                                           AlignmentCase{NSTextAlignment::Right}));

TEST_F(LabelTest, WrappingShowsUpToTheNumberOfLinesAndTruncationStaysInside) {
  auto label = makeLabel(CGRectMake(0, 0, 100, 200));
  label->setText("Several words that cannot fit on one line of a hundred points");
  // By default this is one line truncated at the tail.
  CGFloat oneLine = DrawnPixels(*label).inkBounds().size.height;
  EXPECT_LE(CGRectGetMaxX(DrawnPixels(*label).inkBounds()), 100) << "the tail is cut, not drawn past the edge";

  label->setLineBreakMode(NSLineBreakMode::ByWordWrapping);
  label->setNumberOfLines(0);
  CGFloat all = DrawnPixels(*label).inkBounds().size.height;
  label->setNumberOfLines(2);
  CGFloat two = DrawnPixels(*label).inkBounds().size.height;
  // Each further step must add more than 10 points of ink height.
  EXPECT_GT(two, oneLine + 10);
  EXPECT_GT(all, two + 10);
}

// At the screen's scale the text is laid out again for the surface; a tail cut
// must still end in an ellipsis, whose dots sit low, not in a clipped glyph.
TEST_F(LabelTest, ATruncatedLineEndsInAnEllipsisAtScaleTwo) {
  auto label = makeLabel(CGRectMake(0, 0, 200, 30));
  label->setBackgroundColor(UIColor::whiteColor());
  label->setText("电影 肖申克的救赎 1080P 高清_免费高速下载|百度云 网盘-分享无限制");
  // Rendered at scale 2; the scans below work in the surface's pixels.
  auto surface = ViewRenderer::renderToSurface(label, 2);
  ASSERT_TRUE(surface);
  int width = cairo_image_surface_get_width(surface.get()), height = cairo_image_surface_get_height(surface.get());
  // On the white background, a pixel whose green is under 128 counts as text.
  auto dark = [&](int x, int y) { return pixelAt(surface.get(), x, y).green < 128; };
  int right = -1, textTop = height, textBottom = -1;
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height; ++y)
      if (dark(x, y)) right = x, textTop = std::min(textTop, y), textBottom = std::max(textBottom, y);
  ASSERT_GE(right, 0);
  int tailTop = height;
  // The 9 pixel columns ending at right hold the end of the line.
  for (int x = std::max(0, right - 8); x <= right; ++x)
    for (int y = 0; y < height; ++y)
      if (dark(x, y)) tailTop = std::min(tailTop, y);
  // The top of the tail must lie below the middle of the text's height. For ink from row 10 to 40
  // the middle is 25, so ellipsis dots starting at row 32 pass and a full glyph starting at row 12
  // fails.
  EXPECT_GT(tailTop, textTop + (textBottom - textTop) / 2) << "the last glyph reaches up: no ellipsis";
}

TEST_F(LabelTest, HighlightedTextColourAndShadowColourReplaceTheTextsColours) {
  auto label = makeLabel();
  label->setText("Shadowed");
  label->setShadowColor(UIColor::redColor());
  label->setShadowOffset({3, 3});
  // The red shadow, offset by 3 points, and the black text must both show.
  DrawnPixels shadowed(*label);
  EXPECT_TRUE(shadowed.any(CGRectMake(0, 0, 200, 40), isRed));
  EXPECT_TRUE(shadowed.any(CGRectMake(0, 0, 200, 40), isDark));

  label->setShadowColor(nullptr);
  label->setHighlightedTextColor(UIColor::redColor());
  label->setHighlighted(true);
  DrawnPixels highlighted(*label);
  EXPECT_TRUE(highlighted.any(CGRectMake(0, 0, 200, 40), isRed));
  // With the shadow removed and the label highlighted, red is drawn in place of black, so no dark
  // pixel is left.
  EXPECT_FALSE(highlighted.any(CGRectMake(0, 0, 200, 40), isDark));
}

}  // namespace
