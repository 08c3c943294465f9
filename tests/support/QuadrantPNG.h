#pragma once

#include <cairo.h>

#include <string>

// PNG bytes of a `width` x `height` picture in four quadrants: red top left,
// green top right, blue bottom left, white bottom right. Flat colours
// compress well: 4096 x 4096 takes about 65 KB.
inline std::string quadrantPNG(int width, int height) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* context = cairo_create(surface);
  const double colours[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
  for (int quadrant = 0; quadrant < 4; ++quadrant) {
    cairo_set_source_rgb(context, colours[quadrant][0], colours[quadrant][1], colours[quadrant][2]);
    const int column = quadrant % 2, row = quadrant / 2;
    cairo_rectangle(context, column * width / 2.0, row * height / 2.0, width / 2.0, height / 2.0);
    cairo_fill(context);
  }
  cairo_destroy(context);
  std::string bytes;
  cairo_surface_write_to_png_stream(
      surface,
      [](void* target, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(target)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
      },
      &bytes);
  cairo_surface_destroy(surface);
  return bytes;
}
