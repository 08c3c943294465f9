/*
 * Checks that the renderer skips a view's background fill only when opaque views drawn above it
 * cover every pixel. Each case adds a red view to RenderTest's canvas and lets its cover function
 * add more views. The test renders while counting fills through CALayer::backgroundFillsDrawn,
 * then replaces the red fill with a red picture as contents and renders again. The two pictures
 * must match pixel for pixel. The fill counts must differ by 0 when the red fill was skipped and
 * by 1 when it was drawn.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <functional>
#include <memory>
#include <numbers>

#include "platform/uikit/drawing/CairoHandle.h"
#include "platform/uikit/layers/CALayer.h"
#include "tests/support/RenderTest.h"
#include "tests/support/SolidImage.h"

namespace {

// RenderTest's ways to add coloured views, for the cases below.
struct Views : RenderTest {
  using RenderTest::addView;
  using RenderTest::blue;
  using RenderTest::green;
  using RenderTest::makeView;
  // Half alpha makes it translucent, so red under it stays visible.
  static std::shared_ptr<UIColor> halfBlue() { return UIColor::colorWithRed(0, 0, 1, 0.5); }
};

// A red view at (10, 10, 80, 80) on the white canvas, and opaque views drawn around it. Its fill may be skipped
// only where they paint every one of its pixels over whole: the picture is the same as with the red given as
// contents (a picture, which is never skipped) instead of a fill.
struct Case {
  const char* name;
  // Adds the covering views; it is given the canvas and the red view so a case can also move or
  // reparent red.
  std::function<void(const std::shared_ptr<UIView>& canvas, const std::shared_ptr<UIView>& red)> cover;
  bool redFillSkipped;
};

class FillOcclusionTest : public RenderTest, public ::testing::WithParamInterface<Case> {
 protected:
  // A rendered picture and the number of background fills drawn during that render.
  struct Drawn {
    CairoSurfacePtr picture;
    std::uint64_t fills;
  };

  // The fill counter is cumulative, so the count for this render is the difference across it.
  Drawn draw() {
    std::uint64_t before = CALayer::backgroundFillsDrawn();
    CairoSurfacePtr picture = render();
    return {picture, CALayer::backgroundFillsDrawn() - before};
  }

  // Flushes both surfaces before reading their memory, returns false when stride or height differ,
  // then compares stride * height bytes.
  static bool samePixels(cairo_surface_t* a, cairo_surface_t* b) {
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    int stride = cairo_image_surface_get_stride(a), height = cairo_image_surface_get_height(a);
    return stride == cairo_image_surface_get_stride(b) && height == cairo_image_surface_get_height(b) &&
           std::memcmp(cairo_image_surface_get_data(a), cairo_image_surface_get_data(b),
                       static_cast<std::size_t>(stride) * height) == 0;
  }
};

TEST_P(FillOcclusionTest, AFillIsSkippedOnlyWhereNoPixelOfItCanShow) {
  auto red = addView(canvas, CGRectMake(10, 10, 80, 80), RenderTest::red());
  GetParam().cover(canvas, red);
  Drawn asFill = draw();
  // Removing the fill leaves red only as contents, which is never skipped, so this render shows
  // what the fill render must match.
  red->setBackgroundColor(nullptr);
  red->layer()->setContents(solidImage(CGSizeMake(80, 80), 1, 0, 0));
  Drawn asContents = draw();
  ASSERT_TRUE(asFill.picture && asContents.picture);
  EXPECT_TRUE(samePixels(asFill.picture.get(), asContents.picture.get()));
  // The covers are drawn the same way in both renders and cancel out of the difference, leaving
  // only the red fill.
  EXPECT_EQ(asFill.fills - asContents.fills, GetParam().redFillSkipped ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Covers, FillOcclusionTest,
    ::testing::Values(
        // Hidden.
        Case{"OpaqueSiblingAbove", [](auto& canvas, auto&) { Views::addView(canvas, CGRectMake(10, 10, 80, 80), Views::blue()); },
             true},
        Case{"OpaqueSubview", [](auto&, auto& red) { Views::addView(red, CGRectMake(0, 0, 80, 80), Views::blue()); }, true},
        Case{"TwoHalvesTogether",
             [](auto& canvas, auto&) {
               // Neither half covers red alone; together they cover 10..90 across.
               Views::addView(canvas, CGRectMake(10, 10, 40, 80), Views::blue());
               Views::addView(canvas, CGRectMake(50, 10, 40, 80), Views::green());
             },
             true},
        Case{"SiblingOfTheParent",
             [](auto& canvas, auto& red) {
               // Red moves into a clear, full-size container, so the cover is a sibling of red's
               // parent, not of red.
               auto clear = Views::addView(canvas, CGRectMake(0, 0, 100, 100));
               clear->addSubview(red);
               Views::addView(canvas, CGRectMake(5, 5, 90, 90), Views::blue());
             },
             true},
        Case{"CutToTheBoundsOfAMaskingParent",
             [](auto& canvas, auto&) {
               // The clipping parent has red's exact rect, so its oversized blue child is cut to
               // cover red exactly.
               auto mask = Views::addView(canvas, CGRectMake(10, 10, 80, 80));
               mask->setClipsToBounds(true);
               Views::addView(mask, CGRectMake(-10, -10, 100, 100), Views::blue());
             },
             true},
        Case{"ScaledUpToCover",
             [](auto& canvas, auto&) {
               auto small = Views::addView(canvas, CGRectMake(30, 30, 40, 40), Views::blue());
               // 40 x 40 centred at (50, 50), scaled by 2 about its centre, becomes exactly 80 x
               // 80 at (10, 10).
               small->setTransform(CGAffineTransformMakeScale(2, 2));
             },
             true},
        // Shows at least in part.
        Case{"CoverBelow",
             [](auto& canvas, auto&) { canvas->insertSubview(Views::makeView(CGRectMake(0, 0, 100, 95), Views::blue()), 0); },
             false},
        Case{"EdgeOnHalfAPixel",
             [](auto& canvas, auto&) { Views::addView(canvas, CGRectMake(10.5, 10, 79.5, 80), Views::blue()); }, false},
        Case{"TranslucentColour", [](auto& canvas, auto&) { Views::addView(canvas, CGRectMake(10, 10, 80, 80), Views::halfBlue()); },
             false},
        Case{"HalfOpaqueView",
             [](auto& canvas, auto&) { Views::addView(canvas, CGRectMake(10, 10, 80, 80), Views::blue())->setAlpha(0.5); }, false},
        Case{"InsideAHalfOpaqueParent",
             [](auto& canvas, auto&) {
               auto parent = Views::addView(canvas, CGRectMake(0, 0, 100, 100));
               parent->setAlpha(0.5);
               Views::addView(parent, CGRectMake(10, 10, 80, 80), Views::blue());
             },
             false},
        Case{"RoundedCorners",
             [](auto& canvas, auto&) {
               Views::addView(canvas, CGRectMake(10, 10, 80, 80), Views::blue())->layer()->setCornerRadius(10);
             },
             false},
        Case{"Turned",
             [](auto& canvas, auto&) {
               auto turned = Views::addView(canvas, CGRectMake(0, 0, 100, 100), Views::blue());
               // Rotated 45° about (50, 50), the square's edges pass 50 from the centre along the
               // diagonals, but red's corners are about 56.6 away, so they show.
               turned->setTransform(CGAffineTransformMakeRotation(std::numbers::pi / 4));
             },
             false},
        Case{"CutByASmallerMaskingParent",
             [](auto& canvas, auto&) {
               auto mask = Views::addView(canvas, CGRectMake(10, 10, 40, 80));
               mask->setClipsToBounds(true);
               // The clip is only 40 wide, so the right half of red stays visible.
               Views::addView(mask, CGRectMake(0, 0, 80, 80), Views::blue());
             },
             false},
        Case{"TurnedBackInsideATurnedMaskingParent",
             [](auto& canvas, auto&) {
               auto mask = Views::addView(canvas, CGRectMake(10, 10, 80, 80));
               mask->setClipsToBounds(true);
               mask->setTransform(CGAffineTransformMakeRotation(std::numbers::pi / 4));
               auto square = Views::addView(mask, CGRectMake(-60, -60, 200, 200), Views::blue());
               // The blue square is turned back upright, but it is still clipped by the parent's
               // turned 80 x 80 rect, so red's corners show outside that clip.
               square->setTransform(CGAffineTransformMakeRotation(-std::numbers::pi / 4));
             },
             false},
        Case{"HiddenCover",
             [](auto& canvas, auto&) { Views::addView(canvas, CGRectMake(10, 10, 80, 80), Views::blue())->setHidden(true); },
             false}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
