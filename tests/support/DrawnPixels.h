#pragma once

#include <cairo.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/uikit/drawing/CairoContext.h"
#include "platform/uikit/drawing/CairoHandle.h"
#include "platform/uikit/views/UIView.h"

// A view's own content (drawContentInContext, not its background or
// subviews) drawn at scale 1 into a transparent surface of its bounds' size,
// set up in bounds coordinates with a black source as the renderer does.
class DrawnPixels {
 public:
  struct Pixel {
    int red, green, blue, alpha;  // premultiplied, 0 to 255
  };

  explicit DrawnPixels(UIView& view)
      : surface_(adoptCairo(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(view.bounds().size.width),
                                                       static_cast<int>(view.bounds().size.height)))) {
    cairo_t* context = cairo_create(surface_.get());
    cairo_translate(context, -view.bounds().origin.x, -view.bounds().origin.y);
    cairo_set_source_rgb(context, 0, 0, 0);
    view.drawContentInContext(CGContextFromCairo(context));
    cairo_destroy(context);
    cairo_surface_flush(surface_.get());
  }

  int width() const { return cairo_image_surface_get_width(surface_.get()); }
  int height() const { return cairo_image_surface_get_height(surface_.get()); }

  Pixel at(int x, int y) const {
    const unsigned char* row = cairo_image_surface_get_data(surface_.get()) +
                               std::ptrdiff_t{y} * cairo_image_surface_get_stride(surface_.get());
    const unsigned char* pixel = row + std::ptrdiff_t{4} * x;  // B, G, R, A in memory on little-endian machines
    return {pixel[2], pixel[1], pixel[0], pixel[3]};
  }

  // The smallest rectangle holding every pixel with some alpha; empty when none.
  CGRect inkBounds() const {
    int left = width(), top = height(), right = -1, bottom = -1;
    for (int y = 0; y < height(); ++y) {
      for (int x = 0; x < width(); ++x) {
        if (at(x, y).alpha == 0) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    if (right < 0) return CGRectZero;
    return CGRectMake(left, top, right - left + 1, bottom - top + 1);
  }

  // Any pixel in the rectangle for which `test` holds.
  template <class Test>
  bool any(const CGRect& rect, Test test) const {
    for (int y = static_cast<int>(rect.origin.y); y < static_cast<int>(CGRectGetMaxY(rect)); ++y) {
      for (int x = static_cast<int>(rect.origin.x); x < static_cast<int>(CGRectGetMaxX(rect)); ++x) {
        if (test(at(x, y))) return true;
      }
    }
    return false;
  }

  bool writePNG(const std::string& path) const {
    return cairo_surface_write_to_png(surface_.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
  }

 private:
  CairoSurfacePtr surface_;
};
