/*
 * Lays out text with Pango for measuring and drawing on Cairo. Construction sets up a Pango
 * context and, for attributed text, converts runs into a Pango attribute list. The setters only
 * record limits and drop the layout. size(), lineCount(), drawing and hit testing then lay out
 * lazily, applying line and height limits with ellipsis. Measuring uses either the font
 * configuration's own context or, once setMeasuredOnScreen(true) has been called, one matched to
 * an image surface at the screen's scale. Drawing re-matches the context to the target surface,
 * keyed by its transform and font options.
 */
#include "platform/uikit/text/TextLayout.h"

#include <pango/pangocairo.h>

#include "platform/uikit/drawing/CairoContext.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/foundation/NSString.h"
#include "platform/foundation/UTF16Index.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/text/FontConfiguration.h"

namespace {

// Pango units are 1/PANGO_SCALE of a point, so 10.5 points becomes 10752 with the usual scale of
// 1024.
int toUnits(CGFloat points) { return static_cast<int>(std::lround(points * PANGO_SCALE)); }

CGFloat toPoints(int units) { return static_cast<CGFloat>(units) / PANGO_SCALE; }

// Maps a component clamped to [0, 1] onto 16 bits, for example 0.5 to 32768.
guint16 channel(CGFloat component) {
  return static_cast<guint16>(std::lround(std::clamp(component, 0.0, 1.0) * 65535));
}

std::optional<CGFloat> limit(CGFloat value) {
  // Values at or above kUnlimited, and NaN (every comparison with it is false), mean no limit;
  // negative values become 0.
  if (!(value < TextLayout::kUnlimited)) return std::nullopt;  // NaN too
  return std::max<CGFloat>(value, 0);
}

// Offsets are bytes into the UTF-8 text. The list takes ownership of the attribute.
void insert(PangoAttrList* list, PangoAttribute* attribute, std::size_t start, std::size_t end) {
  attribute->start_index = static_cast<guint>(start);
  attribute->end_index = static_cast<guint>(end);
  pango_attr_list_insert(list, attribute);
}

void insertColor(PangoAttrList* list, const UIColor& color, bool background, std::size_t start, std::size_t end) {
  guint16 red = channel(color.red()), green = channel(color.green()), blue = channel(color.blue());
  guint16 alpha = channel(color.alpha());
  if (background) {
    // Pango reads alpha 0 as "opaque"; a clear background is no background.
    if (alpha == 0) return;
    insert(list, pango_attr_background_new(red, green, blue), start, end);
    insert(list, pango_attr_background_alpha_new(alpha), start, end);
  } else {
    insert(list, pango_attr_foreground_new(red, green, blue), start, end);
    // Alpha is kept at least 1 so a clear foreground stays near invisible rather than being read
    // as opaque.
    insert(list, pango_attr_foreground_alpha_new(std::max<guint16>(alpha, 1)), start, end);
  }
}

// Only the font, the two colours and the underline become Pango attributes. Every underline style
// other than none is drawn as a single underline. Paragraph styles are read separately in setText.
void insertAttributes(PangoAttrList* list, const NSAttributes& attributes, std::size_t start, std::size_t end) {
  if (auto font = NSAttributeValueAs<UIFont>(attributes, NSFontAttributeName)) {
    insert(list, pango_attr_font_desc_new(font->pangoFontDescription()), start, end);
  }
  if (auto color = NSAttributeValueAs<UIColor>(attributes, NSForegroundColorAttributeName)) {
    insertColor(list, *color, false, start, end);
  }
  if (auto color = NSAttributeValueAs<UIColor>(attributes, NSBackgroundColorAttributeName)) {
    insertColor(list, *color, true, start, end);
  }
  auto underline = attributes.find(NSUnderlineStyleAttributeName);
  auto* style = underline == attributes.end() ? nullptr : std::get_if<NSUnderlineStyle>(&underline->second);
  if (style && *style != NSUnderlineStyleNone) {
    insert(list, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), start, end);
  }
}

