/*
 * Render tests for standalone CALayer sublayers placed in views on RenderTest's canvas. They cover
 * where contents land under each contentsGravity and under contentsScale. They also cover a
 * sublayer's own background, border and opacity. A small cairo picture, red on its left half and
 * blue on its right, serves as contents. The rendered canvas is checked at chosen points with
 * hasColor or expectProbes.
 */
#include <cairo.h>

#include <memory>
#include <vector>

#include "platform/uikit/drawing/CairoHandle.h"
#include "platform/uikit/drawing/UIImage.h"
#include "platform/uikit/layers/CALayer.h"
#include "tests/support/PixelProbe.h"
#include "tests/support/RenderTest.h"

namespace {

// A picture of `width` x `height` pixels: red on the left half, blue on the right.
std::shared_ptr<UIImage> halvesImage(int width, int height) {
  // adoptCairo owns the surface and releases it when this function returns; the context is
  // destroyed by hand once drawing ends.
  CairoSurfacePtr surface = adoptCairo(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  cairo_t* context = cairo_create(surface.get());
  cairo_set_source_rgb(context, 1, 0, 0);
  cairo_rectangle(context, 0, 0, width / 2.0, height);
  cairo_fill(context);
  cairo_set_source_rgb(context, 0, 0, 1);
  cairo_rectangle(context, width / 2.0, 0, width / 2.0, height);
  cairo_fill(context);
  cairo_destroy(context);
  // The image is made while the surface is still alive.
  return UIImage::imageWithSurface(surface.get());
}

TEST_F(RenderTest, SublayerContentsFollowTheirGravity) {
  struct Case {
    const char* gravity;
    std::vector<Probe> probes;
  };
  // A 4 x 2 pixel picture, half red and half blue, in a 40 x 40 layer at (0, 0), contents scale 1. Enlarged
  // pictures are filtered, so probes keep away from where red meets blue.
  const std::vector<Case> cases = {
      {kCAGravityResize, {{1, 1, kRed}, {12, 38, kRed}, {28, 1, kBlue}, {38, 38, kBlue}}},
      {kCAGravityResizeAspect, {{1, 11, kRed}, {38, 28, kBlue}, {20, 9, kWhite}, {20, 31, kWhite}}},
      // 80 x 40, spilling 20 points out on either side.
      {kCAGravityResizeAspectFill, {{-18, 20, kRed}, {5, 1, kRed}, {35, 38, kBlue}, {58, 20, kBlue}, {62, 20, kWhite}}},
      {kCAGravityCenter, {{18, 19, kRed}, {21, 20, kBlue}, {17, 20, kWhite}, {20, 22, kWhite}}},
      {kCAGravityTopLeft, {{0, 0, kRed}, {3, 1, kBlue}, {4, 0, kWhite}, {0, 2, kWhite}}},
      {kCAGravityBottomRight, {{36, 38, kRed}, {39, 39, kBlue}, {35, 39, kWhite}, {39, 37, kWhite}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gravity);
    auto host = addView(canvas, CGRectMake(20, 20, 40, 40));
    auto layer = CALayer::layer();
    layer->setFrame(CGRectMake(0, 0, 40, 40));
    layer->setContents(halvesImage(4, 2));
    layer->setContentsGravity(c.gravity);
    host->layer()->addSublayer(layer);
    CairoSurfacePtr surface = render();
    for (const Probe& probe : c.probes) {
      // Probes are relative to the layer, and the host sits at (20, 20) on the canvas.
      EXPECT_TRUE(hasColor(surface.get(), 20 + probe.x, 20 + probe.y, probe.expected));
    }
    // Removing the host leaves a bare canvas for the next case.
    host->removeFromSuperview();
  }
}

TEST_F(RenderTest, ContentsScaleSetsTheirNaturalSize) {
  auto host = addView(canvas, CGRectMake(0, 0, 40, 40));
  auto layer = CALayer::layer();
  layer->setFrame(CGRectMake(0, 0, 40, 40));
  layer->setContents(halvesImage(8, 4));
  layer->setContentsGravity(kCAGravityTopLeft);
  // An 8 x 4 pixel picture at scale 2 has a natural size of 4 x 2 points, so the probes match the
  // top-left case.
  layer->setContentsScale(2);
  host->layer()->addSublayer(layer);
  expectProbes({{0, 0, kRed}, {3, 1, kBlue}, {4, 0, kWhite}, {0, 2, kWhite}});
}

TEST_F(RenderTest, SublayersTakeTheirOwnBackgroundBorderAndOpacity) {
  auto host = addView(canvas, CGRectMake(10, 10, 50, 50));
  auto layer = CALayer::layer();
  layer->setFrame(CGRectMake(10, 10, 20, 20));
  layer->setBackgroundColor(red());
  layer->setBorderWidth(2);
  layer->setBorderColor(blue());
  host->layer()->addSublayer(layer);
  auto faded = CALayer::layer();
  faded->setFrame(CGRectMake(0, 0, 5, 5));
  faded->setBackgroundColor(UIColor::blackColor());
  faded->setOpacity(0.5);
  layer->addSublayer(faded);
  // The layer covers canvas 20..40, drawn blue over its 2 point border and red inside; (41, 41)
  // lies in the colourless host. (22, 23) is under the half-opaque black sublayer, which halves
  // the red to 128.
  expectProbes({{20, 20, kBlue}, {25, 25, kRed}, {35, 35, kRed}, {41, 41, kWhite}, {22, 23, {128, 0, 0, 255}}});
}

}  // namespace
