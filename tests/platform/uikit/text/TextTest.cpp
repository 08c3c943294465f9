/*
 * Tests measuring and drawing text through NSString's sizing and drawing calls and through
 * TextLayout, which wraps a Pango layout drawn with Cairo. Each result is checked twice: through
 * the public sizes and through the PangoLayout itself, its runs, fonts, ellipsizing, serial and
 * context matrix. Canvas is a white Cairo image with pixel tests and counts. familiesUsed lists
 * the font family Pango picked for each run, and byteColumns turns a byte span into x extents in
 * points. The last two tests check when a layout is laid out again: only when the drawing
 * transform or a limit changes, and in screen-measuring mode once, at the screen's scale.
 */
#include <cairo.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/drawing/CairoContext.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/text/NSMutableAttributedString.h"
#include "platform/uikit/text/NSMutableParagraphStyle.h"
#include "platform/uikit/text/NSStringDrawing.h"
#include "platform/uikit/text/TextLayout.h"
#include "platform/uikit/text/UIFont.h"
#include "tests/support/PixelProbe.h"
#include "tests/support/PlatformTest.h"

namespace {

// Long enough to need more than three lines at widths of 90 to 120 points; the wrapping tests
// assert this before relying on it.
const std::string kLongText =
    "The quick brown fox jumps over the lazy dog while the cloud drive keeps its shared files in order";

// The family of the font Pango chose for each run of the laid out text.
std::vector<std::string> familiesUsed(const TextLayout& layout) {
  // The do-while visits every run. At the end of each line the iterator has no run, and continue
  // jumps straight to pango_layout_iter_next_run, so the walk still moves on.
  std::vector<std::string> families;
  PangoLayoutIter* iter = pango_layout_get_iter(layout.pangoLayout());
  do {
    PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
    if (!run) continue;
    // pango_font_describe returns a new description. The family string is copied into the vector
    // before the description is freed.
    PangoFontDescription* description = pango_font_describe(run->item->analysis.font);
    families.push_back(pango_font_description_get_family(description));
    pango_font_description_free(description);
  } while (pango_layout_iter_next_run(iter));
  pango_layout_iter_free(iter);
  return families;
}

// A white image to draw into, read back pixel by pixel.
class Canvas {
 public:
  // Paints the image white, then sets black as the source, so drawing that sets no colour of its
  // own comes out black.
  Canvas(int width, int height)
      : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), context_(cairo_create(surface_)) {
    cairo_set_source_rgb(context_, 1, 1, 1);
    cairo_paint(context_);
    cairo_set_source_rgb(context_, 0, 0, 0);
  }
  // The context holds a reference to the surface, so the context is destroyed first.
  ~Canvas() {
    cairo_destroy(context_);
    cairo_surface_destroy(surface_);
  }

  cairo_t* context() const { return context_; }

  // The thresholds allow for antialiasing. isInk counts any pixel with a channel below 200, so
  // grey glyph edges count as ink, while the colour tests need one strong channel and two weak
  // ones.
  struct Pixel {
    int red, green, blue;
    bool isRed() const { return red > 200 && green < 80 && blue < 80; }
    bool isBlue() const { return blue > 200 && red < 80 && green < 80; }
    bool isDark() const { return red < 80 && green < 80 && blue < 80; }
    bool isInk() const { return red < 200 || green < 200 || blue < 200; }
  };

  // Reads through the shared pixel probe, written as ::Pixel because the nested Pixel hides that
  // name here.
  Pixel at(int x, int y) const {
    ::Pixel pixel = pixelAt(surface_, x, y);
    return {pixel.red, pixel.green, pixel.blue};
  }

  // Pixels in [x0, x1) x [y0, y1) that satisfy `test`.
  int count(int x0, int x1, int y0, int y1, const std::function<bool(const Pixel&)>& test) const {
    int found = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, height()); ++y) {
      for (int x = std::max(x0, 0); x < std::min(x1, width()); ++x) found += test(at(x, y));
    }
    return found;
  }

  // Leftmost and rightmost columns holding ink, or nothing on a blank image.
  std::optional<std::pair<int, int>> inkColumns() const {
    std::optional<std::pair<int, int>> columns;
    for (int x = 0; x < width(); ++x) {
      if (count(x, x + 1, 0, height(), [](const Pixel& p) { return p.isInk(); }) == 0) continue;
      if (!columns) columns = {x, x};
      columns->second = x;
    }
    return columns;
  }

  int width() const { return cairo_image_surface_get_width(surface_); }
  int height() const { return cairo_image_surface_get_height(surface_); }

 private:
  cairo_surface_t* surface_;
  cairo_t* context_;
};

