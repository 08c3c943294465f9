/*
 * Tests that render view and layer trees to cairo ARGB32 image surfaces and check the result by
 * probing single pixels, comparing whole pictures, or reading the recorded text draws. The pixel
 * helpers undo cairo's premultiplied storage, so expectations read as straight colours with a
 * small tolerance. RenderTest gives each test a fresh 100 x 100 white canvas rendered at scale 1,
 * so probe coordinates are points. ScreenshotTest adds a visible full-screen window and captures
 * views through image contexts, TextDrawRecordTest empties the global text-draw records around
 * each test, and GoldenImageTest compares a whole screen with a stored PNG.
 */
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/UIKitTest.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/drawing/CairoContext.h"
#include "platform/uikit/layers/CALayer.h"
#include "platform/uikit/text/NSMutableAttributedString.h"
#include "platform/uikit/text/NSStringDrawing.h"
#include "platform/uikit/controls/UIButton.h"
#include "platform/uikit/drawing/UIColor.h"
#include "platform/uikit/text/UIFont.h"
#include "platform/uikit/drawing/UIGraphics.h"
#include "platform/uikit/drawing/UIImage.h"
#include "platform/uikit/views/UIImageView.h"
#include "platform/uikit/views/UILabel.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/controls/UITextField.h"
#include "platform/uikit/views/UIView.h"
#include "platform/uikit/views/UIWindow.h"
#include "platform/uikit/rendering/ViewRenderer.h"

namespace {

using Surface = std::shared_ptr<cairo_surface_t>;

// Straight (not premultiplied) 8-bit channels.
struct Pixel {
  // Each channel is 0..255 for values read back from a surface.
  int red, green, blue, alpha;
};

// hasColor skips the colour channels when the expected alpha is 0, so any fully transparent pixel
// matches kClear whatever colour bits it holds.
constexpr Pixel kClear{0, 0, 0, 0};
constexpr Pixel kWhite{255, 255, 255, 255};
constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kGreen{0, 255, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};
constexpr Pixel kBlack{0, 0, 0, 255};

// Reads one pixel as a native-endian 32-bit word with alpha in the top byte and premultiplied red,
// green and blue below it, then divides each colour by alpha to get straight values. For example,
// a stored red of 128 at alpha 128 gives lround(128 * 255 / 128) = 255. Alpha 0 yields 0 for every
// channel and avoids dividing by zero. Nothing checks bounds, so x and y must lie inside the
// surface.
Pixel pixelAt(cairo_surface_t* surface, int x, int y) {
  // Pending drawing must reach memory before the raw data is read, or the pixel could be stale.
  cairo_surface_flush(surface);
  // Rows are found through the stride, not width * 4, because cairo may pad each row.
  const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
  uint32_t argb = reinterpret_cast<const uint32_t*>(row)[x];
  int alpha = static_cast<int>(argb >> 24);
  auto channel = [&](int shift) {
    int premultiplied = static_cast<int>((argb >> shift) & 0xff);
    return alpha == 0 ? 0 : static_cast<int>(std::lround(premultiplied * 255.0 / alpha));
  };
  return {channel(16), channel(8), channel(0), alpha};
}

std::string describe(const Pixel& p) {
  std::ostringstream out;
  out << "(" << p.red << ", " << p.green << ", " << p.blue << ", " << p.alpha << ")";
  return out.str();
}

// Anti-aliasing and 8-bit rounding leave a little slack.
::testing::AssertionResult hasColor(cairo_surface_t* surface, int x, int y, const Pixel& expected, int slack = 2) {
  // Alpha must always be within slack. The colour channels are compared only when the expected
  // pixel is not transparent, because un-premultiplied colour is meaningless at alpha 0. For
  // example, expected (255, 128, 128, 255) accepts (254, 127, 130, 255) at the default slack of 2.
  // Returning an AssertionResult lets EXPECT_TRUE print both pixels on failure.
  Pixel actual = pixelAt(surface, x, y);
  bool same = std::abs(actual.alpha - expected.alpha) <= slack &&
              (expected.alpha == 0 ||
               (std::abs(actual.red - expected.red) <= slack && std::abs(actual.green - expected.green) <= slack &&
                std::abs(actual.blue - expected.blue) <= slack));
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << describe(actual) << ", expected "
                                       << describe(expected);
}

// A null background leaves the view with no background colour, so whatever lies below it shows
// through.
std::shared_ptr<UIView> makeView(const CGRect& frame, const std::shared_ptr<UIColor>& background = nullptr) {
  auto view = alloc<UIView>();
  view->initWithFrame(frame);
  view->setBackgroundColor(background);
  return view;
}

// The new view becomes the last subview of parent, so it is drawn after its earlier siblings.
std::shared_ptr<UIView> addView(const std::shared_ptr<UIView>& parent, const CGRect& frame,
                                const std::shared_ptr<UIColor>& background = nullptr) {
  auto view = makeView(frame, background);
  parent->addSubview(view);
  return view;
}

std::shared_ptr<UIColor> red() { return UIColor::redColor(); }
// Built from components so that it renders exactly as kGreen.
std::shared_ptr<UIColor> green() { return UIColor::colorWithRed(0, 1, 0, 1); }
std::shared_ptr<UIColor> blue() { return UIColor::blueColor(); }
std::shared_ptr<UIColor> white() { return UIColor::whiteColor(); }

// Draws `text` through the current context in drawRect, as an application's view would.
class CaptionView : public UIView {
 public:
  std::string caption = "caption";
  // The fill colour is set before drawing, because text drawing takes the current fill colour;
  // TextDrawRecordTest checks that the record carries blue. The caption is drawn into whatever
  // rect the renderer passes.
  void drawRect(const CGRect& rect) override {
    UIColor::blueColor()->setFill();
    NSString::drawInRect(caption, rect, UIFont::systemFontOfSize(12));
  }
};

// Fills the rectangle it is asked to draw, and a 10-point square at its bounds' (0, 0).
class FillingView : public UIView {
 public:
  // Filling the given rect shows what drawRect receives, and the square at (0, 0) shows which
  // origin drawing uses. Together they prove that content is laid out in bounds coordinates, not
  // frame coordinates.
  void drawRect(const CGRect& rect) override {
    CGContextRef context = UIGraphicsGetCurrentContext();
    UIColor::colorWithRed(0, 1, 0, 1)->setFill();
    CGContextFillRect(context, rect);
    UIColor::blueColor()->setFill();
    CGContextFillRect(context, CGRectMake(0, 0, 10, 10));
  }
};

// A picture of `width` x `height` pixels: red on the left half, blue on the right.
std::shared_ptr<UIImage> halvesImage(int width, int height) {
  // The halves split at width / 2, so for the 4-pixel-wide pictures used here columns 0 and 1 are
  // red and columns 2 and 3 blue. The two fills together cover the whole surface, so no
  // transparent pixel is left.
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), cairo_surface_destroy);
  cairo_t* context = cairo_create(surface.get());
  cairo_set_source_rgb(context, 1, 0, 0);
  cairo_rectangle(context, 0, 0, width / 2.0, height);
  cairo_fill(context);
  cairo_set_source_rgb(context, 0, 0, 1);
  cairo_rectangle(context, width / 2.0, 0, width / 2.0, height);
  cairo_fill(context);
  cairo_destroy(context);
  return UIImage::imageWithSurface(surface.get());
}

