/*
 * Tests the VXView helpers on plain views: hex background colours, frame setters that change
 * single values, tap blocks run through tap gesture recognisers, screenshots at one pixel per
 * point, two kinds of transition, and copy. BadgeView gives copy a class of its own to keep.
 * SteeredRecognizer lets a test put a recogniser in any state and then call VXView::tapped
 * directly.
 */
#include "toolkit/quick-setup/VXView.h"

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/layers/CATransition.h"
#include "platform/uikit/views/UILabel.h"
#include "platform/uikit/views/UITapGestureRecognizer.h"
#include "platform/uikit/views/UIView.h"
#include "platform/uikit/views/UIWindow.h"
#include "tests/support/PixelProbe.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/ScreenWindow.h"
#include "tests/support/UIDriver.h"
#include "toolkit/quick-setup/VXColor.h"

namespace {

// A view class of its own, to see that a copy keeps the class.
class BadgeView : public UIView {
 public:
  NS_DECLARE_CLASS(BadgeView)
};
NS_DEFINE_CLASS(BadgeView, UIView);

// A recogniser whose state a test moves by hand.
class SteeredRecognizer : public UIGestureRecognizer {
 public:
  NS_DECLARE_CLASS(SteeredRecognizer)
  void moveTo(UIGestureRecognizerState state) { setState(state); }
};
NS_DEFINE_CLASS(SteeredRecognizer, UIGestureRecognizer);

std::shared_ptr<UIView> makeView(const CGRect& frame) { return make<UIView>(&UIView::initWithFrame, frame); }

using VXViewTest = PlatformTest;

TEST_F(VXViewTest, AHexBackgroundIsSetButNeverReadBackAndABadOneRaisesAndKeepsTheOldColour) {
  auto view = makeView(CGRectMake(0, 0, 10, 10));
  VXView::setBackgroundColorHex(view, "ffffff");
  EXPECT_TRUE(UIColorEqual(view->backgroundColor(), UIColor::whiteColor()));
  // The getter returns an empty text even right after a white background was set from hex.
  EXPECT_EQ(VXView::backgroundColorHex(view), "");

  // Each bad or absent text raises "Error Color" before the background changes, so white remains.
  for (const std::optional<std::string>& bad :
       {std::optional<std::string>("fff"), std::optional<std::string>("3137460"), std::optional<std::string>()}) {
    SCOPED_TRACE(bad.value_or("(absent)"));
    try {
      VXView::setBackgroundColorHex(view, bad);
      ADD_FAILURE() << "no exception";
    } catch (const NSException& exception) {
      EXPECT_EQ(exception.name(), "Error Color");
    }
    EXPECT_TRUE(UIColorEqual(view->backgroundColor(), UIColor::whiteColor()));
  }
}

struct FrameCase {
  const char* name;
  void (*set)(const std::shared_ptr<UIView>& view);
  CGRect expected;
};

// Every case starts from (5, 6, 7, 8), and each setter replaces only what it names. For example,
// quicklySetOriginX(v, 10, 20) gives x 10 and width 20, and keeps y 6 and height 8.
TEST_F(VXViewTest, EachFrameSetterChangesOnlyTheValuesItNames) {
  const FrameCase cases[] = {
      {"origin x, width", [](auto& v) { VXView::quicklySetOriginX(v, 10, 20); }, CGRectMake(10, 6, 20, 8)},
      {"origin y, height", [](auto& v) { VXView::quicklySetOriginY(v, 10, 20); }, CGRectMake(5, 10, 7, 20)},
      {"origin x", [](auto& v) { VXView::quicklySetOriginX(v, 10); }, CGRectMake(10, 6, 7, 8)},
      {"origin y", [](auto& v) { VXView::quicklySetOriginY(v, 10); }, CGRectMake(5, 10, 7, 8)},
      {"width", [](auto& v) { VXView::quicklySetWidth(v, 10); }, CGRectMake(5, 6, 10, 8)},
      {"height", [](auto& v) { VXView::quicklySetHeight(v, 10); }, CGRectMake(5, 6, 7, 10)},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto view = makeView(CGRectMake(5, 6, 7, 8));
    c.set(view);
    EXPECT_EQ(view->frame(), c.expected);
  }
}

TEST_F(VXViewTest, EveryTapBlockAddsARecogniserAndATapRunsTheLastBlockWithTheView) {
  auto window = makeKeyScreenWindow();
  auto label = make<UILabel>(&UILabel::initWithFrame, CGRectMake(0, 0, 320, 568));  // interaction off, and left so
  auto view = makeView(CGRectMake(100, 100, 100, 50));
  window->addSubview(view);

  std::vector<std::string> ran;
  std::shared_ptr<UIView> tappedView;
  VXView::addTapEventWithBlock(view, [&](const auto&) { ran.push_back("first"); });
  VXView::addTapEventWithBlock(view, [&](const auto& v) {
    ran.push_back("second");
    tappedView = v;
  });
  VXView::addTapEventWithBlock(label, [&](const auto&) { ran.push_back("label"); });
  // Each call adds a recogniser of its own, so two blocks on the view give two recognisers; each
  // needs one tap.
  EXPECT_EQ(view->gestureRecognizers().size(), 2u);
  // Adding a tap block does not switch on interaction for the label.
  EXPECT_FALSE(label->isUserInteractionEnabled());
  for (const auto& recognizer : view->gestureRecognizers()) {
    auto tap = std::dynamic_pointer_cast<UITapGestureRecognizer>(recognizer);
    ASSERT_TRUE(tap);
    EXPECT_EQ(tap->numberOfTapsRequired(), 1u);
  }

  UIDriver driver;
  // Point (150, 125) lies inside the view, which spans x 100..200 and y 100..150.
  ASSERT_TRUE(driver.tap(CGPointMake(150, 125)));
  // The first recogniser to end fails the other, which may not recognise with it.
  EXPECT_EQ(ran, std::vector<std::string>{"second"});
  // The block receives the view that was tapped.
  EXPECT_EQ(tappedView, view);
}

// tapped runs the stored block only when the recogniser is in the Ended state. The call before any
// block is added does nothing.
TEST_F(VXViewTest, TheTapActionRunsTheBlockOnlyWhenTheGestureHasEnded) {
  auto view = makeView(CGRectMake(0, 0, 10, 10));
  auto recognizer = make<SteeredRecognizer>(&SteeredRecognizer::init);
  VXView::tapped(view, recognizer);  // no block kept yet: nothing
  int runs = 0;
  VXView::addTapEventWithBlock(view, [&](const auto&) { ++runs; });
  const std::pair<UIGestureRecognizerState, int> cases[] = {
      {UIGestureRecognizerState::Possible, 0},  {UIGestureRecognizerState::Began, 0},
      {UIGestureRecognizerState::Changed, 0},   {UIGestureRecognizerState::Ended, 1},
      {UIGestureRecognizerState::Cancelled, 0}, {UIGestureRecognizerState::Failed, 0},
  };
  for (const auto& [state, expected] : cases) {
    SCOPED_TRACE(static_cast<int>(state));
    // Reset for each state, so each state is counted on its own.
    runs = 0;
    recognizer->moveTo(state);
    VXView::tapped(view, recognizer);
    EXPECT_EQ(runs, expected);
  }
}

TEST_F(VXViewTest, AScreenshotHasOnePixelPerPointWhateverTheScreenScale) {
  // Following the screen scale of 2 would give 200 x 100 pixels; the screenshot must be 100 x 50.
  UIScreen::mainScreen().setScaleForTesting(2);
  auto view = makeView(CGRectMake(40, 30, 100, 50));
  view->setBackgroundColor(UIColor::redColor());
  auto right = makeView(CGRectMake(50, 0, 50, 50));
  right->setBackgroundColor(UIColor::blueColor());
  view->addSubview(right);

  auto image = VXView::screenShot(view);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->scale(), 1);
  EXPECT_EQ(image->size(), CGSizeMake(100, 50));
  cairo_surface_t* pixels = image->cairoSurface();
  EXPECT_EQ(cairo_image_surface_get_width(pixels), 100);
  EXPECT_EQ(cairo_image_surface_get_height(pixels), 50);
  // (25, 25) lies in the red left half; (75, 25) lies in the blue subview at x 50..100.
  EXPECT_TRUE(hasColor(pixels, 25, 25, kRed));
  EXPECT_TRUE(hasColor(pixels, 75, 25, kBlue));

