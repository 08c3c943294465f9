/*
 * Checks the window WindowFit::forArea picks for a 320 by 568 point screen on each usable desktop
 * area. Each case gives the expected scale and the window size in pixels, which is points times
 * scale: scale 2 gives 640 by 1136. Each case is one gtest parameter, printed and named by its
 * name field.
 */
#include "app/WindowFit.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct FitCase {
  const char* name;
  int usableWidth, usableHeight;
  WindowFit fit;
};

void PrintTo(const FitCase& value, std::ostream* out) { *out << value.name; }

class WindowFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(WindowFitTest, TakesTheLargestScaleWhoseWindowFitsWithItsDecorations) {
  const FitCase& area = GetParam();
  WindowFit fit = WindowFit::forArea(CGSizeMake(320, 568), area.usableWidth, area.usableHeight);
  EXPECT_EQ(fit.scale, area.fit.scale);
  EXPECT_EQ(fit.width, area.fit.width);
  EXPECT_EQ(fit.height, area.fit.height);
}

constexpr int kMargin = WindowFit::kDecorationsMargin;

// A scale fits when the area holds its window plus kDecorationsMargin on each axis. A height of
// 1053 falls short of 1136 plus the margin, so the expected scale is 1. An area of 0 by 0 expects
// scale 2.
INSTANTIATE_TEST_SUITE_P(
    Displays, WindowFitTest,
    ::testing::Values(FitCase{"Screen1920x1200", 1920, 1200, {2, 640, 1136}},
                      FitCase{"JustRoomForScale2", 640 + kMargin, 1136 + kMargin, {2, 640, 1136}},
                      FitCase{"OnePixelShortOfScale2", 1920, 1136 + kMargin - 1, {1, 320, 568}},
                      FitCase{"Screen1920x1080WithAPanel", 1920, 1053, {1, 320, 568}},
                      FitCase{"Screen1280x800", 1280, 800, {1, 320, 568}},
                      FitCase{"TooLowEvenForScale1", 1024, 284 + kMargin, {1, 160, 284}},
                      FitCase{"UnknownArea", 0, 0, {2, 640, 1136}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