// A point on the rendered surface and the colour expected there.
struct Probe {
  int x, y;
  Pixel expected;
};

}  // namespace

// gtest builds a new fixture for every test, so each test starts from its own bare canvas.
class RenderTest : public UIKitTest {
 protected:
  // A 100 x 100 white view to draw on, rendered at scale 1 so pixels are points.
  std::shared_ptr<UIView> canvas = makeView(CGRectMake(0, 0, 100, 100), white());

  // The result is null when nothing can be rendered, for example when the bounds have zero width.
  Surface render(CGFloat scale = 1) { return ViewRenderer::renderToSurface(canvas, scale); }

  // Renders once and checks every probe against that one surface. If rendering fails, the ASSERT
  // returns only from this helper, and the calling test goes on.
  void expectProbes(const std::vector<Probe>& probes, CGFloat scale = 1) {
    Surface surface = render(scale);
    ASSERT_TRUE(surface);
    for (const Probe& probe : probes) EXPECT_TRUE(hasColor(surface.get(), probe.x, probe.y, probe.expected));
  }
};

// The width rounds up: 30.5 points give ceil(30.5) = 31 pixels at scale 1 and ceil(91.5) = 92 at
// scale 3. The height of 20 points multiplies exactly.
TEST_F(RenderTest, SurfaceIsTheBoundsTimesTheScale) {
  canvas->setBounds(CGRectMake(0, 0, 30.5, 20));
  for (CGFloat scale : {1.0, 2.0, 3.0}) {
    Surface surface = render(scale);
    ASSERT_TRUE(surface);
    EXPECT_EQ(cairo_image_surface_get_width(surface.get()), static_cast<int>(std::ceil(30.5 * scale)));
    EXPECT_EQ(cairo_image_surface_get_height(surface.get()), static_cast<int>(20 * scale));
    EXPECT_EQ(cairo_image_surface_get_format(surface.get()), CAIRO_FORMAT_ARGB32);
  }
  // Without an explicit scale, renderToSurface takes the main screen's, so 20 points become 60
  // pixels at scale 3.
  UIScreen::mainScreen().setScaleForTesting(3);
  EXPECT_EQ(cairo_image_surface_get_height(ViewRenderer::renderToSurface(canvas).get()), 60);
  canvas->setBounds(CGRectMake(0, 0, 0, 20));
  // Zero width gives no surface at all, not an empty one.
  EXPECT_FALSE(render());
}

TEST_F(RenderTest, ViewsSitAtTheirFramesThroughBoundsOriginsAndTransforms) {
  addView(canvas, CGRectMake(10, 10, 20, 10), red());
  // Scrolled by 20 points: a subview at x 20 shows at the scrolled view's left edge.
  auto scrolled = addView(canvas, CGRectMake(50, 10, 40, 20));
  // Moving the bounds origin to x 20 shifts the contents left by 20. The green subview's frame x
  // of 20 therefore lands at 50 + 20 - 20 = 50, which is why green spans 50..60 and x 61 is white.
  scrolled->setBounds(CGRectMake(20, 0, 40, 20));
  addView(scrolled, CGRectMake(20, 0, 10, 20), green());
  // 10 x 40 turned a quarter about its centre (70, 70): 40 wide, 10 tall.
  auto turned = addView(canvas, CGRectMake(65, 50, 10, 40), blue());
  turned->setTransform(CGAffineTransformMakeRotation(std::numbers::pi / 2));
  // Doubled about its centre (20, 70): covers 10..30 both ways around it.
  auto doubled = addView(canvas, CGRectMake(15, 65, 10, 10), blue());
  doubled->setTransform(CGAffineTransformMakeScale(2, 2));

  // Expected values follow from the geometry. The turned view spans x 50..90 and y 65..75, so (52,
  // 70) and (88, 70) are blue while (70, 64) and (70, 76) are white. The doubled view covers
  // 10..30 by 60..80, so (9, 70) is just outside.
  expectProbes({{11, 11, kRed},
                {29, 19, kRed},
                {31, 11, kWhite},
                {11, 21, kWhite},
                {51, 15, kGreen},
                {59, 15, kGreen},
                {61, 15, kWhite},
                {51, 35, kWhite},
                {52, 70, kBlue},
                {88, 70, kBlue},
                {70, 64, kWhite},
                {70, 76, kWhite},
                {11, 61, kBlue},
                {29, 79, kBlue},
                {9, 70, kWhite}});
}

