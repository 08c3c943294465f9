#pragma once

#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <string>

// Reviewed reference pictures in tests/golden, compared with fresh renderings.
// A channel more than 8 apart on more than 0.5 % of the pixels is a
// difference; anti-aliasing noise is not.
class GoldenImage {
 public:
  // Whether `actual` matches tests/golden/<name>.png. On a mismatch, or
  // when there is no such reference, it fails and the rendering is written
  // to the temporary directory as <name>-actual.png, its path in the
  // message; the reference is left alone. Only VEXLO_UPDATE_GOLDEN=1 in the
  // environment writes `actual` as the reference (and fails, so that it is
  // looked at before it is committed).
  static ::testing::AssertionResult matches(cairo_surface_t* actual, const std::string& name);
  // tests/golden/<name>.png
  static std::filesystem::path referencePath(const std::string& name);
};