// Clipping and both wrapping modes have no ellipsis.
PangoEllipsizeMode ellipsizeMode(NSLineBreakMode mode) {
  switch (mode) {
    case NSLineBreakMode::ByTruncatingHead:
      return PANGO_ELLIPSIZE_START;
    case NSLineBreakMode::ByTruncatingMiddle:
      return PANGO_ELLIPSIZE_MIDDLE;
    case NSLineBreakMode::ByTruncatingTail:
      return PANGO_ELLIPSIZE_END;
    default:
      return PANGO_ELLIPSIZE_NONE;
  }
}

// Natural and Justified align left here; justification is switched on separately in layOut.
PangoAlignment pangoAlignment(NSTextAlignment alignment) {
  switch (alignment) {
    case NSTextAlignment::Center:
      return PANGO_ALIGN_CENTER;
    case NSTextAlignment::Right:
      return PANGO_ALIGN_RIGHT;
    default:
      return PANGO_ALIGN_LEFT;
  }
}

std::shared_ptr<UIFont> fontOrDefault(std::shared_ptr<UIFont> font) {
  // A null font falls back to Helvetica at 12 points, so font_ is never null.
  return font ? std::move(font) : UIFont::fontWithName("Helvetica", 12);
}

// Bottom of each line, in Pango units from the layout's top.
std::vector<int> lineBottoms(PangoLayout* layout) {
  std::vector<int> bottoms;
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  // do-while, since a Pango layout has at least one line, even for empty text.
  do {
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter, nullptr, &logical);
    bottoms.push_back(logical.y + logical.height);
  } while (pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);
  return bottoms;
}

// Set through setMeasuredOnScreen and read by measuringSurface for every layout.
bool measuredOnScreen = false;

// A context on a plain image surface, the kind the screen is drawn on, to set Pango contexts up with.
cairo_t* screenLikeContext() {
  static cairo_t* context = [] {
    // The context holds its own reference to the surface, so destroying ours here leaves the
    // surface alive as long as the context.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* created = cairo_create(surface);
    cairo_surface_destroy(surface);
    return created;
  }();
  // Reset and rescaled on each call so a changed screen scale is picked up.
  cairo_identity_matrix(context);
  cairo_scale(context, UIScreen::mainScreen().scale(), UIScreen::mainScreen().scale());
  return context;
}

// Pango counts lines per paragraph when the height is a line count.
bool hasParagraphBreak(const std::string& text) {
  // Checks for newline, carriage return and U+2029, the paragraph separator.
  return text.find_first_of("\n\r") != std::string::npos || text.find("\u2029") != std::string::npos;
}

}  // namespace

TextLayout::TextLayout(std::string_view text, std::shared_ptr<UIFont> font, std::shared_ptr<UIColor> color)
    : attributes_(pango_attr_list_new()),
      text_(UTF16Index(text).text()),
      font_(fontOrDefault(std::move(font))),
      color_(std::move(color)) {
  // Sets up the Pango context before any layout is built; the destructor relies on context_ being
  // set.
  setUpForMeasuring();
}

TextLayout::TextLayout(const NSAttributedString& text, std::shared_ptr<UIFont> defaultFont,
                       std::shared_ptr<UIColor> defaultColor)
    : attributes_(pango_attr_list_new()),
      font_(fontOrDefault(std::move(defaultFont))),
      color_(std::move(defaultColor)) {
  setUpForMeasuring();
  setText(text);
}

void TextLayout::setMeasuredOnScreen(bool onScreen) { measuredOnScreen = onScreen; }

TextLayout::~TextLayout() {
  if (layout_) g_object_unref(layout_);
  pango_attr_list_unref(attributes_);
  g_object_unref(context_);
}