TEST_F(RenderTest, OwnContentIsDrawnInTheBoundsCoordinates) {
  auto view = alloc<FillingView>();
  view->initWithFrame(CGRectMake(20, 20, 40, 40));
  // With bounds origin (5, 5), a bounds point (x, y) lands at canvas (20 + x - 5, 20 + y - 5). The
  // blue square's corner (10, 10) therefore lands at (25, 25): 24 is blue and 26 is green.
  view->setBounds(CGRectMake(5, 5, 40, 40));
  canvas->addSubview(view);
  // The green rectangle is the bounds: the whole view. The blue square at the bounds' (0, 0) starts 5 points up and
  // left of the view's corner, so only 5 points of it land on the view.
  expectProbes({{21, 21, kBlue}, {24, 24, kBlue}, {26, 26, kGreen}, {59, 59, kGreen}, {61, 61, kWhite}});
}

TEST_F(RenderTest, HiddenOrTransparentViewsDrawNothingBelowThem) {
  struct Case {
    const char* name;
    // Capture-free lambdas convert to plain function pointers, which lets the cases sit in a
    // constant array.
    void (*hide)(UIView&);
  };
  // Four different ways of hiding all hide the parent and its blue child alike. A zero x scale,
  // hidden, alpha 0 and negative alpha each leave (15, 15) in the parent and (25, 25) in the child
  // white.
  const Case cases[] = {{"flattened", [](UIView& v) { v.setTransform(CGAffineTransformMakeScale(0, 1)); }},
                        {"hidden", [](UIView& v) { v.setHidden(true); }},
                        {"alpha 0", [](UIView& v) { v.setAlpha(0); }},
                        {"negative alpha", [](UIView& v) { v.setAlpha(-1); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto parent = addView(canvas, CGRectMake(10, 10, 50, 50), red());
    addView(parent, CGRectMake(10, 10, 10, 10), blue());
    auto later = addView(canvas, CGRectMake(70, 70, 20, 20), green());
    c.hide(*parent);
    // What comes after is still drawn.
    expectProbes({{15, 15, kWhite}, {25, 25, kWhite}, {75, 75, kGreen}});
    // Each case adds its own views, so both are removed to keep them out of the next case's
    // probes.
    parent->removeFromSuperview();
    later->removeFromSuperview();
  }
}

TEST_F(RenderTest, AlphaBlendsTheWholeSubtreeOnce) {
  // Half-transparent blue with an opaque red child: the child over the parent shows half red, not red over
  // half-blended blue, because the subtree is composed first and faded as one.
  auto parent = addView(canvas, CGRectMake(0, 0, 60, 60), blue());
  parent->setAlpha(0.5);
  addView(parent, CGRectMake(0, 0, 30, 30), red());
  // At (10, 10) the red child is blended at 0.5 over white, giving (255, 127.5 -> 128, 128). At
  // (45, 45) only the parent lies over white, giving (128, 128, 255). (80, 80) is outside the
  // parent.
  expectProbes({{10, 10, {255, 128, 128, 255}}, {45, 45, {128, 128, 255, 255}}, {80, 80, kWhite}});
}

TEST_F(RenderTest, BackgroundsFollowTheColoursAlpha) {
  // Without the canvas background the surface starts transparent, so a background's own alpha can
  // be read back. Half-alpha red gives straight red with alpha 128, clear stays transparent, and
  // (50, 10) lies beyond both views.
  canvas->setBackgroundColor(nullptr);
  addView(canvas, CGRectMake(0, 0, 20, 20), UIColor::colorWithRed(1, 0, 0, 0.5));
  addView(canvas, CGRectMake(20, 0, 20, 20), UIColor::clearColor());
  expectProbes({{10, 10, {255, 0, 0, 128}}, {30, 10, kClear}, {50, 10, kClear}});
}

TEST_F(RenderTest, CornerRadiusRoundsTheBackgroundAndClipsWhenMasking) {
  auto rounded = addView(canvas, CGRectMake(10, 10, 40, 40), blue());
  rounded->layer()->setCornerRadius(20);
  // In the rounded view's coordinates the child spans x -10..50 and y 20..60, which is canvas
  // 0..60 by 30..70. It reaches past the view's left and bottom edges.
  auto child = addView(rounded, CGRectMake(-10, 20, 60, 40), red());
  // Not masking: the child spills out over the corner and below.
  expectProbes({{11, 11, kWhite}, {30, 20, kBlue}, {1, 55, kRed}, {30, 55, kRed}});
  rounded->setClipsToBounds(true);
  // With clipping, the child shows only inside the circle. (30, 40) is 10 points from the centre
  // and red. (11, 48) is about 26.2 points away and white. Both y 55 probes lie below the view's
  // bottom edge at 50.
  expectProbes(
      {{11, 11, kWhite}, {30, 20, kBlue}, {30, 40, kRed}, {11, 48, kWhite}, {1, 55, kWhite}, {30, 55, kWhite}});
}

TEST_F(RenderTest, BorderIsDrawnInsideTheBoundsOverTheContent) {
  auto framed = addView(canvas, CGRectMake(10, 10, 40, 40), blue());
  addView(framed, CGRectMake(0, 0, 40, 40), green());
  framed->layer()->setBorderWidth(4);
  framed->layer()->setBorderColor(red());
  // A 4-point border inside bounds 10..50 covers pixels 10..13 and 46..49 on each side. The red
  // probes sit there over the green child that fills the bounds, which shows the border is drawn
  // last. (15, 15) is just inside the border.
  expectProbes({{9, 9, kWhite}, {10, 10, kRed}, {13, 30, kRed}, {49, 49, kRed}, {15, 15, kGreen}, {30, 30, kGreen}});

  framed->layer()->setCornerRadius(10);
  framed->setClipsToBounds(true);
  // With a radius of 10, the outer corner pixel (10, 10) falls outside the curve and is white. The
  // straight edge midpoints keep the red border.
  expectProbes({{10, 10, kWhite}, {10, 30, kRed}, {30, 11, kRed}, {30, 30, kGreen}});
}

TEST_F(RenderTest, BorderWithoutWidthOrColourDrawsNothing) {
  auto framed = addView(canvas, CGRectMake(10, 10, 40, 40), blue());
  framed->layer()->setBorderColor(red());
  // A colour at the default width draws no border, and so does a width with no colour: the edge
  // pixel stays the view's blue.
  expectProbes({{10, 10, kBlue}});
  framed->layer()->setBorderWidth(2);
  framed->layer()->setBorderColor(nullptr);
  expectProbes({{10, 10, kBlue}});
}

TEST_F(RenderTest, RunningAnimationsDrawTheirPresentationValues) {
  auto fading = addView(canvas, CGRectMake(0, 0, 40, 40), red());
  auto moving = addView(canvas, CGRectMake(50, 0, 10, 10), blue());
  // Inside the block both changes set final model values at once, but rendering uses the values on
  // their way. The run loop's clock drives them.
  UIView::animateWithDuration(1, [&] {
    fading->setAlpha(0);
    moving->setFrame(CGRectMake(50, 80, 10, 10));
  });
  // The model is final at once, but nothing has moved on screen yet.
  expectProbes({{20, 20, kRed}, {55, 5, kBlue}, {55, 85, kWhite}});
  // Ease-in-out is exactly halfway at half time.
  RunLoop::main().advance(0.5);
  // Halfway through, alpha 0.5 blends red over white to (255, 128, 128). The frame's y has moved
  // from 0 to 40, so the blue square covers 40..50 and is probed at 45.
  expectProbes({{20, 20, {255, 128, 128, 255}}, {55, 5, kWhite}, {55, 45, kBlue}, {55, 85, kWhite}});
  RunLoop::main().advance(0.5);
  // After the full second the red view is gone and the square sits at its final y of 80..90.
  expectProbes({{20, 20, kWhite}, {55, 45, kWhite}, {55, 85, kBlue}});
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
    // The host has no background and does not clip, so white shows wherever the picture does not
    // reach, even outside the host.
    auto host = addView(canvas, CGRectMake(20, 20, 40, 40));
    auto layer = CALayer::layer();
    layer->setFrame(CGRectMake(0, 0, 40, 40));
    layer->setContents(halvesImage(4, 2));
    layer->setContentsGravity(c.gravity);
    host->layer()->addSublayer(layer);
    // Rendering here instead of calling expectProbes lets each probe be offset by the host's
    // origin (20, 20). Negative probes, such as -18 for aspect fill, are still inside the canvas.
    Surface surface = render();
    for (const Probe& probe : c.probes) {
      EXPECT_TRUE(hasColor(surface.get(), 20 + probe.x, 20 + probe.y, probe.expected));
    }
    // Removing the host keeps each gravity case on a bare canvas.
    host->removeFromSuperview();
  }
}

TEST_F(RenderTest, ContentsScaleSetsTheirNaturalSize) {
  auto host = addView(canvas, CGRectMake(0, 0, 40, 40));
  auto layer = CALayer::layer();
  layer->setFrame(CGRectMake(0, 0, 40, 40));
  layer->setContents(halvesImage(8, 4));
  layer->setContentsGravity(kCAGravityTopLeft);
  layer->setContentsScale(2);
  host->layer()->addSublayer(layer);
  // An 8 x 4 pixel picture at contents scale 2 has a natural size of 4 x 2 points. With top-left
  // gravity it therefore covers the same pixels as the 4 x 2 picture at scale 1, and the probes
  // repeat that case.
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
  // The sublayer spans canvas 20..40 with a 2-point blue border on pixels 20 and 21 at each edge.
  // (22, 23) lies inside the border and under the black 5 x 5 sublayer. That sublayer at opacity
  // 0.5 halves the red below it, giving (128, 0, 0).
  expectProbes({{20, 20, kBlue}, {25, 25, kRed}, {35, 35, kRed}, {41, 41, kWhite}, {22, 23, {128, 0, 0, 255}}});
}

TEST_F(RenderTest, ScreenShowsVisibleWindowsByLevel) {
  auto overlay = alloc<UIWindow>();
  overlay->initWithFrame(CGRectMake(0, 0, 320, 100));
  // The overlay is created before the main window but must still draw over it. Its level, not
  // creation order, decides the stacking.
  overlay->setWindowLevel(UIWindowLevelStatusBar);
  overlay->setBackgroundColor(red());
  auto mainWindow = alloc<UIWindow>();
  mainWindow->initWithFrame(UIScreen::mainScreen().bounds());
  mainWindow->setBackgroundColor(blue());
  mainWindow->makeKeyAndVisible();
  auto hidden = alloc<UIWindow>();
  hidden->initWithFrame(UIScreen::mainScreen().bounds());
  hidden->setBackgroundColor(green());

  // At scale 1 the screen surface is the screen's point size, 320 x 568. The green window is never
  // made visible, so it never shows.
  Surface screen = ViewRenderer::renderScreen(1);
  ASSERT_TRUE(screen);
  EXPECT_EQ(cairo_image_surface_get_width(screen.get()), 320);
  EXPECT_EQ(cairo_image_surface_get_height(screen.get()), 568);
  // Windows start hidden: the overlay shows only once unhidden, over the main window.
  EXPECT_TRUE(hasColor(screen.get(), 10, 10, kBlue));
  overlay->setHidden(false);
  screen = ViewRenderer::renderScreen(1);
  EXPECT_TRUE(hasColor(screen.get(), 10, 10, kRed));
  // The overlay covers y 0..100, so (10, 110) below it still shows the main window.
  EXPECT_TRUE(hasColor(screen.get(), 10, 110, kBlue));
}

TEST_F(RenderTest, RenderPNGWritesThePicture) {
  addView(canvas, CGRectMake(0, 0, 50, 100), red());
  std::string path = home() + "/shot.png";
  // At scale 2 the 100-point canvas becomes 200 pixels wide. The red view's 50 points fill pixels
  // 0..100, so (190, 10) shows the white canvas.
  ASSERT_TRUE(ViewRenderer::renderPNG(canvas, path, 2));
  Surface read(cairo_image_surface_create_from_png(path.c_str()), cairo_surface_destroy);
  // Cairo reports a failed PNG read through the surface status, not through a null pointer, so the
  // status is checked before any pixel is read.
  ASSERT_EQ(cairo_surface_status(read.get()), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(read.get()), 200);
  EXPECT_TRUE(hasColor(read.get(), 10, 10, kRed));
  EXPECT_TRUE(hasColor(read.get(), 190, 10, kWhite));
  // A directory that does not exist, and a null view, each make renderPNG return false and write
  // nothing.
  EXPECT_FALSE(ViewRenderer::renderPNG(canvas, home() + "/no/such/directory/shot.png"));
  EXPECT_FALSE(ViewRenderer::renderPNG(nullptr, home() + "/none.png"));
}

// The screenshot of a view as the application takes it: a scale-1 image context of the view's size, the
// view's layer rendered into it.
class ScreenshotTest : public RenderTest {
 protected:
  // Begin and end must stay paired, and the image must be taken before the context ends. The image
  // context is at scale 1 whatever the screen's scale.
  std::shared_ptr<UIImage> screenshot(const std::shared_ptr<UIView>& view) {
    UIGraphicsBeginImageContext(view->bounds().size);
    view->layer()->renderInContext(UIGraphicsGetCurrentContext());
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
  }

  // The window is created after the base SetUp, so it uses that setup's screen. Views added to it
  // are on screen, as in the application.
  void SetUp() override {
    RenderTest::SetUp();
    window = alloc<UIWindow>();
    window->initWithFrame(UIScreen::mainScreen().bounds());
    window->makeKeyAndVisible();
  }

  std::shared_ptr<UIWindow> window;
};

TEST_F(ScreenshotTest, HasThePointSizeInPixelsWhateverTheScreenScale) {
  // The test relies on the screen scale of 2 from the fixture's setup, so that scale 1 in the
  // image is a real difference.
  ASSERT_EQ(UIScreen::mainScreen().scale(), 2);
  auto view = addView(window, CGRectMake(30, 40, 100, 50), red());
  addView(view, CGRectMake(50, 0, 50, 50), blue());
  auto image = screenshot(view);
  ASSERT_TRUE(image);
  // A 100 x 50 point view at scale 1 gives a 100 x 50 pixel image. The blue child covers x
  // 50..100, so (60, 10) is blue.
  EXPECT_EQ(image->size(), CGSizeMake(100, 50));
  EXPECT_EQ(image->scale(), 1);
  cairo_surface_t* pixels = image->cairoSurface();
  EXPECT_EQ(cairo_image_surface_get_width(pixels), 100);
  EXPECT_EQ(cairo_image_surface_get_height(pixels), 50);
  // The view itself at the origin, not where it sits in the window, with its subviews.
  EXPECT_TRUE(hasColor(pixels, 1, 1, kRed));
  EXPECT_TRUE(hasColor(pixels, 60, 10, kBlue));
}

TEST_F(ScreenshotTest, AViewOutsideAnyWindowShowsItsSubviewsToo) {
  auto view = alloc<UIView>();
  view->initWithFrame(CGRectMake(0, 0, 100, 50));
  view->setBackgroundColor(red());
  addView(view, CGRectMake(50, 0, 50, 50), blue());
  auto image = screenshot(view);
  ASSERT_TRUE(image);
  EXPECT_TRUE(hasColor(image->cairoSurface(), 1, 1, kRed));
  EXPECT_TRUE(hasColor(image->cairoSurface(), 60, 10, kBlue));
}

TEST_F(ScreenshotTest, ZeroSizeGivesNoImage) {
  for (CGSize size : {CGSizeMake(0, 50), CGSizeMake(100, 0), CGSizeZero}) {
    // A zero width, a zero height or both yield no image.
    auto view = addView(window, {CGPointZero, size}, red());
    EXPECT_FALSE(screenshot(view));
  }
  // Each zero-size begin is matched by its end, so no context is left current afterwards.
  EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
}

TEST_F(ScreenshotTest, ImageContextsNestAndEndInOrder) {
  cairo_surface_t* outerSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* outer = cairo_create(outerSurface);
  // The outer context is pushed so the test can check that ending image contexts returns to it and
  // never pops it.
  UIGraphicsPushContext(CGContextFromCairo(outer));
  UIGraphicsBeginImageContextWithOptions(CGSizeMake(10, 5), false, 0);
  CGContextRef bitmap = UIGraphicsGetCurrentContext();
  ASSERT_NE(bitmap, nullptr);
  // A zero-size image context makes no current context, yet its end still pops it: afterwards the
  // 10 x 5 bitmap is current again.
  UIGraphicsBeginImageContext(CGSizeZero);
  EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
  EXPECT_FALSE(UIGraphicsGetImageFromCurrentImageContext());
  UIGraphicsEndImageContext();
  EXPECT_EQ(UIGraphicsGetCurrentContext(), bitmap);
  // Scale 0 is the screen's.
  auto image = UIGraphicsGetImageFromCurrentImageContext();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->scale(), 2);
  EXPECT_EQ(image->size(), CGSizeMake(10, 5));
  UIGraphicsEndImageContext();
  EXPECT_EQ(UIGraphicsGetCurrentContext(), CGContextFromCairo(outer));
  // Ending again leaves a context that is not a bitmap context alone.
  UIGraphicsEndImageContext();
  EXPECT_EQ(UIGraphicsGetCurrentContext(), CGContextFromCairo(outer));
  // The outer context is not an image context, so asking for an image from it gives none.
  EXPECT_FALSE(UIGraphicsGetImageFromCurrentImageContext());
  UIGraphicsPopContext();
  // The cairo context is destroyed before its surface, after the UIGraphics stack no longer holds
  // it.
  cairo_destroy(outer);
  cairo_surface_destroy(outerSurface);
}

