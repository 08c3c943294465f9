/*
 * Reads pixels back from Cairo ARGB32 image surfaces as straight colours and checks them against
 * expected ones within a slack. topRows copies the upper strip of a rendering.
 */
#pragma once

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "platform/uikit/drawing/CairoHandle.h"

// Reading colours back from rendered Cairo image surfaces.

// Straight (not premultiplied) 8-bit channels.
struct Pixel {
  int red, green, blue, alpha;
  bool operator==(const Pixel&) const = default;
};

inline constexpr Pixel kClear{0, 0, 0, 0};
inline constexpr Pixel kWhite{255, 255, 255, 255};
inline constexpr Pixel kRed{255, 0, 0, 255};
inline constexpr Pixel kGreen{0, 255, 0, 255};
inline constexpr Pixel kBlue{0, 0, 255, 255};
inline constexpr Pixel kBlack{0, 0, 0, 255};

// A point to look at and the colour expected there.
struct Probe {
  int x, y;
  Pixel expected;
};

inline Pixel pixelAt(cairo_surface_t* surface, int x, int y) {
  // Flushed first so that drawing still pending on the surface is in the data read below.
  cairo_surface_flush(surface);
  const unsigned char* row =
      cairo_image_surface_get_data(surface) + std::ptrdiff_t{y} * cairo_image_surface_get_stride(surface);
  // x and y must lie inside the surface; the native 32-bit read puts alpha in the top byte and
  // blue in the lowest.
  uint32_t argb = reinterpret_cast<const uint32_t*>(row)[x];
  int alpha = static_cast<int>(argb >> 24);
  auto channel = [&](int shift) {
    int premultiplied = static_cast<int>((argb >> shift) & 0xff);
    // Undoes premultiplication: a stored 128 at alpha 128 gives round(128 × 255 / 128) = 255. At
    // alpha 0 every channel reads 0.
    return alpha == 0 ? 0 : static_cast<int>(std::lround(premultiplied * 255.0 / alpha));
  };
  return {channel(16), channel(8), channel(0), alpha};
}

inline std::string describe(const Pixel& p) {
  std::ostringstream out;
  out << "(" << p.red << ", " << p.green << ", " << p.blue << ", " << p.alpha << ")";
  return out.str();
}

// Anti-aliasing and 8-bit rounding leave a little slack.
inline ::testing::AssertionResult hasColor(cairo_surface_t* surface, int x, int y, const Pixel& expected,
                                           int slack = 2) {
  Pixel actual = pixelAt(surface, x, y);
  // With an expected alpha of 0 only alpha is compared, since a transparent pixel's channels carry
  // no colour.
  bool same = std::abs(actual.alpha - expected.alpha) <= slack &&
              (expected.alpha == 0 ||
               (std::abs(actual.red - expected.red) <= slack && std::abs(actual.green - expected.green) <= slack &&
                std::abs(actual.blue - expected.blue) <= slack));
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << describe(actual) << ", expected "
                                       << describe(expected);
}

// A copy of the top `height` pixel rows of an image surface.
inline CairoSurfacePtr topRows(cairo_surface_t* image, int height) {
  int width = cairo_image_surface_get_width(image);
  CairoSurfacePtr top = adoptCairo(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  cairo_t* context = cairo_create(top.get());
  cairo_set_source_surface(context, image, 0, 0);
  // SOURCE copies the image's pixels, alpha included, instead of blending them; rows below
  // `height` fall outside the new surface and are dropped.
  cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
  cairo_paint(context);
  cairo_destroy(context);
  return top;
}