void TextLayout::setText(const NSAttributedString& text) {
  UTF16Index index(text.string());
  text_ = index.text();
  for (std::size_t location = 0; location < text.length();) {
    NSRange run;
    NSAttributes attributes = text.attributesAtIndex(location, &run);
    // Runs are counted in UTF-16 units, and Pango needs byte offsets, so each run's ends are
    // converted through the index.
    insertAttributes(attributes_, attributes, index.byteOffset(run.location), index.byteOffset(NSMaxRange(run)));
    location = NSMaxRange(run);
  }
  if (text.length() == 0) return;
  // As in StyledText, only the first character's paragraph style sets alignment and line breaking.
  if (auto style = NSAttributeValueAs<NSParagraphStyle>(text.attributesAtIndex(0), NSParagraphStyleAttributeName)) {
    lineBreakMode_ = style->lineBreakMode();
    alignment_ = style->alignment();
  }
}

void TextLayout::setMaxSize(CGSize size) {
  maxWidth_ = limit(size.width);
  maxHeight_ = limit(size.height);
  // Every setter drops the layout so the next query lays out with the new value.
  invalidate();
}

void TextLayout::setLineBreakMode(NSLineBreakMode mode) {
  lineBreakMode_ = mode;
  invalidate();
}

void TextLayout::setAlignment(NSTextAlignment alignment) {
  alignment_ = alignment;
  invalidate();
}

void TextLayout::setNumberOfLines(std::size_t lines) {
  numberOfLines_ = lines;
  invalidate();
}

void TextLayout::invalidate() {
  if (layout_) g_object_unref(layout_);
  layout_ = nullptr;
  // Measure again as measuring sets up, on a context that no other surface has set up.
  if (surface_ != measuringSurface()) setUpForMeasuring();
}

std::optional<TextLayout::SurfaceKey> TextLayout::measuringSurface() {
  if (!measuredOnScreen) return std::nullopt;
  // Cached across calls and computed again only when the screen scale changes.
  static std::optional<SurfaceKey> key;
  static CGFloat keyScale = 0;
  if (!key || keyScale != UIScreen::mainScreen().scale()) {
    key = surfaceKey(screenLikeContext());
    keyScale = UIScreen::mainScreen().scale();
  }
  return key;
}

void TextLayout::setUpForMeasuring() const {
  // Replaces the context, releasing the old one before the new one is created.
  if (context_) g_object_unref(context_);
  context_ = FontConfiguration::shared().createContext();
  surface_ = measuringSurface();
  // Only the on-screen mode copies the screen-like surface's settings into the context; otherwise
  // the font configuration's context is used as created.
  if (surface_) pango_cairo_update_context(screenLikeContext(), context_);
}

CGSize TextLayout::size() const {
  layOut();
  return size_;
}

std::size_t TextLayout::lineCount() const {
  layOut();
  return shownLines_;
}

PangoLayout* TextLayout::pangoLayout() const {
  layOut();
  return layout_;
}

bool TextLayout::wraps() const {
  // A single clipped line is laid out without a width, so it stays on one line, is clipped when
  // drawn, and can be aligned by alignmentOffset.
  return maxWidth_ && !(lineBreakMode_ == NSLineBreakMode::ByClipping && numberOfLines_ == 1);
}

