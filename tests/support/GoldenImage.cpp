/*
 * Checks a drawn cairo surface against a reference PNG named after the test. Asking for an update
 * writes the drawing as the reference and still fails, so the new picture gets looked at.
 * Otherwise the surfaces must be the same size with at most a small share of pixels off. On any
 * mismatch or missing reference, the drawing is saved in the temp directory for inspection.
 */
#include "tests/support/GoldenImage.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/uikit/drawing/CairoHandle.h"

namespace {

// Largest difference allowed in any one byte of a pixel; for example, 200 against 209 is off by 9,
// so that pixel counts as differing.
constexpr int kChannelTolerance = 8;
// Share of pixels allowed to differ: for a 100 x 100 drawing, up to 50 of 10000 pass.
constexpr double kDifferingShare = 0.005;

struct Difference {
  bool sameSize = false;
  long differing = 0;
  long total = 0;
};

// Both surfaces are flushed before their raw data is read. Each pixel is read as one 32-bit word
// and all four bytes are checked by shifting, so channel order does not matter. A pixel counts
// once however many channels differ. On a size mismatch, differing and total stay 0.
Difference compare(cairo_surface_t* actual, cairo_surface_t* expected) {
  cairo_surface_flush(actual);
  cairo_surface_flush(expected);
  int width = cairo_image_surface_get_width(actual), height = cairo_image_surface_get_height(actual);
  Difference difference;
  difference.sameSize =
      width == cairo_image_surface_get_width(expected) && height == cairo_image_surface_get_height(expected);
  if (!difference.sameSize) return difference;
  difference.total = static_cast<long>(width) * height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint32_t a = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(actual) +
                                                     std::ptrdiff_t{y} * cairo_image_surface_get_stride(actual))[x];
      uint32_t b = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(expected) +
                                                     std::ptrdiff_t{y} * cairo_image_surface_get_stride(expected))[x];
      for (int shift = 0; shift < 32; shift += 8) {
        if (std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) >
            kChannelTolerance) {
          ++difference.differing;
          break;
        }
      }
    }
  }
  return difference;
}

bool writePNG(cairo_surface_t* surface, const std::filesystem::path& path) {
  return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

std::string sizeOf(cairo_surface_t* surface) {
  return std::to_string(cairo_image_surface_get_width(surface)) + " x " +
         std::to_string(cairo_image_surface_get_height(surface));
}

// Only the exact value "1" asks for an update; "true" or "0" do not.
bool updateRequested() {
  const char* update = std::getenv("VEXLO_UPDATE_GOLDEN");
  return update && std::string(update) == "1";
}

}  // namespace

std::filesystem::path GoldenImage::referencePath(const std::string& name) {
  return std::filesystem::path(VEXLO_GOLDEN_DIR) / (name + ".png");
}

::testing::AssertionResult GoldenImage::matches(cairo_surface_t* actual, const std::string& name) {
  if (!actual) return ::testing::AssertionFailure() << "nothing was drawn for " << name;
  std::filesystem::path golden = referencePath(name);
  if (updateRequested()) {
    std::error_code ignored;
    std::filesystem::create_directories(golden.parent_path(), ignored);
    if (!writePNG(actual, golden)) {
      return ::testing::AssertionFailure() << "could not write the reference picture " << golden;
    }
    return ::testing::AssertionFailure() << "wrote the reference picture " << golden << "; look at it, then commit it";
  }
  // Named after the test and overwritten on every failing run.
  std::filesystem::path written = std::filesystem::temp_directory_path() / (name + "-actual.png");
  if (!std::filesystem::exists(golden)) {
    writePNG(actual, written);
    return ::testing::AssertionFailure() << "there is no reference picture " << golden << "; this drawing is at "
                                         << written << " (VEXLO_UPDATE_GOLDEN=1 takes it as the reference)";
  }
  // A PNG that cannot be read yields a surface with an error status rather than null, so the
  // status is checked before comparing.
  CairoSurfacePtr expected = adoptCairo(cairo_image_surface_create_from_png(golden.c_str()));
  if (cairo_surface_status(expected.get()) != CAIRO_STATUS_SUCCESS) {
    return ::testing::AssertionFailure() << "could not read " << golden;
  }
  Difference difference = compare(actual, expected.get());
  if (difference.sameSize &&
      static_cast<double>(difference.differing) <= kDifferingShare * static_cast<double>(difference.total)) {
    return ::testing::AssertionSuccess();
  }
  writePNG(actual, written);
  auto failure = ::testing::AssertionFailure();
  if (difference.sameSize) {
    failure << difference.differing << " of " << difference.total << " pixels differ from " << golden;
  } else {
    failure << "the drawing is " << sizeOf(actual) << ", " << golden << " is " << sizeOf(expected.get());
  }
  return failure << "; this drawing is at " << written << " (VEXLO_UPDATE_GOLDEN=1 takes it as the new reference)";
}
