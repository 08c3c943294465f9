/*
 * Implements the CG drawing calls on Cairo: a CGContextRef is reinterpreted as the cairo_t behind
 * it, and each call forwards to the matching Cairo call or returns early on a null context. A
 * process-wide stack holds the current context, and push and pop must be paired. A transparency
 * layer's begin and end must run in that order on the same context, because end pops the group and
 * restores the state that begin pushed.
 */
#include "platform/uikit/drawing/CGContext.h"

#include <cairo.h>

#include <vector>

namespace {

std::vector<CGContextRef>& contextStack() {
  // A function-local static, so the stack exists on first use whatever the initialisation order;
  // it holds borrowed pointers and destroys no context.
  static std::vector<CGContextRef> stack;
  return stack;
}

cairo_line_cap_t cairoCap(CGLineCap cap) {
  switch (cap) {
    case CGLineCap::Round:
      return CAIRO_LINE_CAP_ROUND;
    case CGLineCap::Square:
      return CAIRO_LINE_CAP_SQUARE;
    case CGLineCap::Butt:
      // Butt, and any value outside the three, falls through to Cairo's butt cap.
      break;
  }
  return CAIRO_LINE_CAP_BUTT;
}

}  // namespace

CGContextRef UIGraphicsGetCurrentContext() { return contextStack().empty() ? nullptr : contextStack().back(); }

void UIGraphicsPushContext(CGContextRef context) { contextStack().push_back(context); }

void UIGraphicsPopContext() {
  // Popping an empty stack is ignored, so an unmatched pop cannot underflow.
  if (!contextStack().empty()) contextStack().pop_back();
}

// Each function does nothing without a context, as on the platform.
// A CGContextRef is the cairo_t pointer itself (CairoContext.h).
#define VX_WITH_CAIRO(context)                          \
  cairo_t* cairo = reinterpret_cast<cairo_t*>(context); \
  if (!cairo) return

void CGContextSaveGState(CGContextRef context) {
  VX_WITH_CAIRO(context);
  cairo_save(cairo);
}

void CGContextRestoreGState(CGContextRef context) {
  VX_WITH_CAIRO(context);
  cairo_restore(cairo);
}

void CGContextTranslateCTM(CGContextRef context, CGFloat tx, CGFloat ty) {
  VX_WITH_CAIRO(context);
  cairo_translate(cairo, tx, ty);
}

void CGContextClipToRect(CGContextRef context, CGRect rect) {
  VX_WITH_CAIRO(context);
  cairo_rectangle(cairo, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
  cairo_clip(cairo);
}

void CGContextSetRGBFillColor(CGContextRef context, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
  VX_WITH_CAIRO(context);
  cairo_set_source_rgba(cairo, red, green, blue, alpha);
}

// Cairo has one source for fills and strokes; drawing here sets the colour right before each use.
void CGContextSetRGBStrokeColor(CGContextRef context, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
  CGContextSetRGBFillColor(context, red, green, blue, alpha);
}

void CGContextSetLineWidth(CGContextRef context, CGFloat width) {
  VX_WITH_CAIRO(context);
  cairo_set_line_width(cairo, width);
}

void CGContextSetLineCap(CGContextRef context, CGLineCap cap) {
  VX_WITH_CAIRO(context);
  cairo_set_line_cap(cairo, cairoCap(cap));
}

void CGContextFillRect(CGContextRef context, CGRect rect) {
  VX_WITH_CAIRO(context);
  cairo_rectangle(cairo, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
  cairo_fill(cairo);
}

void CGContextMoveToPoint(CGContextRef context, CGFloat x, CGFloat y) {
  VX_WITH_CAIRO(context);
  cairo_move_to(cairo, x, y);
}

void CGContextAddLineToPoint(CGContextRef context, CGFloat x, CGFloat y) {
  VX_WITH_CAIRO(context);
  cairo_line_to(cairo, x, y);
}

void CGContextStrokePath(CGContextRef context) {
  VX_WITH_CAIRO(context);
  cairo_stroke(cairo);
}

void CGContextBeginTransparencyLayer(CGContextRef context) {
  VX_WITH_CAIRO(context);
  cairo_save(cairo);
  cairo_push_group(cairo);
}

void CGContextEndTransparencyLayerDarkened(CGContextRef context, CGFloat darkening) {
  VX_WITH_CAIRO(context);
  // ATOP paints black only where the group already has content, so transparent areas stay
  // transparent; zero or negative darkening skips this pass.
  if (darkening > 0) {
    cairo_set_operator(cairo, CAIRO_OPERATOR_ATOP);
    cairo_set_source_rgba(cairo, 0, 0, 0, darkening);
    cairo_paint(cairo);
  }
  // The group becomes the source and is painted onto the target; the restore then undoes begin's
  // save, so that source does not carry over into later drawing.
  cairo_pop_group_to_source(cairo);
  cairo_paint(cairo);
  cairo_restore(cairo);
}