// The x extent, in points, of the bytes [start, end) of a one-line layout.
std::pair<double, double> byteColumns(const TextLayout& layout, int start, int end) {
  PangoRectangle first, last;
  pango_layout_index_to_pos(layout.pangoLayout(), start, &first);
  pango_layout_index_to_pos(layout.pangoLayout(), end - 1, &last);
  return {static_cast<double>(first.x) / PANGO_SCALE, static_cast<double>(last.x + last.width) / PANGO_SCALE};
}

class TextTest : public PlatformTest {};

// Absent and empty text measure and draw as zero in every mode. A null font also measures zero,
// and nothing reaches the canvas.
TEST_F(TextTest, AbsentOrEmptyTextMeasuresZero) {
  auto font = UIFont::systemFontOfSize(17);
  Canvas canvas(20, 20);
  for (const std::optional<std::string>& text : {std::optional<std::string>(), std::optional<std::string>("")}) {
    SCOPED_TRACE(text ? "empty" : "absent");
    EXPECT_EQ(NSString::sizeWithFont(text, font), CGSizeZero);
    EXPECT_EQ(NSString::sizeWithFont(text, font, {100, 100}, NSLineBreakMode::ByWordWrapping), CGSizeZero);
    EXPECT_EQ(NSString::sizeWithFont(text, font, {100, 100}, NSLineBreakMode::ByTruncatingTail), CGSizeZero);
    EXPECT_EQ(NSString::drawInRect(text, {0, 0, 20, 20}, font, CGContextFromCairo(canvas.context())), CGSizeZero);
  }
  EXPECT_EQ(NSString::sizeWithFont(std::string("abc"), nullptr), CGSizeZero);
  EXPECT_EQ(canvas.count(0, 20, 0, 20, [](const auto& p) { return p.isInk(); }), 0);
}

// Widths grow about linearly with the text and with the point size, and every size comes back
// rounded up to whole points.
TEST_F(TextTest, OneLineGrowsWithTextAndFontSize) {
  auto small = UIFont::systemFontOfSize(12);
  auto large = UIFont::systemFontOfSize(24);
  CGSize word = NSString::sizeWithFont(std::string("search"), small);
  CGSize twice = NSString::sizeWithFont(std::string("searchsearch"), small);
  CGSize bigger = NSString::sizeWithFont(std::string("search"), large);

  EXPECT_GT(word.width, 0);
  // A tolerance of one point allows for the rounding up of each of the two sizes.
  EXPECT_NEAR(twice.width, 2 * word.width, 1);
  EXPECT_EQ(twice.height, word.height);
  EXPECT_NEAR(bigger.width, 2 * word.width, 2);
  EXPECT_NEAR(bigger.height, 2 * word.height, 2);
  for (CGSize size : {word, twice, bigger}) {
    // Equality with ceil means each size is already a whole number.
    EXPECT_EQ(size.width, std::ceil(size.width));
    EXPECT_EQ(size.height, std::ceil(size.height));
  }
}

// For each font the line height is ascender minus descender, with the descender negative, and
// falls between 1 and 1.5 times the point size.
TEST_F(TextTest, LineHeightComesFromTheFontMetrics) {
  for (const auto& font : {UIFont::systemFontOfSize(17), UIFont::boldSystemFontOfSize(13),
                           UIFont::fontWithName(std::string("TimesNewRomanPSMT"), 15)}) {
    SCOPED_TRACE(font->fontName());
    EXPECT_GT(font->ascender(), 0);
    EXPECT_LT(font->descender(), 0);
    EXPECT_DOUBLE_EQ(font->lineHeight(), font->ascender() - font->descender());
    EXPECT_GT(font->lineHeight(), font->pointSize());
    EXPECT_LT(font->lineHeight(), 1.5 * font->pointSize());
    // A Latin line is exactly one line height tall.
    EXPECT_EQ(NSString::sizeWithFont(std::string("Hg"), font).height, std::ceil(font->lineHeight()));
  }
}

TEST_F(TextTest, BoldIsWiderThanPlain) {
  CGSize plain = NSString::sizeWithFont(std::string("Hello world"), UIFont::systemFontOfSize(15));
  CGSize bold = NSString::sizeWithFont(std::string("Hello world"), UIFont::boldSystemFontOfSize(15));
  EXPECT_GT(bold.width, plain.width);
}