  // A view of zero width yields no image.
  EXPECT_EQ(VXView::screenShot(makeView(CGRectMake(0, 0, 0, 50))), nullptr);
}

// The old-style transition is recorded on the view and added as a 0.3-second CATransition under
// kCATransition. Advancing the run loop 0.3 seconds removes it.
TEST_F(VXViewTest, AnOldStyleTransitionIsRecordedOnTheViewFor0_3Seconds) {
  auto view = makeView(CGRectMake(0, 0, 10, 10));
  VXView::playAnimatedWithTransition(view, UIViewAnimationTransition::CurlUp);
  EXPECT_EQ(view->lastAnimationTransition(), UIViewAnimationTransition::CurlUp);
  auto transition = std::dynamic_pointer_cast<CATransition>(view->layer()->animationForKey(kCATransition));
  ASSERT_TRUE(transition);
  EXPECT_EQ(transition->duration(), 0.3);
  RunLoop::main().advance(0.3);
  EXPECT_FALSE(view->layer()->animationForKey(kCATransition));
}

// The transition goes under the key "animation". The transform read at the start is put back when
// the animation ends at 0.5 seconds, overwriting any change made meanwhile; at 0.499 seconds the
// change still shows.
TEST_F(VXViewTest, ALayerTransitionRunsUnderAnimationAndItsEndRestoresTheTransform) {
  auto view = makeView(CGRectMake(0, 0, 10, 10));
  CGAffineTransform before = CGAffineTransformMakeScale(2, 2);
  view->setTransform(before);
  VXView::playAnimationWithAnimationType(view, kCATransitionPush, kCATransitionFromRight, 0.5);
  auto transition = std::dynamic_pointer_cast<CATransition>(view->layer()->animationForKey("animation"));
  ASSERT_TRUE(transition);
  EXPECT_EQ(transition->type(), kCATransitionPush);
  EXPECT_EQ(transition->subtype(), kCATransitionFromRight);
  EXPECT_EQ(transition->duration(), 0.5);
  EXPECT_EQ(transition->timingFunction(), kCAMediaTimingFunctionDefault);

  view->setTransform(CGAffineTransformMakeScale(3, 3));  // changed meanwhile
  RunLoop::main().advance(0.499);
  EXPECT_EQ(view->transform(), CGAffineTransformMakeScale(3, 3));
  RunLoop::main().advance(0.001);
  EXPECT_EQ(view->transform(), before);
  EXPECT_FALSE(view->layer()->animationForKey("animation"));
}

