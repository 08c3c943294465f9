/*
 * Checks the order in which a view's picture is drawn. Subviews and plain sublayers share one
 * sublayer list and draw in the order they joined it, and reordering subviews moves their layers
 * within that list. A view outside any window must still draw its children. Each check renders the
 * view at scale 1 and probes a single pixel.
 */
#include <gtest/gtest.h>

#include "platform/uikit/drawing/UIColor.h"
#include "platform/uikit/layers/CALayer.h"
#include "platform/uikit/rendering/ViewRenderer.h"
#include "platform/uikit/views/UIView.h"
#include "tests/support/PixelProbe.h"
#include "tests/support/PlatformTest.h"

namespace {

class DrawOrderTest : public PlatformTest {};

std::shared_ptr<UIView> coloredView(CGRect frame, std::shared_ptr<UIColor> color) {
  auto view = make<UIView>(&UIView::initWithFrame, frame);
  view->setBackgroundColor(std::move(color));
  return view;
}

// A bare layer with its own frame and background, mixed with subviews in the same sublayer list.
std::shared_ptr<CALayer> coloredLayer(CGRect frame, std::shared_ptr<UIColor> color) {
  auto layer = CALayer::layer();
  layer->setFrame(frame);
  layer->setBackgroundColor(std::move(color));
  return layer;
}

// Whether the view's scale-1 picture shows `expected` at (x, y).
::testing::AssertionResult showsAt(const std::shared_ptr<UIView>& view, int x, int y, const Pixel& expected) {
  // Renders afresh on each call, so every check sees the tree as it is at that moment.
  auto surface = ViewRenderer::renderToSurface(view, 1);
  return hasColor(surface.get(), x, y, expected);
}

TEST_F(DrawOrderTest, SubviewsAndSublayersDrawInTheOrderTheyWereAdded) {
  auto cell = coloredView(CGRectMake(0, 0, 30, 10), UIColor::whiteColor());
  // Left third: a layer under a label-like subview; middle: a layer added after it lies on top.
  cell->layer()->addSublayer(coloredLayer(CGRectMake(0, 0, 10, 10), UIColor::blueColor()));
  // The red subview covers x 0 to 20 and joins after the first blue layer, so red shows at (5, 5).
  // The second blue layer joins last over x 10 to 30, so blue shows at (15, 5).
  cell->addSubview(coloredView(CGRectMake(0, 0, 20, 10), UIColor::redColor()));
  cell->layer()->addSublayer(coloredLayer(CGRectMake(10, 0, 20, 10), UIColor::blueColor()));
  EXPECT_TRUE(showsAt(cell, 5, 5, kRed));
  EXPECT_TRUE(showsAt(cell, 15, 5, kBlue));
}

TEST_F(DrawOrderTest, ReorderingSubviewsMovesTheirLayersAmongTheSublayers) {
  auto cell = coloredView(CGRectMake(0, 0, 10, 10), UIColor::whiteColor());
  auto back = coloredView(CGRectMake(0, 0, 10, 10), UIColor::redColor());
  auto front = coloredView(CGRectMake(0, 0, 10, 10), UIColor::blueColor());
  cell->addSubview(back);
  cell->addSubview(front);
  EXPECT_TRUE(showsAt(cell, 5, 5, kBlue));
  cell->bringSubviewToFront(back);
  EXPECT_TRUE(showsAt(cell, 5, 5, kRed));
  // Putting front back above back restores blue at (5, 5).
  cell->insertSubviewAboveSubview(front, back);
  EXPECT_TRUE(showsAt(cell, 5, 5, kBlue));
  front->removeFromSuperview();
  // Removing a subview also removes its layer, leaving only the one for back.
  EXPECT_EQ(cell->layer()->sublayers().size(), 1u);
  EXPECT_TRUE(showsAt(cell, 5, 5, kRed));
}

TEST_F(DrawOrderTest, AViewOutsideAnyWindowDrawsItsWholeTree) {
  auto view = coloredView(CGRectMake(0, 0, 10, 10), UIColor::whiteColor());
  view->addSubview(coloredView(CGRectMake(0, 0, 10, 10), UIColor::redColor()));
  // The check depends on the view having no window, so drawing must not be limited to trees inside
  // windows.
  ASSERT_FALSE(view->window());
  EXPECT_TRUE(showsAt(view, 5, 5, kRed));
}

}  // namespace
