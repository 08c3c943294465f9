#pragma once

#include <cairo.h>

#include "platform/uikit/drawing/CGContext.h"

// The Cairo context behind a CGContextRef, for the drawing, text, layer and
// rendering sources only. A CGContextRef is the cairo_t pointer itself, so the
// two conversions cost nothing.
inline cairo_t* CGContextCairo(CGContextRef context) { return reinterpret_cast<cairo_t*>(context); }
inline CGContextRef CGContextFromCairo(cairo_t* context) { return reinterpret_cast<CGContextRef>(context); }