// Order matters: ellipsizing for a plain line limit is set before lines are counted, so the count
// sees the result. A height that cuts more is then applied by truncateTo. shownLines_ is taken
// from the line count after that.
void TextLayout::layOut() const {
  if (layout_) return;
  layout_ = pango_layout_new(context_);
  pango_layout_set_text(layout_, text_.data(), static_cast<int>(text_.size()));
  pango_layout_set_font_description(layout_, font_->pangoFontDescription());
  pango_layout_set_attributes(layout_, attributes_);
  pango_layout_set_alignment(layout_, pangoAlignment(alignment_));
  pango_layout_set_justify(layout_, alignment_ == NSTextAlignment::Justified);
  if (wraps()) {
    pango_layout_set_width(layout_, toUnits(*maxWidth_));
    pango_layout_set_wrap(layout_,
                          lineBreakMode_ == NSLineBreakMode::ByCharWrapping ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
  }
  truncateAhead();
  std::size_t allowed = linesWithinLimits();
  if (allowed < static_cast<std::size_t>(pango_layout_get_line_count(layout_))) truncateTo(allowed);
  // Empty text shows no lines, although Pango still reports one.
  shownLines_ = text_.empty() ? 0 : std::min(allowed, static_cast<std::size_t>(pango_layout_get_line_count(layout_)));
  measureShownLines();
}

std::size_t TextLayout::linesWithinLimits() const {
  std::vector<int> bottoms = lineBottoms(layout_);
  std::size_t lines = bottoms.size();
  if (numberOfLines_ > 0) lines = std::min(lines, numberOfLines_);
  if (!maxHeight_) return lines;
  auto fitting =
      std::upper_bound(bottoms.begin(), bottoms.begin() + static_cast<std::ptrdiff_t>(lines), toUnits(*maxHeight_));
  // At least one line is kept, so a 5-point height still shows the first line.
  return std::max<std::size_t>(static_cast<std::size_t>(fitting - bottoms.begin()), 1);
}

// A limit on the number of lines alone is cut by Pango in the same pass (one line per paragraph, or
// lines of a text that is one paragraph); a height that cuts more is only known after laying out.
void TextLayout::truncateAhead() const {
  PangoEllipsizeMode mode = ellipsizeMode(lineBreakMode_);
  // Nothing is cut ahead without an ellipsis, without wrapping or without a line limit.
  if (mode == PANGO_ELLIPSIZE_NONE || !wraps() || numberOfLines_ == 0) return;
  if (numberOfLines_ > 1 && hasParagraphBreak(text_)) return;
  pango_layout_set_ellipsize(layout_, mode);
  // A negative height tells Pango a number of lines rather than a height.
  pango_layout_set_height(layout_, -static_cast<int>(numberOfLines_));
}

void TextLayout::truncateTo(std::size_t lines) const {
  PangoEllipsizeMode mode = ellipsizeMode(lineBreakMode_);
  if (mode == PANGO_ELLIPSIZE_NONE || !wraps()) return;
  // One line: a height of -1 (one line per paragraph; only the first is drawn).
  // More: a height in units, since a negative one counts lines per paragraph,
  // set halfway into the next line so that laying out again for another
  // surface's scale cannot lose the last line and its ellipsis.
  std::vector<int> bottoms = lineBottoms(layout_);
  // Called only when allowed is below the line count, so bottoms[lines] exists. For 2 lines with
  // the bottoms above, the height is 28672 + 7168 = 35840.
  int height = lines == 1 ? -1 : bottoms[lines - 1] + (bottoms[lines] - bottoms[lines - 1]) / 2;
  pango_layout_set_ellipsize(layout_, mode);
  pango_layout_set_height(layout_, height);
}

void TextLayout::measureShownLines() const {
  int widest = 0, bottom = 0;
  PangoLayoutIter* iter = pango_layout_get_iter(layout_);
  // Only shown lines are measured, so hidden lines below the limit add neither width nor height.
  // With none shown, the size is (0, 0).
  for (std::size_t line = 0; line < shownLines_; ++line, pango_layout_iter_next_line(iter)) {
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter, nullptr, &logical);
    widest = std::max(widest, logical.width);
    bottom = logical.y + logical.height;
  }
  pango_layout_iter_free(iter);
  widestLine_ = toPoints(widest);
  // An unwrapped line can be wider than the maximum, so the width is capped to what drawAtPoint's
  // clip lets through.
  size_ = {maxWidth_ ? std::min(widestLine_, *maxWidth_) : widestLine_, toPoints(bottom)};
}

CGFloat TextLayout::alignmentOffset(CGFloat lineWidth) const {
  // A wrapped layout is aligned by Pango within its set width. Only an unwrapped line narrower
  // than the maximum width is shifted here. For example, a 40-point line in a 100-point width is
  // shifted 30 points when centred.
  if (wraps() || !maxWidth_ || lineWidth >= *maxWidth_) return 0;
  switch (alignment_) {
    case NSTextAlignment::Center:
      return (*maxWidth_ - lineWidth) / 2;
    case NSTextAlignment::Right:
      return *maxWidth_ - lineWidth;
    default:
      return 0;
  }
}