// Cases with a height limit keep only whole lines that fit, and a single line is always kept. For
// example, if the line height is 18, a limit of 3.9 lines (70.2 points) holds 3 lines and measures
// ceil(54) = 54 points.
TEST_F(TextTest, WordWrappingStaysWithinTheWidthAndKeepsWholeLines) {
  auto font = UIFont::systemFontOfSize(15);
  double line = font->lineHeight();
  CGSize all = NSString::sizeWithFont(kLongText, font, {100, 10000}, NSLineBreakMode::ByWordWrapping);
  ASSERT_LE(all.width, 100);
  // Five lines are needed so that the 3.9-line case is really cut.
  ASSERT_GE(all.height, std::ceil(5 * line));  // enough lines for the cases below

  // A lines value of -1 marks the unlimited case, whose height must equal the unconstrained
  // measurement all.
  struct Case {
    double maxHeight;
    int lines;
  } cases[] = {{0, 1}, {line / 2, 1}, {1.5 * line, 1}, {2 * line, 2}, {3.9 * line, 3}, {10000, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.maxHeight);
    CGSize size = NSString::sizeWithFont(kLongText, font, {100, c.maxHeight}, NSLineBreakMode::ByWordWrapping);
    EXPECT_LE(size.width, 100);
    // Heights of whole lines are rounded up like every measured size.
    EXPECT_EQ(size.height, c.lines < 0 ? all.height : std::ceil(c.lines * line));
  }
}

// A limit one point narrower than the whole text forces one break, at the space and not inside a
// word.
TEST_F(TextTest, WordWrappingBreaksBetweenWordsNotInside) {
  auto font = UIFont::systemFontOfSize(17);
  CGSize whole = NSString::sizeWithFont(std::string("aaaa bbbb"), font);
  CGSize first = NSString::sizeWithFont(std::string("aaaa"), font);
  // The width of the wrapped text equals "aaaa" alone, so the space at the break adds no width.
  CGSize wrapped =
      NSString::sizeWithFont(std::string("aaaa bbbb"), font, {whole.width - 1, 1000}, NSLineBreakMode::ByWordWrapping);
  EXPECT_EQ(wrapped.width, first.width);
  EXPECT_EQ(wrapped.height, 2 * first.height);
}

// The text has no spaces, so wrapping can only break between characters.
TEST_F(TextTest, ChineseWrapsBetweenCharacters) {
  auto font = UIFont::systemFontOfSize(12);
  const std::string text = "测试测试测试测试测试测试测试";
  CGSize line = NSString::sizeWithFont(text, font);
  CGSize wrapped = NSString::sizeWithFont(text, font, {50, 1000}, NSLineBreakMode::ByWordWrapping);
  EXPECT_LE(wrapped.width, 50);
  EXPECT_GE(wrapped.width, 40);  // four characters of 12 points fit
  // Fourteen characters at four or more per line need at least four lines; the test asks for at
  // least three.
  EXPECT_GE(wrapped.height, 3 * line.height);
}

// In every mode other than word wrapping, text is measured as one line. Long text takes exactly
// the full width of 100, and short text keeps its unconstrained size.
TEST_F(TextTest, OtherModesMeasureOneLineCutAtTheWidth) {
  auto font = UIFont::systemFontOfSize(15);
  CGSize one = NSString::sizeWithFont(std::string("short"), font);
  for (NSLineBreakMode mode :
       {NSLineBreakMode::ByCharWrapping, NSLineBreakMode::ByClipping, NSLineBreakMode::ByTruncatingHead,
        NSLineBreakMode::ByTruncatingTail, NSLineBreakMode::ByTruncatingMiddle}) {
    SCOPED_TRACE(static_cast<int>(mode));
    // The width is the limit itself, not the width of the text that is kept.
    EXPECT_EQ(NSString::sizeWithFont(kLongText, font, {100, 1000}, mode), CGSizeMake(100, one.height));
    EXPECT_EQ(NSString::sizeWithFont(std::string("short"), font, {100, 1000}, mode), one);
  }
}

