/*
 * Tests RichTextLabel, a view that parses its text as markup into an attributed string based on
 * its own font and colour, then draws it with wrapping and alignment. Attribute tests read
 * displayedText directly. Drawing tests render the label to a Cairo image at scale 1 and inspect
 * the pixels: where ink lies, which colours dominate, or whether two renderings match exactly.
 * Text whose markup does not parse is shown literally in the plain font.
 */
#include <cairo.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/services/RichTextLabel.h"
#include "platform/uikit/drawing/CairoHandle.h"
#include "platform/uikit/rendering/ViewRenderer.h"
#include "platform/uikit/text/NSAttributedString.h"
#include "tests/support/PixelProbe.h"
#include "tests/support/PlatformTest.h"

namespace {

// Where a transparent picture has been drawn on.
struct Ink {
  // -1 means no ink was found; all four fields are set together at the first inked pixel.
  int left = -1, right = -1, top = -1, bottom = -1;
  bool empty() const { return left < 0; }
  // The bounds are inclusive, so ink from column 3 to column 5 is 3 wide.
  int width() const { return right - left + 1; }
};

// Scans rows top to bottom, so top is fixed by the first inked pixel and bottom becomes the row of
// the last one, while left and right take the minimum and maximum over all rows.
Ink inkOf(cairo_surface_t* surface) {
  // Cairo needs a flush before an image surface's pixels are read directly.
  cairo_surface_flush(surface);
  Ink ink;
  int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Any non-zero alpha counts, so antialiased edges count as ink.
      if (pixelAt(surface, x, y).alpha == 0) continue;
      if (ink.empty()) ink = {x, x, y, y};
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.bottom = y;
    }
  }
  return ink;
}

// The opaque pixels whose colour is mostly one channel.
int pixelsMostly(cairo_surface_t* surface, int Pixel::*channel) {
  int count = 0;
  for (int y = 0; y < cairo_image_surface_get_height(surface); ++y) {
    for (int x = 0; x < cairo_image_surface_get_width(surface); ++x) {
      Pixel pixel = pixelAt(surface, x, y);
      if (pixel.alpha < 200) continue;
      int strong = pixel.*channel, others = pixel.red + pixel.green + pixel.blue - strong;
      if (strong > 150 && others < 100) ++count;
    }
  }
  return count;
}

// Surfaces of different sizes never match; otherwise every pixel must be identical.
bool samePixels(cairo_surface_t* a, cairo_surface_t* b) {
  int width = cairo_image_surface_get_width(a), height = cairo_image_surface_get_height(a);
  if (width != cairo_image_surface_get_width(b) || height != cairo_image_surface_get_height(b)) return false;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (pixelAt(a, x, y) != pixelAt(b, x, y)) return false;
  return true;
}

std::shared_ptr<RichTextLabel> makeLabel(const std::optional<std::string>& text,
                                         const CGRect& frame = CGRectMake(0, 0, 240, 40)) {
  auto label = make<RichTextLabel>(&RichTextLabel::initWithFrame, frame);
  label->setText(text);
  return label;
}

// Scale 1 gives one pixel per point, so pixel columns compare directly with the frame.
CairoSurfacePtr render(const std::shared_ptr<RichTextLabel>& label) { return ViewRenderer::renderToSurface(label, 1); }

std::shared_ptr<UIFont> fontAt(const NSAttributedString& text, std::size_t index) {
  return NSAttributeValueAs<UIFont>(text.attributesAtIndex(index), NSFontAttributeName);
}

std::shared_ptr<UIColor> colorAt(const NSAttributedString& text, std::size_t index) {
  return NSAttributeValueAs<UIColor>(text.attributesAtIndex(index), NSForegroundColorAttributeName);
}

class RichTextLabelTest : public PlatformTest {};

TEST_F(RichTextLabelTest, StartsPlainAndKeepsWhatIsSet) {
  auto label = makeLabel(std::nullopt);
  EXPECT_TRUE(UIFontEqual(label->font(), UIFont::systemFontOfSize(15)));
  EXPECT_TRUE(UIColorEqual(label->textColor(), UIColor::blackColor()));
  EXPECT_EQ(label->textAlignment(), RichTextLabelAlignment::Left);
  EXPECT_EQ(label->text(), std::nullopt);

  auto font = UIFont::boldSystemFontOfSize(13);
  auto colour = UIColor::colorWithRed(0.2, 0.3, 0.4, 1);
  label->setFont(font);
  label->setTextColor(colour);
  label->setTextAlignment(RichTextLabelAlignment::Justified);
  label->setText("<b>hi</b>");
  label->setBackgroundColor(UIColor::whiteColor());
  EXPECT_EQ(label->font(), font);
  EXPECT_EQ(label->textColor(), colour);
  // The raw value of Justified is 3.
  EXPECT_EQ(static_cast<int>(label->textAlignment()), 3);
  EXPECT_EQ(label->text(), "<b>hi</b>");
  EXPECT_TRUE(UIColorEqual(label->backgroundColor(), UIColor::whiteColor()));
}

