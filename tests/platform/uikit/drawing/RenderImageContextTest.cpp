/*
 * Tests the UIGraphics image context stack and CALayer::renderInContext as the application uses
 * them for screenshots. screenshot() begins a scale-1 context of the view's bounds size, renders
 * the layer into the current context, takes the image and ends the context. Image contexts nest on
 * the same stack as pushed cairo contexts, and ending an image context returns to whatever was
 * current before it; zero sizes give no context and no image.
 */
#include <cairo.h>

#include <memory>

#include "platform/uikit/drawing/CairoContext.h"
#include "platform/uikit/drawing/UIColor.h"
#include "platform/uikit/drawing/UIGraphics.h"
#include "platform/uikit/drawing/UIImage.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/layers/CALayer.h"
#include "platform/uikit/rendering/ViewRenderer.h"
#include "platform/uikit/views/UIView.h"
#include "platform/uikit/views/UIWindow.h"
#include "tests/support/PixelProbe.h"
#include "tests/support/RenderTest.h"
#include "tests/support/ScreenWindow.h"

namespace {

// The screenshot of a view as the application takes it: a scale-1 image context of the view's size, the
// view's layer rendered into it.
class ScreenshotTest : public RenderTest {
 protected:
  std::shared_ptr<UIImage> screenshot(const std::shared_ptr<UIView>& view) {
    // The image is read from the context this begin makes current, so it has to be taken before
    // the end call below.
    UIGraphicsBeginImageContext(view->bounds().size);
    view->layer()->renderInContext(UIGraphicsGetCurrentContext());
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
  }

  void SetUp() override {
    RenderTest::SetUp();
    window = makeKeyScreenWindow();
  }

  std::shared_ptr<UIWindow> window;
};

TEST_F(ScreenshotTest, HasThePointSizeInPixelsWhateverTheScreenScale) {
  // The screen is at scale 2, yet the screenshot must be 100 x 50 pixels at scale 1, because the
  // begin call here fixes scale 1.
  ASSERT_EQ(UIScreen::mainScreen().scale(), 2);
  auto view = addView(window, CGRectMake(30, 40, 100, 50), red());
  addView(view, CGRectMake(50, 0, 50, 50), blue());
  auto image = screenshot(view);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size(), CGSizeMake(100, 50));
  EXPECT_EQ(image->scale(), 1);
  cairo_surface_t* pixels = image->cairoSurface();
  EXPECT_EQ(cairo_image_surface_get_width(pixels), 100);
  EXPECT_EQ(cairo_image_surface_get_height(pixels), 50);
  // The view itself at the origin, not where it sits in the window, with its subviews.
  EXPECT_TRUE(hasColor(pixels, 1, 1, kRed));
  // The blue subview covers x 50-100 of the view, so (60, 10) falls inside it.
  EXPECT_TRUE(hasColor(pixels, 60, 10, kBlue));
}

TEST_F(ScreenshotTest, AViewOutsideAnyWindowShowsItsSubviewsToo) {
  auto view = make<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, 100, 50));
  view->setBackgroundColor(red());
  addView(view, CGRectMake(50, 0, 50, 50), blue());
  auto image = screenshot(view);
  ASSERT_TRUE(image);
  EXPECT_TRUE(hasColor(image->cairoSurface(), 1, 1, kRed));
  EXPECT_TRUE(hasColor(image->cairoSurface(), 60, 10, kBlue));
}

TEST_F(ScreenshotTest, ZeroSizeGivesNoImage) {
  for (CGSize size : {CGSizeMake(0, 50), CGSizeMake(100, 0), CGSizeZero}) {
    auto view = addView(window, {CGPointZero, size}, red());
    EXPECT_FALSE(screenshot(view));
  }
  // Each zero-size screenshot still ends its context, so nothing is left current afterwards.
  EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
}

TEST_F(ScreenshotTest, ImageContextsNestAndEndInOrder) {
  cairo_surface_t* outerSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* outer = cairo_create(outerSurface);
  UIGraphicsPushContext(CGContextFromCairo(outer));
  UIGraphicsBeginImageContextWithOptions(CGSizeMake(10, 5), false, 0);
  CGContextRef bitmap = UIGraphicsGetCurrentContext();
  ASSERT_NE(bitmap, nullptr);
  UIGraphicsBeginImageContext(CGSizeZero);
  // A zero-size begin takes a place on the stack with no context, which is why the following end
  // returns to bitmap instead of removing it.
  EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
  EXPECT_FALSE(UIGraphicsGetImageFromCurrentImageContext());
  UIGraphicsEndImageContext();
  EXPECT_EQ(UIGraphicsGetCurrentContext(), bitmap);
  // Scale 0 is the screen's.
  auto image = UIGraphicsGetImageFromCurrentImageContext();
  ASSERT_TRUE(image);
  // The image's scale comes from the screen, 2, while its size stays 10 x 5 points.
  EXPECT_EQ(image->scale(), 2);
  EXPECT_EQ(image->size(), CGSizeMake(10, 5));
  UIGraphicsEndImageContext();
  EXPECT_EQ(UIGraphicsGetCurrentContext(), CGContextFromCairo(outer));
  // Ending again leaves a context that is not a bitmap context alone.
  UIGraphicsEndImageContext();
  EXPECT_EQ(UIGraphicsGetCurrentContext(), CGContextFromCairo(outer));
  EXPECT_FALSE(UIGraphicsGetImageFromCurrentImageContext());
  UIGraphicsPopContext();
  // The outer cairo context and surface belong to the test, so they are destroyed only after being
  // popped.
  cairo_destroy(outer);
  cairo_surface_destroy(outerSurface);
}

TEST_F(ScreenshotTest, ImageKeepsThePixelsOfWhenItWasTaken) {
  UIGraphicsBeginImageContextWithOptions(CGSizeMake(4, 4), true, 1);
  // An opaque context that has not been drawn on reads as black.
  auto opaque = UIGraphicsGetImageFromCurrentImageContext();
  UIColor::redColor()->setFill();
  // setFill sets the source on the current context and cairo_paint fills its whole surface, so the
  // second image is red while the first keeps its black.
  cairo_paint(CGContextCairo(UIGraphicsGetCurrentContext()));
  auto painted = UIGraphicsGetImageFromCurrentImageContext();
  UIGraphicsEndImageContext();
  EXPECT_TRUE(hasColor(opaque->cairoSurface(), 2, 2, kBlack));
  EXPECT_TRUE(hasColor(painted->cairoSurface(), 2, 2, kRed));
}

TEST_F(ScreenshotTest, RenderingIntoNoContextDoesNothing) {
  auto view = addView(window, CGRectMake(0, 0, 10, 10), red());
  // A null context must be ignored without drawing anything, and the setFill that follows must not
  // create a current context.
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
  // A layer with no view still renders its background and sublayers; the sublayer covers x 10-20,
  // so (15, 5) is blue.
  UIGraphicsBeginImageContext(layer->bounds().size);
  layer->renderInContext(UIGraphicsGetCurrentContext());
  auto image = UIGraphicsGetImageFromCurrentImageContext();
  UIGraphicsEndImageContext();
  ASSERT_TRUE(image);
  EXPECT_TRUE(hasColor(image->cairoSurface(), 5, 5, kRed));
  EXPECT_TRUE(hasColor(image->cairoSurface(), 15, 5, kBlue));
}

}  // namespace