// Checks the family Pango actually used for each run, including the fallback for CJK characters,
// whether the requested font is the system font or a serif one. Mixed text splits into three runs.
TEST_F(TextTest, FontsComeFromThePinnedFamilies) {
  struct Case {
    const char* what;
    std::shared_ptr<UIFont> font;
    std::string text;
    std::vector<std::string> families;
  } cases[] = {
      {"system", UIFont::systemFontOfSize(17), "Hello", {"Liberation Sans"}},
      {"bold system", UIFont::boldSystemFontOfSize(17), "Hello", {"Liberation Sans"}},
      {"Helvetica", UIFont::fontWithName(std::string("Helvetica"), 13), "Hello", {"Liberation Sans"}},
      {"Times", UIFont::fontWithName(std::string("TimesNewRomanPSMT"), 13), "Hello", {"Liberation Serif"}},
      {"Chinese", UIFont::systemFontOfSize(17), "测试测试", {"WenQuanYi Micro Hei"}},
      {"Chinese in Times",
       UIFont::fontWithName(std::string("TimesNewRomanPSMT"), 13),
       "结果页",
       {"WenQuanYi Micro Hei"}},
      {"mixed",
       UIFont::boldSystemFontOfSize(12),
       "Vexlo 搜索 cloud",
       {"Liberation Sans", "WenQuanYi Micro Hei", "Liberation Sans"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Zero unknown glyphs means every character found a font that can draw it.
    TextLayout layout(c.text, c.font);
    EXPECT_EQ(familiesUsed(layout), c.families);
    // Zero unknown glyphs means each character found a font with a glyph for it.
    EXPECT_EQ(pango_layout_get_unknown_glyphs_count(layout.pangoLayout()), 0);
  }
}

// Requested names stay as given in fontName, even though other families are used for drawing.
// Names that are absent, unknown or in another case give nullptr.
TEST_F(TextTest, FontNamesAndEquality) {
  struct Named {
    std::shared_ptr<UIFont> font;
    std::string fontName, familyName;
    bool bold;
  } named[] = {
      {UIFont::fontWithName(std::string("Helvetica"), 13), "Helvetica", "Helvetica", false},
      {UIFont::fontWithName(std::string("TimesNewRomanPSMT"), 13), "TimesNewRomanPSMT", "Times New Roman", false},
      {UIFont::boldSystemFontOfSize(13), "HelveticaNeue-Bold", "Helvetica Neue", true},
  };
  for (const auto& n : named) {
    SCOPED_TRACE(n.fontName);
    ASSERT_NE(n.font, nullptr);
    EXPECT_EQ(n.font->fontName(), n.fontName);
    EXPECT_EQ(n.font->familyName(), n.familyName);
    EXPECT_EQ(n.font->pointSize(), 13);
    EXPECT_EQ(n.font->isBold(), n.bold);
    // Resizing keeps the weight, and two resizes to the same size compare equal.
    EXPECT_TRUE(UIFontEqual(n.font->fontWithSize(20), n.font->fontWithSize(20)));
    EXPECT_EQ(n.font->fontWithSize(20)->isBold(), n.bold);
  }
  for (const std::optional<std::string>& name :
       {std::optional<std::string>(), std::optional<std::string>("Arial"), std::optional<std::string>("helvetica")}) {
    EXPECT_EQ(UIFont::fontWithName(name, 12), nullptr);
  }

  // Equality compares point size, weight and name, so 12.5 points, bold, or the named font of the
  // same size each differ from the system font at 12 points.
  auto system12 = UIFont::systemFontOfSize(12);
  struct Pair {
    std::shared_ptr<UIFont> other;
    bool equal;
  } pairs[] = {
      {UIFont::systemFontOfSize(12), true},
      {UIFont::systemFontOfSize(12.5), false},
      {UIFont::boldSystemFontOfSize(12), false},
      {UIFont::fontWithName(std::string("Helvetica"), 12), false},
      {nullptr, false},
  };
  for (const auto& pair : pairs) EXPECT_EQ(UIFontEqual(system12, pair.other), pair.equal);
  EXPECT_TRUE(UIFontEqual(nullptr, nullptr));
}

TEST_F(TextTest, ForegroundRangeInUTF16UnitsColoursExactlyItsCharacters) {
  // UTF-16: "😀" 0-1, "中" 2, " " 3, "HHHH" 4-7, " " 8, "HHHH" 9-12. Bytes: 0-3, 4-6, 7, 8-11, 12, 13-16.
  auto text =
      make<NSMutableAttributedString, const std::string&>(&NSMutableAttributedString::initWithString, "😀中 HHHH HHHH");
  // The range {9, 4} covers the second "HHHH", which is bytes 13 to 16 in UTF-8.
  text->addAttribute(NSForegroundColorAttributeName, UIColor::redColor(), {9, 4});
  TextLayout layout(*text, UIFont::systemFontOfSize(20), UIColor::blackColor());
  Canvas canvas(200, 40);
  cairo_set_source_rgb(canvas.context(), 0, 0, 1);  // the layout's own default colour wins
  layout.drawAtPoint(CGContextFromCairo(canvas.context()), {0, 0});

  // Bytes 8 to 11 are the first "HHHH", which stays black, and bytes 13 to 16 are the red one. The
  // two spans must not overlap, so each can be checked on its own.
  auto [blackStart, blackEnd] = byteColumns(layout, 8, 12);
  auto [redStart, redEnd] = byteColumns(layout, 13, 17);
  ASSERT_LT(blackEnd, redStart);
  // Rounds outward, flooring the start and taking the ceiling of the end, so whole pixel columns
  // cover each span.
  auto count = [&](double x0, double x1, auto test) {
    return canvas.count(static_cast<int>(x0), static_cast<int>(std::ceil(x1)), 0, 40, test);
  };
  auto isRed = [](const Canvas::Pixel& p) { return p.isRed(); };
  auto isDark = [](const Canvas::Pixel& p) { return p.isDark(); };
  // More than 20 pixels separate real glyph ink from stray antialiased pixels.
  EXPECT_GT(count(blackStart, blackEnd, isDark), 20);
  EXPECT_EQ(count(blackStart, blackEnd, isRed), 0);
  EXPECT_GT(count(redStart, redEnd, isRed), 20);
  EXPECT_EQ(count(redStart, redEnd, isDark), 0);
}

// The text is white on a blue background, so blue shows through between the glyphs and above them.
TEST_F(TextTest, BackgroundRangeFillsBehindItsCharacters) {
  auto text = make<NSMutableAttributedString, const std::string&>(&NSMutableAttributedString::initWithString,
                                                                  "中文 abcd");  // "abcd" is 3-6 in UTF-16, bytes 7-10
  text->addAttribute(NSBackgroundColorAttributeName, UIColor::blueColor(), {3, 4});
  text->addAttribute(NSForegroundColorAttributeName, UIColor::whiteColor(), {3, 4});
  TextLayout layout(*text, UIFont::systemFontOfSize(20));
  Canvas canvas(200, 40);
  layout.drawAtPoint(CGContextFromCairo(canvas.context()), {0, 0});

  // Bytes 7 to 10 are the UTF-8 form of UTF-16 units 3 to 6, the range the attributes were given.
  auto [start, end] = byteColumns(layout, 7, 11);
  auto isBlue = [](const Canvas::Pixel& p) { return p.isBlue(); };
  int top = 1;  // above the glyphs, inside the line
  // The middle column of the span at row 1 must be blue, which shows the background fills the line
  // box and not only the glyphs.
  EXPECT_TRUE(canvas.at(static_cast<int>((start + end) / 2), top).isBlue());
  // No blue appears left of the span, allowing one pixel of slack.
  EXPECT_EQ(canvas.count(0, static_cast<int>(start) - 1, 0, 40, isBlue), 0);
}

// drawInRect without a colour of its own draws in the context's current source, which is blue
// here.
TEST_F(TextTest, DrawInRectUsesTheFillColourWithinTheRect) {
  auto font = UIFont::systemFontOfSize(14);
  Canvas canvas(120, 200);
  cairo_set_source_rgb(canvas.context(), 0, 0, 1);
  CGRect rect = CGRectMake(10, 20, 80, 150);
  // The returned size equals sizeWithFont for the rect's size with word wrapping, so measuring and
  // drawing agree.
  CGSize drawn = NSString::drawInRect(kLongText, rect, font, CGContextFromCairo(canvas.context()));

  // The returned size equals sizeWithFont for the rect's size with word wrapping, so measuring and
  // drawing agree.
  EXPECT_EQ(drawn, NSString::sizeWithFont(kLongText, font, rect.size, NSLineBreakMode::ByWordWrapping));
  auto inside = [&](int x0, int x1, int y0, int y1) {
    return canvas.count(x0, x1, y0, y1, [](const auto& p) { return p.isInk(); });
  };
  int all = inside(0, 120, 0, 200);
  EXPECT_GT(all, 100);
  // One pixel of slack for antialiased edges of glyphs that overhang their advance.
  EXPECT_EQ(inside(9, 91, 19, 21 + static_cast<int>(drawn.height)), all);
  // Every inked pixel lies between white and blue.
  EXPECT_EQ(canvas.count(0, 120, 0, 200,
                         [](const auto& p) { return p.isInk() && (p.blue < 240 || std::abs(p.red - p.green) > 8); }),
            0);
  EXPECT_GT(canvas.count(0, 120, 0, 200, [](const auto& p) { return p.isBlue(); }), 50);
}

// numberOfLines 0 means no limit. An ellipsis appears only when truncation mode cuts off text.
// Word wrapping drops lines without one, and the expected results show no ellipsis when the cut
// falls at a hard line break.
TEST_F(TextTest, LinesAreLimitedByCountAndTruncatedAtTheTail) {
  auto font = UIFont::systemFontOfSize(15);
  TextLayout unlimited(kLongText, font);
  // The line count without any limit serves as the reference for the cases marked with all.
  unlimited.setMaxSize({120, TextLayout::kUnlimited});
  std::size_t all = unlimited.lineCount();
  ASSERT_GT(all, 3u);

  struct Case {
    const char* what;
    std::string text;
    NSLineBreakMode mode;
    std::size_t numberOfLines;
    std::size_t lines;
    bool ellipsized;
    // Most cases are limited only by their line count; one case limits the height to 2.5 lines,
    // which leaves 2 lines even though 3 are allowed.
    CGFloat maxHeight = TextLayout::kUnlimited;
  } cases[] = {
      {"tail, one line", kLongText, NSLineBreakMode::ByTruncatingTail, 1, 1, true},
      {"tail, two lines", kLongText, NSLineBreakMode::ByTruncatingTail, 2, 2, true},
      {"tail, no limit", kLongText, NSLineBreakMode::ByTruncatingTail, 0, all, false},
      {"wrapping, two lines", kLongText, NSLineBreakMode::ByWordWrapping, 2, 2, false},
      {"wrapping, no limit", kLongText, NSLineBreakMode::ByWordWrapping, 0, all, false},
      {"line breaks, wrapping", "one\ntwo\nthree", NSLineBreakMode::ByWordWrapping, 2, 2, false},
      {"line breaks, tail", "one\ntwo\nthree", NSLineBreakMode::ByTruncatingTail, 2, 2, false},
      {"short, tail", "short", NSLineBreakMode::ByTruncatingTail, 1, 1, false},
      {"tail, three lines in the height of two", kLongText, NSLineBreakMode::ByTruncatingTail, 3, 2, true,
       2.5 * font->lineHeight()},
      {"line breaks, tail, one line", "one\ntwo\nthree", NSLineBreakMode::ByTruncatingTail, 1, 1, false},
  };
  // Each case gets its own layout at 120 points. The size check uses a tolerance of 0.01 because
  // layout sizes are not rounded up the way sizeWithFont sizes are.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TextLayout layout(c.text, font);
    layout.setMaxSize({120, c.maxHeight});
    layout.setLineBreakMode(c.mode);
    layout.setNumberOfLines(c.numberOfLines);
    EXPECT_EQ(layout.lineCount(), c.lines);
    EXPECT_EQ(pango_layout_is_ellipsized(layout.pangoLayout()), c.ellipsized);
    EXPECT_LE(layout.size().width, 120);
    EXPECT_NEAR(layout.size().height, c.lines * font->lineHeight(), 0.01);
    // Drawing lays the text out again for the surface's scale; the cut stays.
    for (double scale : {1.0, 2.0}) {
      // The surface is scaled by the same factor as the context, so the same 240 × 200 region is
      // drawn at each scale.
      cairo_surface_t* surface =
          cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(240 * scale), static_cast<int>(200 * scale));
      cairo_t* context = cairo_create(surface);
      cairo_scale(context, scale, scale);
      layout.drawAtPoint(CGContextFromCairo(context), CGPointZero);
      EXPECT_EQ(pango_layout_is_ellipsized(layout.pangoLayout()), c.ellipsized) << "scale " << scale;
      cairo_destroy(context);
      cairo_surface_destroy(surface);
    }
  }
}

