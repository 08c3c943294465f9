#pragma once

#include <cairo.h>
#include <pango/pango.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/uikit/drawing/CGContext.h"
#include "platform/uikit/drawing/UIColor.h"
#include "platform/uikit/geometry/CGGeometry.h"
#include "platform/uikit/text/NSAttributedString.h"
#include "platform/uikit/text/NSParagraphStyle.h"
#include "platform/uikit/text/UIFont.h"

// The one place text meets Pango: lays a text out within limits, gives its size in points and draws it.
// Measuring and drawing share it, so what is drawn is exactly what was measured.
//
// Lines: a width limit wraps the text (word wrapping, and the truncating modes, at UAX #14 breaks; char
// wrapping at any character); clipping with one line does not wrap and is cut at the width. The lines
// shown are the first ones within the number of lines and the whole lines within the height limit, at
// least one; a truncating mode ends the last line shown with an ellipsis when text is left out.
//
// A layout is laid out once, at the identity transform (or as on the screen, below), and keeps its lines
// until a limit or mode changes; drawing lays it out again only when the context's transform (or its
// surface's font options) differ from the last layout's, so drawing the same layout frame after frame costs
// no Pango layout.
class TextLayout {
 public:
  // Limits at or above this are no limit.
  static constexpr CGFloat kUnlimited = 1e6;

  // Text in one font; without a colour it draws in the context's current source (the fill colour).
  TextLayout(std::string_view text, std::shared_ptr<UIFont> font, std::shared_ptr<UIColor> color = nullptr);
  // Ranges without a font or foreground colour use the defaults; no default font means Helvetica 12.
  TextLayout(const NSAttributedString& text, std::shared_ptr<UIFont> defaultFont,
             std::shared_ptr<UIColor> defaultColor = nullptr);
  ~TextLayout();
  TextLayout(const TextLayout&) = delete;
  TextLayout& operator=(const TextLayout&) = delete;

  // No limit unless set.
  void setMaxSize(CGSize size);
  // Unless set: the paragraph style at the text's start, else word wrapping and natural alignment.
  void setLineBreakMode(NSLineBreakMode mode);
  void setAlignment(NSTextAlignment alignment);
  // 0 (the default) is no limit.
  void setNumberOfLines(std::size_t lines);

  // The lines shown: the widest (never wider than the width limit) by their total height, not rounded.
  // An empty text is (0, 0).
  CGSize size() const;
  std::size_t lineCount() const;
  // The top-left corner of the layout at `point`; with a width limit, lines are aligned within that width.
  void drawAtPoint(CGContextRef context, CGPoint point) const;
  // The UTF-16 index of the character under `point` (from the layout's top-left corner, lines
  // left-aligned), or nothing when the point is off the text.
  std::optional<std::size_t> characterIndexAtPoint(CGPoint point) const;
  // The colour of ranges without their own; changes only what is drawn, not the lines.
  void setColor(std::shared_ptr<UIColor> color) { color_ = std::move(color); }

  // Whether text is measured as it is drawn on the main screen (an image surface at the screen's scale)
  // rather than at the identity transform; off unless set. The window host, which draws every text there,
  // sets it: a label measured and then drawn is laid out once, and Pango loads its fonts at one size. The
  // sizes are those of the drawn lines, which differ slightly from the identity transform's (Pango's line
  // heights depend on the scale).
  static void setMeasuredOnScreen(bool onScreen);

  // Lays out for the transform and surface of `context` (until a limit or mode changes), so that a layout
  // measured just before it is drawn there is laid out once.
  void matchSurface(CGContextRef context) const;

  // For renderers and tests; laid out on first use.
  PangoLayout* pangoLayout() const;

 private:
  // What Pango lays out for on a surface: the transform without its translation, and the surface's
  // font options.
  struct SurfaceKey {
    double xx, yx, xy, yy;
    unsigned long fontOptions;
    bool operator==(const SurfaceKey&) const = default;
  };
  static SurfaceKey surfaceKey(cairo_t* context);
  // What measuring sets a new context up for: none at the identity transform, else the screen.
  static std::optional<SurfaceKey> measuringSurface();

  void setText(const NSAttributedString& text);
  void invalidate();
  void setUpForMeasuring() const;
  void truncateAhead() const;
  void layOut() const;
  bool wraps() const;
  std::size_t linesWithinLimits() const;
  void truncateTo(std::size_t lines) const;
  void measureShownLines() const;
  CGFloat alignmentOffset(CGFloat lineWidth) const;

  mutable PangoContext* context_ = nullptr;
  // The surface the context was last set up for; none while it measures at the identity transform.
  mutable std::optional<SurfaceKey> surface_;
  PangoAttrList* attributes_;
  std::string text_;
  std::shared_ptr<UIFont> font_;
  std::shared_ptr<UIColor> color_;
  std::optional<CGFloat> maxWidth_, maxHeight_;
  NSLineBreakMode lineBreakMode_ = NSLineBreakMode::ByWordWrapping;
  NSTextAlignment alignment_ = NSTextAlignment::Natural;
  std::size_t numberOfLines_ = 0;

  mutable PangoLayout* layout_ = nullptr;
  mutable std::size_t shownLines_ = 0;
  mutable CGFloat widestLine_ = 0;
  mutable CGSize size_;
};
