/*
 * Tests the VXViewController helpers on a ShareController. They build a right bar item from a
 * title or an image name, size it by its content, and wire it to an action; they also play a
 * CATransition on the first window. The button stands at x 256, y 7 and is 28 high, with a -12
 * right title inset. Its width follows the title measured at 15 points, or the image. Title
 * colours are set only from six-character texts.
 */
#include "toolkit/quick-setup/VXViewController.h"

#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/uikit/layers/CATransition.h"
#include "platform/uikit/text/NSStringDrawing.h"
#include "platform/uikit/views/UIWindow.h"
#include "tests/support/PlatformTest.h"
#include "toolkit/quick-setup/VXColor.h"

namespace {

class VXViewControllerTest : public PlatformTest {};

// Counts its share button's taps.
class ShareController : public UIViewController {
 public:
  NS_DECLARE_CLASS(ShareController)
  void share() { ++shares; }
  // Counts calls to share, so a test can see that the button's action reached this controller.
  int shares = 0;
};
NS_DEFINE_CLASS(ShareController, UIViewController);

std::shared_ptr<ShareController> makeController() { return make<ShareController>(&ShareController::init); }

// Action named "share" bound to ShareController::share; each helper receives it as the button's
// action.
const UIControlAction kShareAction("share", &ShareController::share);

TEST_F(VXViewControllerTest, TheTitleButtonIsAsWideAsItsTitleAndBecomesTheRightItem) {
  auto controller = makeController();
  auto button =
      VXViewController::quicklyCreateRightItemWithTitle(controller, "分享资源", "ffffff", "313746", kShareAction);
  // Measured the same way the helper measures, so the test does not depend on any font's metrics.
  CGFloat width = NSString::sizeWithFont("分享资源", UIFont::systemFontOfSize(15)).width;
  EXPECT_GT(width, 0);
  // Only the width follows the title; x, y and height are fixed.
  EXPECT_EQ(button->frame(), CGRectMake(256, 7, width, 28));
  EXPECT_TRUE(UIFontEqual(button->titleLabel()->font(), UIFont::systemFontOfSize(15)));
  EXPECT_EQ(button->titleEdgeInsets(), UIEdgeInsetsMake(0, 0, 0, -12));
  EXPECT_TRUE(UIColorEqual(button->titleColorForState(UIControlStateNormal), VXColor::colorWithHex("ffffff")));
  EXPECT_TRUE(UIColorEqual(button->titleColorForState(UIControlStateHighlighted), VXColor::colorWithHex("313746")));
  auto item = controller->navigationItem()->rightBarButtonItem();
  ASSERT_TRUE(item);
  EXPECT_EQ(item->customView(), button);
  // Touch-up-inside runs the action once on the controller that was passed in.
  button->sendActionsForControlEvents(UIControlEventTouchUpInside);
  EXPECT_EQ(controller->shares, 1);
}

// Normal and highlighted colour texts, and whether each should give the button a title colour of
// its own.
struct ColourCase {
  const char* name;
  VXViewController::Hex normal;
  VXViewController::Hex highlighted;
  bool normalSet, highlightedSet;
};

class RightItemColours : public VXViewControllerTest, public ::testing::WithParamInterface<ColourCase> {};

// Length is counted in characters: six CJK characters set a normal colour, while five or seven
// ASCII characters, or an absent text, set none.
TEST_P(RightItemColours, OnlySixCharacterTextsSetAColour) {
  // A fresh custom button supplies the platform's default normal title colour for comparison.
  auto plain = UIButton::buttonWithType(UIButtonType::Custom);
  auto button = VXViewController::quicklyCreateRightItemWithTitle(makeController(), "Go", GetParam().normal,
                                                                  GetParam().highlighted, kShareAction);
  EXPECT_EQ(button->hasOwnTitleColorForState(UIControlStateNormal), GetParam().normalSet);
  EXPECT_EQ(button->hasOwnTitleColorForState(UIControlStateHighlighted), GetParam().highlightedSet);
  if (!GetParam().normalSet) {
    EXPECT_TRUE(
        UIColorEqual(button->titleColorForState(UIControlStateNormal), plain->titleColorForState(UIControlStateNormal)))
        << "the platform's default";
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, RightItemColours,
                         ::testing::Values(ColourCase{"FiveCharacters", "fffff", "31374", false, false},
                                           ColourCase{"SevenCharacters", "#ffffff", std::nullopt, false, false},
                                           ColourCase{"Absent", std::nullopt, "313746", false, true},
                                           ColourCase{"SixChineseCharacters", "分享资源分享", std::nullopt, true,
                                                      false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// An absent title keeps width 48 and sets no title inset. An empty title gives width 0.
TEST_F(VXViewControllerTest, AnAbsentTitleKeepsTheFrameAndAnEmptyOneHasNoWidth) {
  auto untitled = VXViewController::quicklyCreateRightItemWithTitle(makeController(), std::nullopt, std::nullopt,
                                                                    std::nullopt, kShareAction);
  EXPECT_EQ(untitled->frame(), CGRectMake(256, 7, 48, 28));
  EXPECT_EQ(untitled->titleEdgeInsets(), UIEdgeInsetsZero);
  auto empty =
      VXViewController::quicklyCreateRightItemWithTitle(makeController(), "", std::nullopt, std::nullopt, kShareAction);
  EXPECT_EQ(empty->frame(), CGRectMake(256, 7, 0, 28));
}

// A missing image gives width 0 and no normal image, and an empty highlighted name sets no
// highlighted image. The -12 inset still applies, and the button still becomes the right item.
TEST_F(VXViewControllerTest, TheImageButtonIsAsWideAsItsImageOrZero) {
  auto controller = makeController();
  auto missing = VXViewController::quicklyCreateRightButtonWithImageName(controller, "no-such-image", "", kShareAction);
  EXPECT_EQ(missing->frame(), CGRectMake(256, 7, 0, 28));
  EXPECT_FALSE(missing->imageForState(UIControlStateNormal));
  EXPECT_FALSE(missing->hasOwnImageForState(UIControlStateHighlighted)) << "an empty name sets nothing";
  EXPECT_EQ(missing->titleEdgeInsets(), UIEdgeInsetsMake(0, 0, 0, -12));
  EXPECT_EQ(controller->navigationItem()->rightBarButtonItem()->customView(), missing);
}

// The first call comes before any window exists, and the test only needs it to return. After two
// windows are made, the transition goes onto the first window, not the status-bar-level overlay.
TEST_F(VXViewControllerTest, TheTransitionPlaysOnTheFirstWindowAndRestoresItsTransform) {
  VXViewController::animationWithAnimationType(makeController(), kCATransitionPush, kCATransitionFromRight, 0.3);
  auto first = make<UIWindow>(&UIWindow::initWithFrame, CGRectMake(0, 0, 320, 568));
  auto overlay = make<UIWindow>(&UIWindow::initWithFrame, CGRectMake(0, 0, 320, 568));
  overlay->setWindowLevel(UIWindowLevelStatusBar);
  VXViewController::animationWithAnimationType(makeController(), kCATransitionPush, kCATransitionFromRight, 0.3);
  auto transition = std::dynamic_pointer_cast<CATransition>(first->layer()->animationForKey("animation"));
  ASSERT_TRUE(transition);
  EXPECT_EQ(transition->type(), kCATransitionPush);
  EXPECT_EQ(transition->subtype(), kCATransitionFromRight);
  EXPECT_EQ(transition->duration(), 0.3);
  EXPECT_EQ(transition->timingFunction(), kCAMediaTimingFunctionDefault);
  EXPECT_FALSE(overlay->layer()->animationForKey("animation"));
  // Scaling the window after the animation starts and then advancing 0.3 seconds puts back the
  // identity transform read at the start.
  first->setTransform(CGAffineTransformMakeScale(2, 2));
  RunLoop::main().advance(0.3);
  EXPECT_EQ(first->transform(), CGAffineTransformIdentity) << "the transform read before the animation";
}

}  // namespace