TEST_F(ScreenshotTest, ImageKeepsThePixelsOfWhenItWasTaken) {
  // An opaque context starts black at full alpha, not transparent.
  UIGraphicsBeginImageContextWithOptions(CGSizeMake(4, 4), true, 1);
  // The image taken before painting stays black afterwards, so an image is a snapshot, not a live
  // view of the context.
  auto opaque = UIGraphicsGetImageFromCurrentImageContext();
  UIColor::redColor()->setFill();
  // Painting with the current fill colour shows that setFill set the context's source.
  cairo_paint(CGContextCairo(UIGraphicsGetCurrentContext()));
  auto painted = UIGraphicsGetImageFromCurrentImageContext();
  UIGraphicsEndImageContext();
  EXPECT_TRUE(hasColor(opaque->cairoSurface(), 2, 2, kBlack));
  EXPECT_TRUE(hasColor(painted->cairoSurface(), 2, 2, kRed));
}

TEST_F(ScreenshotTest, RenderingIntoNoContextDoesNothing) {
  auto view = addView(window, CGRectMake(0, 0, 10, 10), red());
  // Neither rendering into no context nor setting a fill with none current may fail, and no
  // context appears.
  view->layer()->renderInContext(nullptr);
  UIColor::redColor()->setFill();
  EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
}

