/*
 * Checks image views: how their frame comes from an image, that setting an image is observed,
 * where each content mode places the picture, and what is drawn when the view is darkened or
 * highlighted. Pictures come from solidImage, which paints a cairo surface solid blue, and drawing
 * is checked through DrawnPixels.
 */
#include "platform/uikit/views/UIImageView.h"

#include <cairo.h>

#include <memory>
#include <string>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/NSKeyValueObserving.h"
#include "tests/support/DrawnPixels.h"
#include "tests/support/PlatformTest.h"

namespace {

// A one-colour picture of `size` points at `scale`.
std::shared_ptr<UIImage> solidImage(CGSize size, CGFloat scale = 1) {
  // The pixel size is points times scale, truncated, so 30 x 20 points at scale 2 makes a 60 x 40
  // surface.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(size.width * scale),
                                                        static_cast<int>(size.height * scale));
  cairo_t* context = cairo_create(surface);
  cairo_set_source_rgb(context, 0, 0, 1);
  cairo_paint(context);
  cairo_destroy(context);
  auto image = UIImage::imageWithSurface(surface, scale);
  // The local context and surface are released only after the image has been made from the
  // surface.
  cairo_surface_destroy(surface);
  return image;
}

std::shared_ptr<UIImageView> makeImageView(const CGRect& frame) {
  return make<UIImageView>(&UIImageView::initWithFrame, frame);
}

class ImageViewTest : public PlatformTest {};

TEST_F(ImageViewTest, InitWithImageTakesTheImagesSizeInPoints) {
  auto view = make<UIImageView>(&UIImageView::initWithImage, solidImage({30, 20}, 2));
  // The 60 x 40 pixel image at scale 2 gives a 30 x 20 point frame at the origin.
  EXPECT_EQ(view->frame(), CGRectMake(0, 0, 30, 20));
  EXPECT_FALSE(view->isUserInteractionEnabled());
  EXPECT_EQ(view->contentMode(), UIViewContentMode::ScaleToFill);

  // A null image gives a zero frame.
  auto empty = make<UIImageView>(&UIImageView::initWithImage, nullptr);
  EXPECT_EQ(empty->frame(), CGRectZero);
  EXPECT_EQ(NSClassFromString("UIImageView")->alloc()->className(), "UIImageView");
}

TEST_F(ImageViewTest, SettingTheImageIsObservedOnEveryCallAndLeavesTheFrame) {
  auto view = makeImageView(CGRectMake(5, 5, 50, 50));
  int calls = 0;
  auto observation = observe(view, "image", [&calls] { ++calls; });
  auto image = solidImage({10, 10});
  view->setImage(image);
  view->setImage(image);
  view->setImage(nullptr);
  // Setting the same image twice and then null gives three notifications, and none of them resizes
  // the frame.
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(view->frame(), CGRectMake(5, 5, 50, 50));
}

struct ContentModeCase {
  UIViewContentMode mode;
  CGRect expected;  // a 40 x 20 image in bounds (0, 0, 100, 100)
};

class ImageViewContentModeTest : public ImageViewTest, public ::testing::WithParamInterface<ContentModeCase> {};

TEST_P(ImageViewContentModeTest, TheContentModePlacesTheImage) {
  EXPECT_EQ(UIImageView::rectForContentMode(GetParam().mode, {40, 20}, CGRectMake(0, 0, 100, 100)),
            GetParam().expected);
}

// A 40 x 20 image in a 100 x 100 box. Aspect fit scales it by min(100/40, 100/20) = 2.5 to 100 x
// 50, centred at y 25. Aspect fill scales it by 5 to 200 x 100, centred at x -50. Center puts it
// at ((100-40)/2, (100-20)/2) = (30,40). The edge modes keep its size, pin it to that edge and
// centre it on the other axis.
INSTANTIATE_TEST_SUITE_P(Modes, ImageViewContentModeTest,
                         ::testing::Values(ContentModeCase{UIViewContentMode::ScaleToFill, {0, 0, 100, 100}},
                                           ContentModeCase{UIViewContentMode::ScaleAspectFit, {0, 25, 100, 50}},
                                           ContentModeCase{UIViewContentMode::ScaleAspectFill, {-50, 0, 200, 100}},
                                           ContentModeCase{UIViewContentMode::Center, {30, 40, 40, 20}},
                                           ContentModeCase{UIViewContentMode::Top, {30, 0, 40, 20}},
                                           ContentModeCase{UIViewContentMode::Bottom, {30, 80, 40, 20}},
                                           ContentModeCase{UIViewContentMode::Left, {0, 40, 40, 20}},
                                           ContentModeCase{UIViewContentMode::Right, {60, 40, 40, 20}},
                                           ContentModeCase{UIViewContentMode::TopLeft, {0, 0, 40, 20}},
                                           ContentModeCase{UIViewContentMode::BottomRight, {60, 80, 40, 20}}));

TEST_F(ImageViewTest, DrawsTheImageWhereItsContentModePutsIt) {
  auto view = makeImageView(CGRectMake(0, 0, 100, 100));
  view->setImage(solidImage({40, 20}));
  // With the default scale-to-fill, the 40 x 20 image covers the whole view.
  EXPECT_EQ(DrawnPixels(*view).inkBounds(), CGRectMake(0, 0, 100, 100));
  view->setContentMode(UIViewContentMode::Center);
  EXPECT_EQ(DrawnPixels(*view).inkBounds(), CGRectMake(30, 40, 40, 20));
}

TEST_F(ImageViewTest, DarkeningAndTheHighlightedImageChangeWhatIsDrawn) {
  auto view = makeImageView(CGRectMake(0, 0, 20, 20));
  view->setImage(solidImage({20, 20}));
  EXPECT_EQ(DrawnPixels(*view).at(10, 10).blue, 255);
  view->setDarkened(true);
  DrawnPixels darkened(*view);
  // 255 times two thirds is 170: the colour darkens while the alpha stays full.
  EXPECT_EQ(darkened.at(10, 10).blue, 170) << "a third darker";
  EXPECT_EQ(darkened.at(10, 10).alpha, 255);

  view->setDarkened(false);
  view->setHighlightedImage(solidImage({10, 10}));
  view->setContentMode(UIViewContentMode::Center);
  EXPECT_EQ(DrawnPixels(*view).inkBounds(), CGRectMake(0, 0, 20, 20));
  view->setHighlighted(true);
  // When highlighted, the 10 x 10 highlighted image replaces the 20 x 20 image and is centred at
  // (5,5).
  EXPECT_EQ(DrawnPixels(*view).inkBounds(), CGRectMake(5, 5, 10, 10));
}

}  // namespace
