/*
 * Makes a flat one-colour UIImage, truncating the point size to whole pixels, so a width of 10.9
 * gives 10.
 */
#pragma once

#include <cairo.h>

#include <memory>

#include "platform/uikit/drawing/UIImage.h"

// A one-colour picture of `size` points at scale 1.
inline std::shared_ptr<UIImage> solidImage(CGSize size, double red, double green, double blue) {
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(size.width), static_cast<int>(size.height));
  cairo_t* context = cairo_create(surface);
  cairo_set_source_rgb(context, red, green, blue);
  cairo_paint(context);
  cairo_destroy(context);
  auto image = UIImage::imageWithSurface(surface, 1);
  cairo_surface_destroy(surface);
  return image;
}