TEST_F(ScreenshotTest, LayerOfNoViewDrawsItselfAndItsSublayers) {
  auto layer = CALayer::layer();
  layer->setBounds(CGRectMake(0, 0, 20, 10));
  layer->setBackgroundColor(red());
  auto sublayer = CALayer::layer();
  sublayer->setFrame(CGRectMake(10, 0, 10, 10));
  sublayer->setBackgroundColor(blue());
  layer->addSublayer(sublayer);
  // A layer with no view renders its background and its sublayers: red on 0..10 and the blue
  // sublayer on 10..20.
  UIGraphicsBeginImageContext(layer->bounds().size);
  layer->renderInContext(UIGraphicsGetCurrentContext());
  auto image = UIGraphicsGetImageFromCurrentImageContext();
  UIGraphicsEndImageContext();
  ASSERT_TRUE(image);
  EXPECT_TRUE(hasColor(image->cairoSurface(), 5, 5, kRed));
  EXPECT_TRUE(hasColor(image->cairoSurface(), 15, 5, kBlue));
}

class TextDrawRecordTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // The records are global and outlive a test, so they are emptied before and after each one.
    UIGraphicsClearTextDrawRecords();
  }
  void TearDown() override {
    UIGraphicsClearTextDrawRecords();
    RenderTest::TearDown();
  }
};