TEST_F(RichTextLabelTest, IsKnownByName) {
  // Looks the class up by name in the registry; a label made through it reports the same class
  // name.
  Class cls = NSClassFromString("RichTextLabel");
  ASSERT_TRUE(cls);
  auto label = cls->make<RichTextLabel>(&RichTextLabel::initWithFrame, CGRectMake(0, 0, 10, 10));
  ASSERT_TRUE(label);
  EXPECT_EQ(label->className(), "RichTextLabel");
}

TEST_F(RichTextLabelTest, MarkupBecomesTheTextsAttributes) {
  auto label = makeLabel("<b>粗</b>体 <span foreground=\"#ff0000\">red</span> 😀<big>x</big>");
  label->setTextColor(UIColor::blueColor());
  auto shown = label->displayedText();
  ASSERT_TRUE(shown);
  // The tags are gone from the shown string, and the characters between them remain.
  EXPECT_EQ(shown->string(), "粗体 red 😀x");
  EXPECT_TRUE(UIFontEqual(fontAt(*shown, 0), UIFont::boldSystemFontOfSize(15)));
  EXPECT_TRUE(UIFontEqual(fontAt(*shown, 1), UIFont::systemFontOfSize(15)));
  // Set after the text, the label's colour still reaches the unmarked characters.
  EXPECT_TRUE(UIColorEqual(colorAt(*shown, 1), UIColor::blueColor()));
  EXPECT_TRUE(UIColorEqual(colorAt(*shown, 3), UIColor::redColor()));
  // Index 5 is the last letter of "red" and index 6 the space after it, so the span colours
  // exactly its contents.
  EXPECT_TRUE(UIColorEqual(colorAt(*shown, 5), UIColor::redColor()));
  EXPECT_TRUE(UIColorEqual(colorAt(*shown, 6), UIColor::blueColor()));
  // Ranges count UTF-16 units: the emoji at 7 takes two, so the enlarged "x" is at 9.
  ASSERT_EQ(shown->length(), 10u);
  EXPECT_TRUE(UIFontEqual(fontAt(*shown, 8), UIFont::systemFontOfSize(15)));
  EXPECT_GT(fontAt(*shown, 9)->pointSize(), 15);
  // The big tag enlarges the text without making it bold.
  EXPECT_FALSE(fontAt(*shown, 9)->isBold());
}

TEST_F(RichTextLabelTest, MarkupKeepsTheLabelsFontFamily) {
  auto label = makeLabel("a<b>b</b>");
  label->setFont(UIFont::fontWithName("TimesNewRomanPSMT", 20));
  // Bold from markup keeps the label's family and size, here Times New Roman at 20.
  auto bold = fontAt(*label->displayedText(), 1);
  EXPECT_EQ(bold->familyName(), "Times New Roman");
  EXPECT_EQ(bold->pointSize(), 20);
  EXPECT_TRUE(bold->isBold());
}

TEST_F(RichTextLabelTest, TextWhoseMarkupDoesNotParseIsShownAsItIs) {
  // Each text fails to parse: an unclosed tag, a bare ampersand, a bare less-than sign, an unknown
  // tag, and mismatched tags.
  for (const char* text : {"<b>unclosed", "fish & chips", "1 < 2", "<nosuchtag>x</nosuchtag>", "<b>a</i>"}) {
    SCOPED_TRACE(text);
    auto shown = makeLabel(text)->displayedText();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->string(), text);
    NSRange whole;
    auto font = NSAttributeValueAs<UIFont>(shown->attributesAtIndex(0, &whole), NSFontAttributeName);
    // A single attribute run over the whole string shows that no partial styling was applied.
    EXPECT_EQ(whole.length, shown->length());
    EXPECT_TRUE(UIFontEqual(font, UIFont::systemFontOfSize(15)));
  }
}