// The expected centre of the ink is expectedCentre × (width − text width) + text width / 2. For
// example, with text 50 wide, Left gives 25, Center gives 100 and Right gives 175, each within 3
// pixels. Natural places this Latin text as Left does.
TEST_F(TextTest, AlignmentPlacesLinesWithinTheWidth) {
  auto font = UIFont::systemFontOfSize(16);
  const double width = 200;
  struct Case {
    NSTextAlignment alignment;
    NSLineBreakMode mode;
    double expectedCentre;  // of the ink, as a fraction of the width
  } cases[] = {
      {NSTextAlignment::Left, NSLineBreakMode::ByWordWrapping, 0},
      {NSTextAlignment::Center, NSLineBreakMode::ByWordWrapping, 0.5},
      {NSTextAlignment::Right, NSLineBreakMode::ByWordWrapping, 1},
      {NSTextAlignment::Center, NSLineBreakMode::ByTruncatingTail, 0.5},
      {NSTextAlignment::Center, NSLineBreakMode::ByClipping, 0.5},
      {NSTextAlignment::Right, NSLineBreakMode::ByClipping, 1},
      {NSTextAlignment::Natural, NSLineBreakMode::ByTruncatingTail, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "alignment " << static_cast<int>(c.alignment) << " mode "
                                    << static_cast<int>(c.mode));
    TextLayout layout("Vexlo", font, UIColor::blackColor());
    layout.setMaxSize({width, 100});
    layout.setNumberOfLines(1);
    layout.setLineBreakMode(c.mode);
    layout.setAlignment(c.alignment);
    Canvas canvas(static_cast<int>(width), 30);
    layout.drawAtPoint(CGContextFromCairo(canvas.context()), {0, 0});
    auto columns = canvas.inkColumns();
    ASSERT_TRUE(columns.has_value());
    double inkWidth = columns->second - columns->first;
    // Uses the layout's measured width, not the ink width, because glyph ink sits inside the
    // advance.
    double expected = c.expectedCentre * (width - layout.size().width) + layout.size().width / 2;
    EXPECT_NEAR((columns->first + columns->second) / 2.0, expected, 3) << "ink width " << inkWidth;
  }
}