// The copy is a new instance of the same class with the same frame, background, interaction flag,
// content mode and alpha. It takes no subviews, no superview, and not the tag, hidden or clipping
// values.
TEST_F(VXViewTest, ACopyKeepsClassFrameAndFourValuesButNoSubviewsOrOtherState) {
  auto parent = makeView(CGRectMake(0, 0, 320, 568));
  auto badge = make<BadgeView>(&BadgeView::initWithFrame, CGRectMake(5, 6, 70, 80));
  parent->addSubview(badge);
  badge->addSubview(makeView(CGRectMake(0, 0, 10, 10)));
  badge->setBackgroundColor(UIColor::redColor());
  badge->setUserInteractionEnabled(false);
  badge->setContentMode(UIViewContentMode::Center);
  badge->setAlpha(0.5);
  badge->setTag(7);
  badge->setHidden(true);
  badge->setClipsToBounds(true);

  std::shared_ptr<UIView> copied = VXView::copy(badge);
  ASSERT_TRUE(copied);
  EXPECT_NE(copied, badge);
  EXPECT_TRUE(copied->isMemberOfClass(BadgeView::staticClass()));
  EXPECT_EQ(copied->frame(), CGRectMake(5, 6, 70, 80));
  EXPECT_TRUE(UIColorEqual(copied->backgroundColor(), UIColor::redColor()));
  EXPECT_FALSE(copied->isUserInteractionEnabled());
  EXPECT_EQ(copied->contentMode(), UIViewContentMode::Center);
  EXPECT_EQ(copied->alpha(), 0.5);
  // Not copied.
  EXPECT_TRUE(copied->subviews().empty());
  EXPECT_FALSE(copied->superview());
  EXPECT_EQ(copied->tag(), 0);
  EXPECT_FALSE(copied->isHidden());
  EXPECT_FALSE(copied->clipsToBounds());
}

}  // namespace