TEST_F(RichTextLabelTest, NoTextDrawsOnlyTheBackground) {
  // A missing text and an empty one both count as no text.
  for (const std::optional<std::string>& text : {std::optional<std::string>(), std::optional<std::string>("")}) {
    auto label = makeLabel(text);
    EXPECT_FALSE(label->displayedText());
    EXPECT_TRUE(inkOf(render(label).get()).empty());
    label->setBackgroundColor(UIColor::whiteColor());
    // The opaque white background fills the full 240-point width even with no text.
    EXPECT_EQ(inkOf(render(label).get()).width(), 240);
  }
}

TEST_F(RichTextLabelTest, BoldMarkupDrawsWiderThanPlainText) {
  // Runs of "m" give wide glyphs, so the bolder face is measurably wider.
  Ink plain = inkOf(render(makeLabel("mmmm mmmm")).get());
  Ink bold = inkOf(render(makeLabel("<b>mmmm mmmm</b>")).get());
  ASSERT_FALSE(plain.empty());
  EXPECT_GT(bold.width(), plain.width());
}

TEST_F(RichTextLabelTest, BrokenMarkupDrawsTheLiteralText) {
  // Escaped markup shows exactly these characters, so both must draw the same pixels.
  CairoSurfacePtr broken = render(makeLabel("<b>bold?"));
  CairoSurfacePtr escaped = render(makeLabel("&lt;b&gt;bold?"));
  EXPECT_FALSE(inkOf(broken.get()).empty());
  EXPECT_TRUE(samePixels(broken.get(), escaped.get()));
  // The literal text must not look like the text with its tags stripped, so the tags were drawn
  // and not dropped.
  EXPECT_FALSE(samePixels(broken.get(), render(makeLabel("bold?")).get()));
}

TEST_F(RichTextLabelTest, DrawsInTheTextColourAndTheMarkupsColours) {
  auto label = makeLabel("BLUE <span foreground=\"red\">RED</span>");
  // Large bold glyphs give enough solid pixels to get past the counts of 20.
  label->setFont(UIFont::boldSystemFontOfSize(30));
  label->setTextColor(UIColor::blueColor());
  CairoSurfacePtr surface = render(label);
  EXPECT_GT(pixelsMostly(surface.get(), &Pixel::blue), 20);
  EXPECT_GT(pixelsMostly(surface.get(), &Pixel::red), 20);
  // No pixel is mostly green, so neither colour was drawn wrongly.
  EXPECT_EQ(pixelsMostly(surface.get(), &Pixel::green), 0);
}

TEST_F(RichTextLabelTest, AlignsEachLineWithinTheWidth) {
  struct Case {
    RichTextLabelAlignment alignment;
    const char* name;
  };
  for (const Case& c : {Case{RichTextLabelAlignment::Left, "left"}, Case{RichTextLabelAlignment::Right, "right"},
                        Case{RichTextLabelAlignment::Center, "centre"},
                        Case{RichTextLabelAlignment::Justified, "justified (last line left)"}}) {
    SCOPED_TRACE(c.name);
    // This text fits on one line within 200 points, and as a last line, justified text is left
    // aligned.
    auto label = makeLabel("short <b>line</b>", CGRectMake(0, 0, 200, 30));
    label->setTextAlignment(c.alignment);
    Ink ink = inkOf(render(label).get());
    ASSERT_FALSE(ink.empty());
    // Margins from the ink to each edge; 199 is the last pixel column of the 200-wide frame.
    int before = ink.left, after = 199 - ink.right;
    switch (c.alignment) {
      case RichTextLabelAlignment::Right:
        EXPECT_LT(after, 4);
        EXPECT_GT(before, 100);
        break;
      case RichTextLabelAlignment::Center:
        EXPECT_NEAR(before, after, 4);
        break;
      default:
        EXPECT_LT(before, 4);
        EXPECT_GT(after, 100);
    }
  }
}

TEST_F(RichTextLabelTest, WrapsWithinTheWidth) {
  auto label = makeLabel("<b>many</b> words that cannot fit on one line of this label", CGRectMake(0, 0, 120, 200));
  Ink ink = inkOf(render(label).get());
  // Column 119 is the last one of the 120-wide frame, so no ink crosses the edge.
  EXPECT_LE(ink.right, 119);
  // Ink taller than two line heights means the text wrapped past a second line.
  EXPECT_GT(ink.bottom - ink.top, 2 * label->font()->lineHeight());
}

}  // namespace