TEST_F(TextDrawRecordTest, DrawsThroughTheCurrentContextAreRecordedWithTheFillColour) {
  auto font = UIFont::boldSystemFontOfSize(14);
  UIGraphicsBeginImageContext(CGSizeMake(200, 40));
  UIColor::colorWithRed(0.25, 0.5, 0.75, 1)->setFill();
  NSString::drawInRect("搜索 files", CGRectMake(5, 6, 150, 30), font);
  UIColor::redColor()->setFill();
  CGSize atPoint = NSString::drawAtPoint("here", CGPointMake(1, 2), font);
  auto image = UIGraphicsGetImageFromCurrentImageContext();
  UIGraphicsEndImageContext();

  const auto& records = UIGraphicsTextDrawRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].text, "搜索 files");
  EXPECT_EQ(records[0].rect, CGRectMake(5, 6, 150, 30));
  EXPECT_TRUE(UIFontEqual(records[0].font, font));
  EXPECT_TRUE(UIColorEqual(records[0].fillColor, UIColor::colorWithRed(0.25, 0.5, 0.75, 1)));
  EXPECT_EQ(records[1].text, "here");
  // drawAtPoint records the point together with the size it returns.
  EXPECT_EQ(records[1].rect, CGRectMake(1, 2, atPoint.width, atPoint.height));
  EXPECT_TRUE(UIColorEqual(records[1].fillColor, UIColor::redColor()));
  // And the text really went to the context, in the fill colour.
  bool inked = false;
  // Scans part of the first text rect for any non-transparent pixel. This relies on the image
  // context starting transparent, so any ink proves the text reached the context.
  for (int x = 5; x < 100 && !inked; ++x)
    for (int y = 6; y < 36 && !inked; ++y) inked = pixelAt(image->cairoSurface(), x, y).alpha > 0;
  EXPECT_TRUE(inked);
}

