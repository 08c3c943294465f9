/*
 * Checks the activity indicator's default size, color and stopped state, and how hidesWhenStopped
 * ties visibility to animation. It also checks that the stopped indicator still draws grey spokes.
 * Pictures are compared pixel by pixel before and after advancing the main run loop's clock by
 * half a second: a stopped picture must stay the same and an animating one must change.
 */
#include "platform/uikit/views/UIActivityIndicatorView.h"

#include <memory>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/DrawnPixels.h"
#include "tests/support/PlatformTest.h"

namespace {

std::shared_ptr<UIActivityIndicatorView> makeIndicator(UIActivityIndicatorViewStyle style) {
  return make<UIActivityIndicatorView>(&UIActivityIndicatorView::initWithActivityIndicatorStyle, style);
}

// Compares every channel of every pixel, taking the size from a alone, so b must be at least as
// large; two pictures of the same 20 x 20 view meet that.
bool samePixels(const DrawnPixels& a, const DrawnPixels& b) {
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      auto p = a.at(x, y), q = b.at(x, y);
      if (p.red != q.red || p.green != q.green || p.blue != q.blue || p.alpha != q.alpha) return false;
    }
  }
  return true;
}

class ActivityIndicatorTest : public PlatformTest {};

TEST_F(ActivityIndicatorTest, TheGrayStyleIsTwentyPointsAndHiddenWhileStopped) {
  auto indicator = makeIndicator(UIActivityIndicatorViewStyle::Gray);
  EXPECT_EQ(indicator->frame(), CGRectMake(0, 0, 20, 20));
  EXPECT_TRUE(UIColorEqual(indicator->color(), UIColor::grayColor()));
  EXPECT_FALSE(indicator->isAnimating());
  EXPECT_TRUE(indicator->hidesWhenStopped());
  EXPECT_TRUE(indicator->isHidden());

  indicator->startAnimating();
  EXPECT_TRUE(indicator->isAnimating());
  EXPECT_FALSE(indicator->isHidden());
  indicator->stopAnimating();
  EXPECT_FALSE(indicator->isAnimating());
  EXPECT_TRUE(indicator->isHidden());

  // Turning hidesWhenStopped off while already stopped is expected to show the view at once, not
  // only at the next stop.
  indicator->setHidesWhenStopped(false);
  EXPECT_FALSE(indicator->isHidden());
  // The large white style is expected to be 37 points square rather than 20.
  EXPECT_EQ(makeIndicator(UIActivityIndicatorViewStyle::WhiteLarge)->frame(), CGRectMake(0, 0, 37, 37));
  // The class must also be reachable by name through the class registry, not only through make.
  EXPECT_EQ(NSClassFromString("UIActivityIndicatorView")->alloc()->className(), "UIActivityIndicatorView");
}

TEST_F(ActivityIndicatorTest, DrawsGreySpokesThatTurnWhileAnimating) {
  auto indicator = makeIndicator(UIActivityIndicatorViewStyle::Gray);
  DrawnPixels stopped(*indicator);
  // Looks for at least one fairly opaque grey pixel (equal red, green and blue above 50, alpha
  // above 100) in the frame, so a stopped indicator still draws its spokes.
  EXPECT_TRUE(stopped.any(CGRectMake(0, 0, 20, 20), [](const DrawnPixels::Pixel& p) {
    return p.alpha > 100 && p.red == p.green && p.green == p.blue && p.red > 50;
  }));
  // Half a second must leave a stopped picture unchanged, while the same time after startAnimating
  // must change it.
  RunLoop::main().advance(0.5);
  EXPECT_TRUE(samePixels(stopped, DrawnPixels(*indicator))) << "still while stopped";

  indicator->startAnimating();
  DrawnPixels started(*indicator);
  RunLoop::main().advance(0.5);
  EXPECT_FALSE(samePixels(started, DrawnPixels(*indicator)));
}

}  // namespace