// A paragraph style given as an attribute over the text sets the layout's alignment and line-break
// mode, with no setter called on the layout.
TEST_F(TextTest, ParagraphStyleSetsAlignmentAndLineBreak) {
  auto style = make<NSMutableParagraphStyle>(&NSMutableParagraphStyle::init);
  style->setAlignment(NSTextAlignment::Right);
  style->setLineBreakMode(NSLineBreakMode::ByTruncatingTail);
  auto text = make<NSMutableAttributedString, const std::string&, const NSAttributes&>(
      &NSMutableAttributedString::initWithString, kLongText,
      {{NSParagraphStyleAttributeName, std::shared_ptr<NSParagraphStyle>(style)}});
  // Only the attributes decide alignment and truncation here, since no layout setter is called.
  TextLayout layout(*text, UIFont::systemFontOfSize(15));
  layout.setMaxSize({120, TextLayout::kUnlimited});
  layout.setNumberOfLines(1);
  EXPECT_TRUE(pango_layout_is_ellipsized(layout.pangoLayout()));
  EXPECT_EQ(pango_layout_get_alignment(layout.pangoLayout()), PANGO_ALIGN_RIGHT);
}

// The layout is measured at identity and then drawn at twice the scale. It must keep the same line
// count and logical height, and its ink must stay within twice the measured width.
TEST_F(TextTest, DrawingAtAnotherScaleKeepsTheMeasuredLines) {
  auto font = UIFont::systemFontOfSize(13);
  TextLayout layout(kLongText, font);
  layout.setMaxSize({90, TextLayout::kUnlimited});
  CGSize measured = layout.size();
  std::size_t lines = layout.lineCount();

  Canvas canvas(200, 600);
  // At twice the scale, the measured size in points covers twice as many device pixels.
  cairo_scale(canvas.context(), 2, 2);
  layout.drawAtPoint(CGContextFromCairo(canvas.context()), {0, 0});
  // The same number of lines, so no line was rewrapped at the new scale.
  EXPECT_EQ(pango_layout_get_line_count(layout.pangoLayout()), static_cast<int>(lines));
  auto columns = canvas.inkColumns();
  ASSERT_TRUE(columns.has_value());
  // The ink must stay within twice the measured width, plus one pixel of slack.
  EXPECT_LE(columns->second, 2 * measured.width + 1);
  PangoRectangle logical;
  pango_layout_get_extents(layout.pangoLayout(), nullptr, &logical);
  // The logical height is back in points after dividing by PANGO_SCALE, and matches the measured
  // height.
  EXPECT_NEAR(static_cast<double>(logical.height) / PANGO_SCALE, measured.height, 0.01);
}