TEST_F(TextDrawRecordTest, WithoutAContextOrTextNothingIsDrawnOrRecorded) {
  auto font = UIFont::systemFontOfSize(12);
  // With no current context both calls draw nothing and return a zero size.
  EXPECT_EQ(NSString::drawInRect("text", CGRectMake(0, 0, 50, 20), font), CGSizeZero);
  EXPECT_EQ(NSString::drawAtPoint("text", CGPointZero, font), CGSizeZero);
  UIGraphicsBeginImageContext(CGSizeMake(10, 10));
  // No text, empty text and a null font each record nothing, even with a context current.
  NSString::drawInRect(std::nullopt, CGRectMake(0, 0, 50, 20), font);
  NSString::drawInRect("", CGRectMake(0, 0, 50, 20), font);
  NSString::drawAtPoint("text", CGPointZero, nullptr);
  UIGraphicsEndImageContext();
  EXPECT_TRUE(UIGraphicsTextDrawRecords().empty());
}

TEST_F(TextDrawRecordTest, ViewsDrawingTextInDrawRectAreRecordedWhenRendered) {
  auto caption = alloc<CaptionView>();
  caption->initWithFrame(CGRectMake(10, 10, 80, 20));
  canvas->addSubview(caption);
  Surface surface = render();
  const auto& records = UIGraphicsTextDrawRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].text, "caption");
  // drawRect is given the view's bounds, (0, 0, 80, 20), not its frame at (10, 10).
  EXPECT_EQ(records[0].rect, CGRectMake(0, 0, 80, 20));
  EXPECT_TRUE(UIColorEqual(records[0].fillColor, UIColor::blueColor()));
  // Drawing restored the current context: none is left current.
  EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
}

TEST_F(TextDrawRecordTest, OldRecordsGoOnceTheLimitIsReached) {
  UIGraphicsBeginImageContext(CGSizeMake(10, 10));
  auto font = UIFont::systemFontOfSize(5);
  // Draws one string more than the limit, numbered 0 to the limit, so that exactly one old record
  // must go.
  for (std::size_t i = 0; i <= kUIGraphicsTextDrawRecordLimit; ++i) {
    NSString::drawAtPoint(std::to_string(i), CGPointZero, font);
  }
  UIGraphicsEndImageContext();
  const auto& records = UIGraphicsTextDrawRecords();
  EXPECT_LE(records.size(), kUIGraphicsTextDrawRecordLimit);
  // The newest string is always kept at the back, however many old ones were dropped.
  EXPECT_EQ(records.back().text, std::to_string(kUIGraphicsTextDrawRecordLimit));
}

namespace {

std::shared_ptr<UIColor> hex(uint32_t rgb) {
  // Splits 0xRRGGBB into channels. For example, 0xf2f2f2 gives 242 / 255 for each of red, green
  // and blue, at full alpha.
  return UIColor::colorWithRed(((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, 1);
}

// Like addView, but for any view type, and with no background.
template <class T>
std::shared_ptr<T> addTo(const std::shared_ptr<UIView>& parent, const CGRect& frame) {
  auto view = alloc<T>();
  view->initWithFrame(frame);
  parent->addSubview(view);
  return view;
}

std::shared_ptr<UIImage> stretchable(const char* name, const UIEdgeInsets& caps) {
  auto image = UIImage::imageNamed(name);
  // Yields null when no image of that name exists, so a missing resource leaves the control
  // without a background instead of failing here.
  return image ? image->resizableImageWithCapInsets(caps) : nullptr;
}

// Differences beyond anti-aliasing noise: a channel more than 8 apart on more than 0.5 % of the pixels.
constexpr int kChannelTolerance = 8;
// For example, a 320 x 200 picture at scale 1 has 64000 pixels, so up to 320 of them may differ.
constexpr double kDifferingShare = 0.005;

// Counts pixels, not channels. Both counts stay 0 when the sizes differ.
struct Difference {
  bool sameSize = false;
  long differing = 0;
  long total = 0;
};

// Compares the raw premultiplied words byte by byte, including alpha. The break counts a pixel
// once however many of its channels differ. On a size mismatch it returns at once with sameSize
// false, so callers must check that flag before trusting the counts.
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
                                                     y * cairo_image_surface_get_stride(actual))[x];
      uint32_t b = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(expected) +
                                                     y * cairo_image_surface_get_stride(expected))[x];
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

std::filesystem::path goldenDirectory() {
  // Resolved from the build-time resources directory: its parent, then tests/golden.
  return std::filesystem::path(VEXLO_RESOURCES_DIR).parent_path() / "tests" / "golden";
}

}  // namespace

// A small screen of the application's kind, drawn at the screen's scale and compared with a reviewed picture in
// tests/golden. A missing picture, or VEXLO_UPDATE_GOLDEN=1, writes the picture instead, and the test fails so
// that it is looked at before it is committed.
class GoldenImageTest : public UIKitTest {
 protected:
  void SetUp() override {
    UIKitTest::SetUp();
    NSBundle::mainBundle().setResourcePathForTesting("");
    // Clearing the image cache on both sides keeps images loaded by name in one test from being
    // served to another.
    UIImage::clearCacheForTesting();
  }
  void TearDown() override {
    UIImage::clearCacheForTesting();
    UIKitTest::TearDown();
  }

