#pragma once

#include <cairo.h>

// A floor's frame: a new white image surface of `width` x `height` points at
// `scale`, with a context drawing on it in points.
cairo_t* newBareFrame(double width, double height, double scale);

// Flushes the frame's pixels so the drawing cannot be skipped, then frees it.
void endBareFrame(cairo_t* frame);