// Drawn frame after frame at one transform, a layout is not laid out again; at another transform it is, and
// then draws what a new layout draws there.
TEST_F(TextTest, ALayoutIsLaidOutAgainOnlyForAnotherTransform) {
  // Each layout has a height limit, a line limit and tail truncation, so relayout has to reproduce
  // the same cut.
  auto font = UIFont::systemFontOfSize(13);
  auto newLayout = [&] {
    auto layout = std::make_unique<TextLayout>(kLongText, font);
    layout->setMaxSize({90, 60});
    layout->setNumberOfLines(3);
    layout->setLineBreakMode(NSLineBreakMode::ByTruncatingTail);
    return layout;
  };
  // Returns the red channel of every pixel as a fingerprint of what was drawn at that scale.
  auto drawn = [](const TextLayout& layout, double scale) {
    Canvas canvas(static_cast<int>(100 * scale), static_cast<int>(70 * scale));
    cairo_scale(canvas.context(), scale, scale);
    layout.drawAtPoint(CGContextFromCairo(canvas.context()), {2, 3});
    std::vector<int> ink;
    for (int y = 0; y < canvas.height(); ++y)
      for (int x = 0; x < canvas.width(); ++x) ink.push_back(canvas.at(x, y).red);
    return ink;
  };
  auto kept = newLayout();
  // Returning to 2 after 1 and 3 checks that the layout follows each change of transform,
  // including a change back.
  for (double scale : {2.0, 1.0, 3.0, 2.0}) {
    SCOPED_TRACE(testing::Message() << "scale " << scale);
    std::vector<int> first = drawn(*kept, scale);
    // Pango changes the layout's serial whenever the layout changes, so an equal serial after the
    // second draw means the layout was not laid out again.
    guint serial = pango_layout_get_serial(kept->pangoLayout());
    EXPECT_EQ(drawn(*kept, scale), first);
    EXPECT_EQ(pango_layout_get_serial(kept->pangoLayout()), serial) << "laid out again at the same transform";
    // The context matrix records the transform the layout was last laid out for; its xx is the
    // scale.
    const PangoMatrix* matrix = pango_context_get_matrix(pango_layout_get_context(kept->pangoLayout()));
    ASSERT_NE(matrix, nullptr);
    EXPECT_EQ(matrix->xx, scale) << "laid out for another transform";
    // After all the earlier scales, the kept layout draws the same pixels as a fresh layout drawn
    // once at this scale.
    EXPECT_EQ(first, drawn(*newLayout(), scale));
  }
}