  void expectMatchesGolden(const std::shared_ptr<UIView>& view, const std::string& name) {
    // Rendered at the main screen's scale, since no scale is given.
    Surface actual = ViewRenderer::renderToSurface(view);
    ASSERT_TRUE(actual);
    std::filesystem::path golden = goldenDirectory() / (name + ".png");
    const char* update = std::getenv("VEXLO_UPDATE_GOLDEN");
    // Only the exact value 1 forces a rewrite; any other value, or none, compares against the
    // stored picture when one exists.
    if ((update && std::string(update) == "1") || !std::filesystem::exists(golden)) {
      std::filesystem::create_directories(golden.parent_path());
      ASSERT_TRUE(ViewRenderer::writePNG(actual.get(), golden.string()));
      // FAIL returns from this helper only, so the freshly written picture is never compared with
      // itself.
      FAIL() << "wrote the reference picture " << golden << "; look at it, then commit it";
    }
    Surface expected(cairo_image_surface_create_from_png(golden.c_str()), cairo_surface_destroy);
    ASSERT_EQ(cairo_surface_status(expected.get()), CAIRO_STATUS_SUCCESS) << golden;
    Difference difference = compare(actual.get(), expected.get());
    // Passes only when the sizes match and the differing count is within 0.5 % of all pixels.
    if (difference.sameSize && difference.differing <= kDifferingShare * difference.total) return;
    std::filesystem::path written = std::filesystem::temp_directory_path() / (name + "-actual.png");
    // The actual drawing is written to the temporary directory so it can be inspected or adopted.
    // A failed write is not checked, since the test is failing anyway.
    ViewRenderer::writePNG(actual.get(), written.string());
    ADD_FAILURE() << (difference.sameSize ? "" : "size differs; ") << difference.differing << " of " << difference.total
                  << " pixels differ from " << golden << "; this drawing is at " << written
                  << " (VEXLO_UPDATE_GOLDEN=1 takes it as the new reference)";
  }
};

TEST_F(GoldenImageTest, SearchScreen) {
  auto window = alloc<UIWindow>();
  window->initWithFrame(CGRectMake(0, 0, 320, 200));
  window->setBackgroundColor(hex(0xf2f2f2));
  window->makeKeyAndVisible();

  auto header = addTo<UILabel>(window, CGRectMake(0, 0, 320, 44));
  header->setBackgroundColor(hex(0x313746));
  header->setTextColor(UIColor::whiteColor());
  header->setFont(UIFont::boldSystemFontOfSize(18));
  header->setTextAlignment(NSTextAlignmentCenter);
  header->setText("网盘搜索 Vexlo");

  auto field = addTo<UITextField>(window, CGRectMake(10, 56, 230, 31));
  // stretchable gives null if the named image is absent, and the field then has no background.
  field->setBackground(stretchable("搜索底框_", UIEdgeInsetsMake(15.5, 20.5, 15.5, 20.5)));
  field->setFont(UIFont::systemFontOfSize(14));
  field->setPlaceholder("输入关键词 keyword");
  auto magnifier = alloc<UIImageView>();
  magnifier->initWithImage(UIImage::imageNamed("放大镜_"));
  // The magnifier keeps its natural size, centred in the 30 x 31 left view.
  magnifier->setContentMode(UIViewContentMode::Center);
  magnifier->setFrame(CGRectMake(0, 0, 30, 31));
  field->setLeftView(magnifier);
  field->setLeftViewMode(UITextFieldViewMode::Always);

  // The button comes from a factory rather than alloc, so it is framed and added by hand.
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setFrame(CGRectMake(250, 56, 60, 31));
  button->setBackgroundImage(stretchable("button1", UIEdgeInsetsMake(5, 5, 5, 5)), UIControlStateNormal);
  button->setTitle("搜索", UIControlStateNormal);
  window->addSubview(button);

  auto icon = addTo<UIImageView>(window, CGRectMake(10, 100, 44, 44));
  icon->setImage(UIImage::imageNamed("camera_bg_2"));

  auto card = addTo<UIView>(window, CGRectMake(64, 100, 246, 88));
  card->setBackgroundColor(UIColor::whiteColor());
  card->layer()->setCornerRadius(8);
  card->layer()->setBorderWidth(1);
  card->layer()->setBorderColor(hex(0xcccccc));
  // Clipping keeps the footer inside the card's rounded corners. The footer ends at y 88, exactly
  // the card's bottom edge.
  card->setClipsToBounds(true);
  auto result = addTo<UILabel>(card, CGRectMake(8, 6, 230, 50));
  result->setNumberOfLines(2);
  result->setFont(UIFont::systemFontOfSize(14));
  auto text = alloc<NSMutableAttributedString>();
  text->initWithString("共找到 3 条 keyword 相关的分享文件, matching shared files");
  // Counting one unit per character, location 8 and length 7 cover the word keyword, which is
  // drawn in red.
  text->addAttribute(NSForegroundColorAttributeName, UIColor::redColor(), NSRange{8, 7});
  result->setAttributedText(text);
  auto footer = addTo<UIView>(card, CGRectMake(0, 64, 246, 24));
  footer->setBackgroundColor(hex(0x6abfde));
  // At alpha 0.5 the footer colour is blended with the white card below it.
  footer->setAlpha(0.5);

  expectMatchesGolden(window, "search-screen");
}
