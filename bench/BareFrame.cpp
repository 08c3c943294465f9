/*
 * Makes and ends the bare Cairo frames the floors draw on: newBareFrame paints a white,
 * point-scaled image surface, and each frame it returns must go to endBareFrame to be flushed and
 * freed.
 */
#include "bench/BareFrame.h"

#include <benchmark/benchmark.h>

cairo_t* newBareFrame(double width, double height, double scale) {
  // Pixels are points times scale, truncated: 320 x 568 at 2 gives 640 x 1136.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width * scale),
                                                        static_cast<int>(height * scale));
  cairo_t* frame = cairo_create(surface);
  cairo_surface_destroy(surface);  // the context holds it
  cairo_scale(frame, scale, scale);
  cairo_set_source_rgb(frame, 1, 1, 1);
  cairo_paint(frame);
  return frame;
}

void endBareFrame(cairo_t* frame) {
  cairo_surface_t* surface = cairo_get_target(frame);
  cairo_surface_flush(surface);
  benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
  cairo_destroy(frame);
}
