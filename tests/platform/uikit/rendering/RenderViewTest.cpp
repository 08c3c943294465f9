/*
 * Builds view trees under the fixture's canvas and checks that ViewRenderer draws them into Cairo
 * image surfaces, PNG files and whole-screen pictures. Each test adds coloured views, changes
 * geometry, visibility, alpha, layer styling or animations, and then samples chosen pixels with
 * expectProbes or hasColor. The probes usually sit one point inside and one point outside an
 * expected edge, so each edge is pinned from both sides. Animation tests step the main run loop by
 * hand, so what is drawn depends only on the advanced time.
 */
#include <cairo.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/uikit/drawing/CairoContext.h"
#include "platform/uikit/drawing/CairoHandle.h"
#include "platform/uikit/drawing/UIColor.h"
#include "platform/uikit/drawing/UIGraphics.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/layers/CABasicAnimation.h"
#include "platform/uikit/layers/CALayer.h"
#include "platform/uikit/rendering/ViewRenderer.h"
#include "platform/uikit/views/UIView.h"
#include "platform/uikit/views/UIWindow.h"
#include "tests/support/PixelProbe.h"
#include "tests/support/RenderTest.h"
#include "tests/support/ScreenWindow.h"

namespace {

// Fills the rectangle it is asked to draw, and a 10-point square at its bounds' (0, 0).
class FillingView : public UIView {
 public:
  // The rect passed in is what the renderer asks this view to draw, and the green fill covers
  // exactly that. The blue square is placed in bounds coordinates, so it moves when the bounds
  // origin moves.
  void drawRect(const CGRect& rect) override {
    CGContextRef context = UIGraphicsGetCurrentContext();
    UIColor::colorWithRed(0, 1, 0, 1)->setFill();
    CGContextFillRect(context, rect);
    UIColor::blueColor()->setFill();
    CGContextFillRect(context, CGRectMake(0, 0, 10, 10));
  }
};

TEST_F(RenderTest, SurfaceIsTheBoundsTimesTheScale) {
  canvas->setBounds(CGRectMake(0, 0, 30.5, 20));
  // Widths round up: 30.5 points gives 31, 61 and 92 pixels (91.5 rounded up) at scales 1, 2 and
  // 3, while the height of 20 scales exactly.
  for (CGFloat scale : {1.0, 2.0, 3.0}) {
    CairoSurfacePtr surface = render(scale);
    ASSERT_TRUE(surface);
    EXPECT_EQ(cairo_image_surface_get_width(surface.get()), static_cast<int>(std::ceil(30.5 * scale)));
    EXPECT_EQ(cairo_image_surface_get_height(surface.get()), static_cast<int>(20 * scale));
    EXPECT_EQ(cairo_image_surface_get_format(surface.get()), CAIRO_FORMAT_ARGB32);
  }
  // Without an explicit scale, the main screen's scale is used, so 20 points become 60 pixels.
  UIScreen::mainScreen().setScaleForTesting(3);
  EXPECT_EQ(cairo_image_surface_get_height(ViewRenderer::renderToSurface(canvas).get()), 60);
  // Zero-width bounds give no surface at all: the returned pointer is empty.
  canvas->setBounds(CGRectMake(0, 0, 0, 20));
  EXPECT_FALSE(render());
}

TEST_F(RenderTest, ViewsSitAtTheirFramesThroughBoundsOriginsAndTransforms) {
  addView(canvas, CGRectMake(10, 10, 20, 10), red());
  // Scrolled by 20 points: a subview at x 20 shows at the scrolled view's left edge.
  auto scrolled = addView(canvas, CGRectMake(50, 10, 40, 20));
  // The bounds origin of (20, 0) shifts content left by 20, so the subview's x of 20 lands at the
  // scrolled view's own x of 50.
  scrolled->setBounds(CGRectMake(20, 0, 40, 20));
  addView(scrolled, CGRectMake(20, 0, 10, 20), green());
  // 10 x 40 turned a quarter about its centre (70, 70): 40 wide, 10 tall.
  auto turned = addView(canvas, CGRectMake(65, 50, 10, 40), blue());
  turned->setTransform(CGAffineTransformMakeRotation(std::numbers::pi / 2));
  // Doubled about its centre (20, 70): covers 10..30 both ways around it.
  auto doubled = addView(canvas, CGRectMake(15, 65, 10, 10), blue());
  // A scale of 2 about the centre (20, 70) turns the 15..25 by 65..75 frame into 10..30 by 60..80.
  doubled->setTransform(CGAffineTransformMakeScale(2, 2));

  // In groups: the red view is 10..30 by 10..20; the green subview shows at 50..60 and is limited
  // to 10..30 vertically; the turned view covers 50..90 by 65..75; the doubled view covers 10..30
  // by 60..80.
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
  auto view = make<FillingView>(&FillingView::initWithFrame, CGRectMake(20, 20, 40, 40));
  // The bounds origin of (5, 5) puts bounds point (0, 0) at canvas (15, 15), so the blue square's
  // 0..10 becomes 15..25, and only its part from 20 to 25 falls on the view.
  view->setBounds(CGRectMake(5, 5, 40, 40));
  canvas->addSubview(view);
  // The green rectangle is the bounds: the whole view. The blue square at the bounds' (0, 0) starts 5 points up and
  // left of the view's corner, so only 5 points of it land on the view.
  expectProbes({{21, 21, kBlue}, {24, 24, kBlue}, {26, 26, kGreen}, {59, 59, kGreen}, {61, 61, kWhite}});
}

TEST_F(RenderTest, HiddenOrTransparentViewsDrawNothingBelowThem) {
  struct Case {
    const char* name;
    void (*hide)(UIView&);
  };
  // A zero x scale leaves the view no width. Negative alpha is expected to draw like alpha 0.
  const Case cases[] = {{"flattened", [](UIView& v) { v.setTransform(CGAffineTransformMakeScale(0, 1)); }},
                        {"hidden", [](UIView& v) { v.setHidden(true); }},
                        {"alpha 0", [](UIView& v) { v.setAlpha(0); }},
                        {"negative alpha", [](UIView& v) { v.setAlpha(-1); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case builds new views and removes them at the end, so every case starts from the bare
    // canvas.
    auto parent = addView(canvas, CGRectMake(10, 10, 50, 50), red());
    addView(parent, CGRectMake(10, 10, 10, 10), blue());
    auto later = addView(canvas, CGRectMake(70, 70, 20, 20), green());
    // Hiding the parent must also drop its child: 15,15 lies only on the parent, and 25,25 lies on
    // the child.
    c.hide(*parent);
    // What comes after is still drawn.
    expectProbes({{15, 15, kWhite}, {25, 25, kWhite}, {75, 75, kGreen}});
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
  // Red at alpha 0.5 over white gives 255, 127.5 and 127.5, rounded to 128. Blue alone over white
  // gives 128, 128, 255. The point 80,80 lies outside the parent.
  expectProbes({{10, 10, {255, 128, 128, 255}}, {45, 45, {128, 128, 255, 255}}, {80, 80, kWhite}});
}

TEST_F(RenderTest, BackgroundsFollowTheColoursAlpha) {
  // With no canvas background the surface stays transparent, so the probes read the views' own
  // alpha: 0.5 becomes 128, clearColor adds nothing, and 50,10 lies on neither view.
  canvas->setBackgroundColor(nullptr);
  addView(canvas, CGRectMake(0, 0, 20, 20), UIColor::colorWithRed(1, 0, 0, 0.5));
  addView(canvas, CGRectMake(20, 0, 20, 20), UIColor::clearColor());
  expectProbes({{10, 10, {255, 0, 0, 128}}, {30, 10, kClear}, {50, 10, kClear}});
}

TEST_F(RenderTest, CornerRadiusRoundsTheBackgroundAndClipsWhenMasking) {
  auto rounded = addView(canvas, CGRectMake(10, 10, 40, 40), blue());
  // A radius of 20 on a 40-point square makes the background a full circle about (30, 30), so the
  // corner point 11,11 stays white.
  rounded->layer()->setCornerRadius(20);
  // The child lies at canvas 0..60 by 30..70. It sticks out left of the rounded view and below it.
  auto child = addView(rounded, CGRectMake(-10, 20, 60, 40), red());
  // Not masking: the child spills out over the corner and below.
  expectProbes({{11, 11, kWhite}, {30, 20, kBlue}, {1, 55, kRed}, {30, 55, kRed}});
  rounded->setClipsToBounds(true);
  // When clipping, only child pixels inside the circle remain: 30,40 is 10 from the centre, while
  // 11,48 is about 26 away and 30,55 is 25 away.
  expectProbes(
      {{11, 11, kWhite}, {30, 20, kBlue}, {30, 40, kRed}, {11, 48, kWhite}, {1, 55, kWhite}, {30, 55, kWhite}});
}

TEST_F(RenderTest, BorderIsDrawnInsideTheBoundsOverTheContent) {
  auto framed = addView(canvas, CGRectMake(10, 10, 40, 40), blue());
  addView(framed, CGRectMake(0, 0, 40, 40), green());
  framed->layer()->setBorderWidth(4);
  framed->layer()->setBorderColor(red());
  // The 4-point border spans 10..13 inside the 10..50 frame and covers the green child, which
  // fills the whole bounds. Green shows from 14 inward.
  expectProbes({{9, 9, kWhite}, {10, 10, kRed}, {13, 30, kRed}, {49, 49, kRed}, {15, 15, kGreen}, {30, 30, kGreen}});

  framed->layer()->setCornerRadius(10);
  framed->setClipsToBounds(true);
  // With radius 10 and clipping, the square corner at 10,10 falls outside the rounded shape, while
  // the straight edge midpoints still carry the border.
  expectProbes({{10, 10, kWhite}, {10, 30, kRed}, {30, 11, kRed}, {30, 30, kGreen}});
}

TEST_F(RenderTest, BorderWithoutWidthOrColourDrawsNothing) {
  auto framed = addView(canvas, CGRectMake(10, 10, 40, 40), blue());
  // A colour with the default width draws no border, and a width with a null colour draws none
  // either.
  framed->layer()->setBorderColor(red());
  expectProbes({{10, 10, kBlue}});
  framed->layer()->setBorderWidth(2);
  framed->layer()->setBorderColor(nullptr);
  expectProbes({{10, 10, kBlue}});
}

TEST_F(RenderTest, RunningAnimationsDrawTheirPresentationValues) {
  auto fading = addView(canvas, CGRectMake(0, 0, 40, 40), red());
  auto moving = addView(canvas, CGRectMake(50, 0, 10, 10), blue());
  // Inside the animation block the model takes the final values at once, and animations run from
  // the old values to the new ones.
  UIView::animateWithDuration(1, [&] {
    fading->setAlpha(0);
    moving->setFrame(CGRectMake(50, 80, 10, 10));
  });
  // The model is final at once, but nothing has moved on screen yet.
  expectProbes({{20, 20, kRed}, {55, 5, kBlue}, {55, 85, kWhite}});
  // Ease-in-out is exactly halfway at half time.
  RunLoop::main().advance(0.5);
  // Halfway, alpha 0.5 red over white gives 255, 128, 128, and the moving view's y goes from 0
  // toward 80 and is at 40, so it covers 40..50.
  expectProbes({{20, 20, {255, 128, 128, 255}}, {55, 5, kWhite}, {55, 45, kBlue}, {55, 85, kWhite}});
  RunLoop::main().advance(0.5);
  // At one second the fade has reached 0 and the view sits at 80..90.
  expectProbes({{20, 20, kWhite}, {55, 45, kWhite}, {55, 85, kBlue}});
}

TEST_F(RenderTest, AnAnimationAddedWithoutAKeyDrawsToo) {
  auto fading = addView(canvas, CGRectMake(0, 0, 40, 40), red());
  auto fade = CABasicAnimation::animationWithKeyPath("opacity");
  fade->setFromValue(0.0);
  fade->setToValue(1.0);
  fade->setDuration(1);
  // With no key the animation still runs: opacity starts at 0, so the view is invisible at first
  // and opaque red after a full second.
  fading->layer()->addAnimation(fade, std::nullopt);
  expectProbes({{20, 20, kWhite}});
  RunLoop::main().advance(1);
  expectProbes({{20, 20, kRed}});
}

TEST_F(RenderTest, ScreenDrawsAgainOntoAKeptSurfaceClearedFirst) {
  auto window = makeKeyScreenWindow();
  window->setBackgroundColor(blue());
  // The surface returned at scale 1 is kept and drawn into again by renderScreenInto.
  CairoSurfacePtr kept = ViewRenderer::renderScreen(1);
  ASSERT_TRUE(kept);
  window->setHidden(true);
  ASSERT_TRUE(ViewRenderer::renderScreenInto(kept.get(), 1));
  // With the only window hidden nothing is drawn, so a clear pixel where blue was proves the kept
  // surface is cleared before drawing.
  EXPECT_TRUE(hasColor(kept.get(), 10, 10, kClear)) << "what was drawn before is gone";
  window->setHidden(false);
  window->setBackgroundColor(red());
  ASSERT_TRUE(ViewRenderer::renderScreenInto(kept.get(), 1));
  EXPECT_TRUE(hasColor(kept.get(), 10, 10, kRed));
  CairoSurfacePtr larger = ViewRenderer::renderScreen(2);
  // A scale-2 surface is twice the scale-1 size, so drawing into it at scale 1 is refused, as is a
  // null surface.
  EXPECT_FALSE(ViewRenderer::renderScreenInto(larger.get(), 1)) << "a surface of another size";
  EXPECT_FALSE(ViewRenderer::renderScreenInto(nullptr, 1));
}

TEST_F(RenderTest, ScreenShowsVisibleWindowsByLevel) {
  auto overlay = make<UIWindow>(&UIWindow::initWithFrame, CGRectMake(0, 0, 320, 100));
  overlay->setWindowLevel(UIWindowLevelStatusBar);
  overlay->setBackgroundColor(red());
  auto mainWindow = makeKeyScreenWindow();
  mainWindow->setBackgroundColor(blue());
  // This window is never unhidden, so its green never shows.
  auto hidden = make<UIWindow>(&UIWindow::initWithFrame, UIScreen::mainScreen().bounds());
  hidden->setBackgroundColor(green());

  CairoSurfacePtr screen = ViewRenderer::renderScreen(1);
  ASSERT_TRUE(screen);
  EXPECT_EQ(cairo_image_surface_get_width(screen.get()), 320);
  // At scale 1 the screen picture matches the main screen's 320 x 568 point size.
  EXPECT_EQ(cairo_image_surface_get_height(screen.get()), 568);
  // Windows start hidden: the overlay shows only once unhidden, over the main window.
  EXPECT_TRUE(hasColor(screen.get(), 10, 10, kBlue));
  overlay->setHidden(false);
  screen = ViewRenderer::renderScreen(1);
  EXPECT_TRUE(hasColor(screen.get(), 10, 10, kRed));
  // The status-bar-level overlay is 100 points tall, so at y 110 the lower main window shows
  // through.
  EXPECT_TRUE(hasColor(screen.get(), 10, 110, kBlue));
}

TEST_F(RenderTest, RenderPNGWritesThePicture) {
  addView(canvas, CGRectMake(0, 0, 50, 100), red());
  std::string path = home() + "/shot.png";
  ASSERT_TRUE(ViewRenderer::renderPNG(canvas, path, 2));
  CairoSurfacePtr read = adoptCairo(cairo_image_surface_create_from_png(path.c_str()));
  ASSERT_EQ(cairo_surface_status(read.get()), CAIRO_STATUS_SUCCESS);
  // A 200-pixel-wide file at scale 2 means the canvas is 100 points wide. The 50-point red view
  // covers pixels 0..100, so pixel 190 is white.
  EXPECT_EQ(cairo_image_surface_get_width(read.get()), 200);
  EXPECT_TRUE(hasColor(read.get(), 10, 10, kRed));
  EXPECT_TRUE(hasColor(read.get(), 190, 10, kWhite));
  // Writing fails into a directory that doesn't exist and for a null view, and both report false.
  EXPECT_FALSE(ViewRenderer::renderPNG(canvas, home() + "/no/such/directory/shot.png"));
  EXPECT_FALSE(ViewRenderer::renderPNG(nullptr, home() + "/none.png"));
}

}  // namespace