// In the window every text is measured as it is drawn on the screen: a layout measured and then drawn there
// is laid out once, and its size is that of the drawn lines. Elsewhere it is measured at identity.
TEST_F(TextTest, MeasuredOnTheScreenALayoutIsLaidOutOnceForTheScreensDrawing) {
  // Without a height limit, the measured height depends only on how the lines wrap.
  auto font = UIFont::systemFontOfSize(13);
  auto newLayout = [&] {
    auto layout = std::make_unique<TextLayout>(kLongText, font);
    layout->setMaxSize({90, TextLayout::kUnlimited});
    return layout;
  };
  auto drawOnScreen = [](const TextLayout& layout) {
    Canvas canvas(200, 900);
    cairo_scale(canvas.context(), 2, 2);
    layout.drawAtPoint(CGContextFromCairo(canvas.context()), {0, 0});
  };
  // The test relies on a main screen with scale 2, matching the factor drawOnScreen uses.
  ASSERT_EQ(UIScreen::mainScreen().scale(), 2);
  auto atIdentity = newLayout();
  // Outside screen-measuring mode, a new layout has no context matrix, which means it is measured
  // at identity.
  EXPECT_EQ(pango_context_get_matrix(pango_layout_get_context(atIdentity->pangoLayout())), nullptr);
  drawOnScreen(*atIdentity);
  // After being drawn at scale 2, this layout's size reflects the lines as drawn on the screen.
  CGSize drawnLines = atIdentity->size();

  // Turns screen-measuring mode on when built and off when destroyed, so the mode is switched off
  // even if an ASSERT ends the test early.
  struct OnScreen {
    OnScreen() { TextLayout::setMeasuredOnScreen(true); }
    ~OnScreen() { TextLayout::setMeasuredOnScreen(false); }
  };
  // Held in an optional so that reset() can end the mode partway through the test.
  auto measuringOnScreen = std::make_optional<OnScreen>();
  auto onScreen = newLayout();
  // Measuring in screen mode lays the text out at the screen's scale, so the draw that follows
  // keeps the serial unchanged.
  CGSize measured = onScreen->size();
  guint serial = pango_layout_get_serial(onScreen->pangoLayout());
  drawOnScreen(*onScreen);
  // An unchanged serial shows the layout made for measuring was reused for drawing.
  EXPECT_EQ(pango_layout_get_serial(onScreen->pangoLayout()), serial) << "laid out again to be drawn";
  EXPECT_EQ(measured.width, drawnLines.width);
  EXPECT_EQ(measured.height, drawnLines.height);
  // A changed limit measures on the screen again.
  onScreen->setMaxSize({120, TextLayout::kUnlimited});
  const PangoMatrix* matrix = pango_context_get_matrix(pango_layout_get_context(onScreen->pangoLayout()));
  ASSERT_NE(matrix, nullptr);
  EXPECT_EQ(matrix->xx, 2);

  // Destroying the guard switches the mode off again.
  measuringOnScreen.reset();
  EXPECT_EQ(pango_context_get_matrix(pango_layout_get_context(newLayout()->pangoLayout())), nullptr);
}

}  // namespace
