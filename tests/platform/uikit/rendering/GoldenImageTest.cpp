/*
 * Checks that GoldenImage::matches fails when no reference picture exists and writes no reference.
 * The drawing must be saved as <name>-actual.png in the temp directory, and that path must appear
 * in the failure message. NoGoldenUpdate keeps VEXLO_UPDATE_GOLDEN unset for the test, and the
 * process id in the name keeps runs apart.
 */
#include <gtest/gtest.h>

#include <cairo.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/drawing/CairoHandle.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/PixelProbe.h"

namespace {

// VEXLO_UPDATE_GOLDEN unset for the test's span, as it was before afterwards.
class NoGoldenUpdate {
 public:
  NoGoldenUpdate() {
    // The old value is saved before unsetting, so the destructor can put it back.
    if (const char* value = std::getenv(kVariable)) saved_ = value;
    unsetenv(kVariable);
  }
  ~NoGoldenUpdate() {
    // Restores only a saved value; a variable unset before the test stays unset.
    if (saved_) setenv(kVariable, saved_->c_str(), 1);
  }

 private:
  static constexpr const char* kVariable = "VEXLO_UPDATE_GOLDEN";
  std::optional<std::string> saved_;
};

TEST(GoldenReferenceTest, AMissingReferenceFailsWithTheDrawingsPathAndWritesNoReference) {
  NoGoldenUpdate noUpdate;
  // The process id in the name keeps concurrent runs from sharing the reference or candidate
  // files.
  std::string name = "no-such-reference-" + std::to_string(getpid());
  CairoSurfacePtr drawing = adoptCairo(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 3));
  cairo_t* context = cairo_create(drawing.get());
  cairo_set_source_rgb(context, 1, 0, 0);
  cairo_paint(context);
  cairo_destroy(context);

  ::testing::AssertionResult result = GoldenImage::matches(drawing.get(), name);

  EXPECT_FALSE(result);
  EXPECT_FALSE(std::filesystem::exists(GoldenImage::referencePath(name)));
  std::filesystem::path candidate = std::filesystem::temp_directory_path() / (name + "-actual.png");
  EXPECT_NE(std::string(result.message()).find(candidate.string()), std::string::npos) << result.message();
  CairoSurfacePtr written = adoptCairo(cairo_image_surface_create_from_png(candidate.c_str()));
  ASSERT_EQ(cairo_surface_status(written.get()), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(written.get()), 4);
  // (3, 2) is the bottom-right pixel of the 4 x 3 drawing, all of which cairo_paint made red.
  EXPECT_TRUE(hasColor(written.get(), 3, 2, kRed));
  // The error_code overloads keep cleanup from throwing when a file is absent.
  std::error_code ignored;
  std::filesystem::remove(candidate, ignored);
  std::filesystem::remove(GoldenImage::referencePath(name), ignored);
}

}  // namespace