void TextLayout::drawAtPoint(CGContextRef drawingContext, CGPoint point) const {
  cairo_t* context = CGContextCairo(drawingContext);
  layOut();
  // The layout is still built, and its size known, even when there is no Cairo context or nothing
  // to show.
  if (!context || shownLines_ == 0) return;
  // Saving first keeps the source colour and clip from leaking into the caller's context.
  cairo_save(context);
  matchSurface(drawingContext);
  // With no colour, the context's current source is drawn with.
  if (color_) cairo_set_source_rgba(context, color_->red(), color_->green(), color_->blue(), color_->alpha());
  // Only lines wider than the maximum are clipped, to the maximum width and the shown height.
  if (maxWidth_ && widestLine_ > *maxWidth_) {
    cairo_rectangle(context, point.x, point.y, *maxWidth_, size_.height);
    cairo_clip(context);
  }
  PangoLayoutIter* iter = pango_layout_get_iter(layout_);
  for (std::size_t line = 0; line < shownLines_; ++line, pango_layout_iter_next_line(iter)) {
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter, nullptr, &logical);
    // logical.x carries Pango's own offset within a set width; the manual offset applies only when
    // no width is set.
    CGFloat x = point.x + alignmentOffset(toPoints(logical.width)) + toPoints(logical.x);
    // Each line is placed by its baseline, measured from the layout's top.
    cairo_move_to(context, x, point.y + toPoints(pango_layout_iter_get_baseline(iter)));
    pango_cairo_show_layout_line(context, pango_layout_iter_get_line_readonly(iter));
  }
  pango_layout_iter_free(iter);
  cairo_restore(context);
}

std::optional<std::size_t> TextLayout::characterIndexAtPoint(CGPoint point) const {
  layOut();
  if (shownLines_ == 0) return std::nullopt;
  int index = 0, trailing = 0;
  // The point is relative to the layout's top-left corner, in points. A point outside the layout
  // yields no index.
  if (!pango_layout_xy_to_index(layout_, static_cast<int>(std::lround(point.x * PANGO_SCALE)),
                                static_cast<int>(std::lround(point.y * PANGO_SCALE)), &index, &trailing))
    return std::nullopt;
  // Converts the byte index into a count of UTF-16 units before it, which is the index of the
  // character hit.
  return NSString::length(std::string_view(text_).substr(0, static_cast<std::size_t>(index)));
}

TextLayout::SurfaceKey TextLayout::surfaceKey(cairo_t* context) {
  cairo_matrix_t matrix;
  cairo_get_matrix(context, &matrix);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_surface_get_font_options(cairo_get_target(context), options);
  cairo_font_options_t* contextOptions = cairo_font_options_create();
  cairo_get_font_options(context, contextOptions);
  cairo_font_options_merge(options, contextOptions);
  // Only the linear part of the matrix is kept, so drawing at another translation on the same
  // surface counts as the same surface.
  SurfaceKey key{matrix.xx, matrix.yx, matrix.xy, matrix.yy, cairo_font_options_hash(options)};
  cairo_font_options_destroy(contextOptions);
  cairo_font_options_destroy(options);
  return key;
}

// Lays out again for this surface's transform, only when it differs from the last drawing's; unhinted
// metrics keep the lines where they were measured.
void TextLayout::matchSurface(CGContextRef drawingContext) const {
  cairo_t* context = CGContextCairo(drawingContext);
  SurfaceKey key = surfaceKey(context);
  // A matching key skips the re-layout, so repeated draws to one surface reuse the lines.
  if (surface_ == key) return;
  pango_cairo_update_context(context, context_);
  // Keeps the line count and truncation fixed at layOut and has Pango recompute metrics for the
  // new context.
  if (layout_) pango_layout_context_changed(layout_);
  surface_ = key;
}
