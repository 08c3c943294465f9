/*
 * Tests two VXImageView helpers on a plain UIImageView. quicklySetBackgroundImageName sets the
 * view's image, not its background colour, to a named image that stretches from its centre. copy
 * builds a new UIImageView that takes frame, image, content mode, alpha, background and hidden,
 * but not the tag.
 */
#include "toolkit/quick-setup/VXImageView.h"

#include "tests/support/PlatformTest.h"

namespace {

class VXImageViewTest : public PlatformTest {};

TEST_F(VXImageViewTest, BackgroundImageNameSetsAStretchableImageNotTheBackground) {
  auto imageView = make<UIImageView>(&UIImageView::initWithFrame, CGRectMake(0, 0, 100, 40));
  // The red background lets the test show that setting the image leaves the background colour
  // alone.
  imageView->setBackgroundColor(UIColor::redColor());
  VXImageView::quicklySetBackgroundImageName(imageView, "更多_bg.png");
  ASSERT_TRUE(imageView->image());
  EXPECT_EQ(imageView->image()->name(), "更多_bg.png");
  CGSize size = imageView->image()->size();
  // Each cap inset is half the image size, so a 20 x 10 image gets insets (5, 10, 5, 10) and only
  // its centre point stretches.
  EXPECT_EQ(imageView->image()->capInsets(),
            UIEdgeInsetsMake(size.height / 2, size.width / 2, size.height / 2, size.width / 2));
  EXPECT_TRUE(UIColorEqual(imageView->backgroundColor(), UIColor::redColor()));
  // An unknown name leaves the image empty, replacing the earlier image rather than keeping it.
  VXImageView::quicklySetBackgroundImageName(imageView, "missing.png");
  EXPECT_FALSE(imageView->image());
}

TEST_F(VXImageViewTest, CopyTakesFrameImageModeAlphaBackgroundAndHidden) {
  auto imageView = make<UIImageView>(&UIImageView::initWithFrame, CGRectMake(1, 2, 44, 44));
  imageView->setImage(UIImage::imageNamed("camera_bg_2.png"));
  imageView->setContentMode(UIViewContentMode::Center);
  imageView->setAlpha(0.5);
  imageView->setBackgroundColor(UIColor::blueColor());
  imageView->setHidden(true);
  imageView->setTag(9);
  auto made = VXImageView::copy(imageView);
  EXPECT_EQ(made->className(), "UIImageView");
  EXPECT_EQ(made->frame(), imageView->frame());
  EXPECT_EQ(made->image(), imageView->image());
  EXPECT_EQ(made->contentMode(), UIViewContentMode::Center);
  EXPECT_EQ(made->alpha(), 0.5);
  EXPECT_TRUE(UIColorEqual(made->backgroundColor(), UIColor::blueColor()));
  EXPECT_TRUE(made->isHidden());
  // The tag is not carried over: the copy keeps the default 0 although the source has 9.
  EXPECT_EQ(made->tag(), 0);
}

}  // namespace
