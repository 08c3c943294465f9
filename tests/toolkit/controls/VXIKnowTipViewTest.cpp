/*
 * Tests VXIKnowTipView, a tip that a static call puts on top of the first window. The tip holds a
 * box image view with a title label, a check box button and its label, and confirm and cancel
 * buttons. The fixture makes a white key screen window. show() calls the static entry, runs the
 * pending work, and returns the window's last subview if it is a tip. The tests cover the frames
 * an initialised tip reports, how the box sizes to the title and screen, when the check box shows,
 * which window takes the tip, the finish block, touch blocking, and golden renderings.
 */
#include "toolkit/controls/VXIKnowTipView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/drawing/UIImage.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/rendering/ViewRenderer.h"
#include "platform/uikit/text/NSStringDrawing.h"
#include "platform/uikit/views/UIApplication.h"
#include "platform/uikit/views/UIView.h"
#include "platform/uikit/views/UIWindow.h"
#include "tests/support/ExpectRect.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/ScreenWindow.h"
#include "tests/support/UIDriver.h"
#include "toolkit/quick-setup/VXColor.h"
#include "toolkit/quick-setup/VXLabel.h"

namespace {

// Chosen so its width plus 46 falls between the 214 minimum and 274 maximum on a 320-point screen.
// The long-title test asserts this before relying on it.
const std::string kLongTitle = "这是一个比较长的提示标题用来测试";
// Wide enough to push the box to its maximum and have the title cut.
const std::string kHugeTitle = "这是一个非常非常长的提示标题，长到一行放不下，只好在末尾截断，免得按钮跑到屏幕外面去";

// Width at the 14-point system font, so expected widths follow the real font metrics rather than
// fixed numbers.
CGFloat titleWidth(const std::string& title) {
  return NSString::sizeWithFont(title, UIFont::systemFontOfSize(14)).width;
}

class VXIKnowTipViewTest : public PlatformTest {
 protected:
  // The base SetUp runs first, so the reset comes before this window is made; the window is then
  // the first window.
  void SetUp() override {
    PlatformTest::SetUp();
    window = makeKeyScreenWindow();
    window->setBackgroundColor(UIColor::whiteColor());
  }

  // The tip on top of the first window, if one is there.
  std::shared_ptr<VXIKnowTipView> shownTip() const {
    // Null when the window is empty or its top subview is not a tip.
    if (window->subviews().empty()) return nullptr;
    return std::dynamic_pointer_cast<VXIKnowTipView>(window->subviews().back());
  }

  std::shared_ptr<VXIKnowTipView> show(const std::optional<std::string>& title,
                                       const std::optional<std::string>& iKnowDesc = "不再提示",
                                       VXIKnowTipView::FinishBlock block = nullptr) {
    // The pending work runs before the window is read.
    VXIKnowTipView::showInViewWithTitle(title, iKnowDesc, std::move(block));
    driver.runPendingWork();
    return shownTip();
  }

  std::shared_ptr<UIWindow> window;
  UIDriver driver;
};

// Frames before any show. The box is centred in the 320-point frame: (320 - 200) / 2 = 60, and its
// top is (320 - 21) / 2 = 149.5. The check box label is 200 - 41 = 159 wide.
TEST_F(VXIKnowTipViewTest, FramesForTheTwoHundredPointBox) {
  auto tip = make<VXIKnowTipView>(&VXIKnowTipView::initWithFrame, CGRectMake(0, 0, 320, 568));
  expectRect(tip->boxImageViewRect(), CGRectMake(60, 149.5, 200, 109));
  expectRect(tip->titleLabelRect(), CGRectMake(0, 21, 200, 14));
  expectRect(tip->iKnowBtnRect(), CGRectMake(17, 39, 24, 24));
  expectRect(tip->iKnowLabelRect(), CGRectMake(41, 45, 159, 12));
  expectRect(tip->okBtnRect(), CGRectMake(23, 77, 77, 20));
  expectRect(tip->cancelBtnRect(), CGRectMake(100, 77, 77, 20));

  // Only the box is a direct subview. The five controls sit inside it in this order, and it clips
  // them.
  EXPECT_EQ(tip->subviews(), std::vector<std::shared_ptr<UIView>>{tip->boxImageView()});
  std::vector<std::shared_ptr<UIView>> inBox{tip->titleLabel(), tip->iKnowBtn(), tip->iKnowLabel(), tip->okBtn(),
                                             tip->cancelBtn()};
  EXPECT_EQ(tip->boxImageView()->subviews(), inBox);
  EXPECT_EQ(tip->okBtn()->currentTitle(), "确认");
  EXPECT_EQ(tip->okBtn()->contentHorizontalAlignment(), UIControlContentHorizontalAlignment::Left);
  EXPECT_EQ(tip->cancelBtn()->currentTitle(), "取消");
  EXPECT_EQ(tip->cancelBtn()->contentHorizontalAlignment(), UIControlContentHorizontalAlignment::Right);
  // The check box has one image for the normal state and another for the selected state, looked up
  // by name.
  EXPECT_EQ(tip->iKnowBtn()->imageForState(UIControlStateNormal), UIImage::imageNamed("劳资兹盗啦_.png"));
  EXPECT_EQ(tip->iKnowBtn()->imageForState(UIControlStateSelected), UIImage::imageNamed("劳资兹盗啦_s.png"));
  EXPECT_TRUE(tip->boxImageView()->clipsToBounds());
}

// The box is at least 214 wide and at most the screen less the inset (23
// points on a 320-point screen) on each side; its top follows the screen's
// width only. A title too wide for the box is cut at its tail.
TEST_F(VXIKnowTipViewTest, BoxFitsTheTitleWithinTheScreen) {
  // The inset scales with screen width: 375 / 320 × 23 ≈ 26.95.
  const CGFloat inset375 = 375.0 / 320 * 23;
  struct Case {
    CGSize screen;
    std::optional<std::string> title;
    CGFloat boxX, boxWidth, titleWidth, cancelX, buttonWidth;
  };
  // A short title keeps the 214 minimum, so x = (320 - 214) / 2 = 53. No title gives zero title
  // width and the same box; its 480-tall screen shows the top ignores height. The huge title at
  // 320 gives a box of 320 - 46 = 274, a title of 228 and cancel at 174. At 375 the box is about
  // 321.1 and the buttons about 73.05.
  const Case cases[] = {
      {{320, 568}, "提示", 53, 214, titleWidth("提示"), 114, 77},
      {{320, 480}, std::nullopt, 53, 214, 0, 114, 77},
      {{320, 568}, kHugeTitle, 23, 274, 228, 174, 77},
      {{375, 667},
       kHugeTitle,
       inset375,
       375 - 2 * inset375,
       375 - 4 * inset375,
       375 - 2 * inset375 - (100 - inset375) - inset375,
       100 - inset375},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.width << " wide, title " << c.title.value_or("(none)"));
    UIScreen::mainScreen().setBoundsForTesting(CGRectMake(0, 0, c.screen.width, c.screen.height));
    window->setFrame(CGRectMake(0, 0, c.screen.width, c.screen.height));
    auto tip = show(c.title);
    ASSERT_TRUE(tip);
    // The same scaled inset as inset375.
    CGFloat inset = c.screen.width / 320 * 23;
    // The title is centred in the box, e.g. (274 - 228) / 2 = 23 for the huge title at 320.
    CGFloat titleX = (c.boxWidth - c.titleWidth) / 2;
    expectRect(tip->frame(), CGRectMake(0, 0, c.screen.width, c.screen.height));
    // The top is (width - 21) / 2, so both 320-wide screens give 149.5. After show the height is
    // 125, not the 109 of the plain initialiser.
    expectRect(tip->boxImageView()->frame(), CGRectMake(c.boxX, (c.screen.width - 21) / 2, c.boxWidth, 125));
    expectRect(tip->titleLabel()->frame(), CGRectMake(titleX, 21, c.titleWidth, 14));
    // The check box sits 5 left of the title's x and its label 19 right of it, 41 narrower than
    // the box.
    expectRect(tip->iKnowBtn()->frame(), CGRectMake(titleX - 5, 41, 24, 24));
    expectRect(tip->iKnowLabel()->frame(), CGRectMake(titleX + 19, 47, c.boxWidth - 41, 12));
    expectRect(tip->okBtn()->frame(), CGRectMake(inset, 80, c.buttonWidth, 24));
    expectRect(tip->cancelBtn()->frame(), CGRectMake(c.cancelX, 80, c.buttonWidth, 24));
    EXPECT_EQ(tip->titleLabel()->text(), c.title.value_or(""));
    EXPECT_EQ(tip->titleLabel()->lineBreakMode(), NSLineBreakMode::ByTruncatingTail);
    // The 1e-9 absorbs rounding at 375, where the inset is not a whole number.
    EXPECT_LE(CGRectGetMaxX(tip->boxImageView()->frame()), c.screen.width - inset + 1e-9);
    // Each case starts with no tip on the window.
    tip->removeFromSuperview();
  }
}

// The box is the title's width plus 46 and centred, so x = (320 - box) / 2. The title sits at the
// 23-point inset and cancel at box - 100, as in the wide cases.
TEST_F(VXIKnowTipViewTest, LongTitleWidensTheBoxAndStaysCentred) {
  CGFloat width = titleWidth(kLongTitle);
  CGFloat box = width + 46;
  ASSERT_GT(box, 214);
  ASSERT_LT(box, 274);
  auto tip = show(kLongTitle);
  ASSERT_TRUE(tip);
  expectRect(tip->boxImageView()->frame(), CGRectMake((320 - box) / 2, 149.5, box, 125));
  expectRect(tip->titleLabel()->frame(), CGRectMake(23, 21, width, 14));
  expectRect(tip->okBtn()->frame(), CGRectMake(23, 80, 77, 24));
  expectRect(tip->cancelBtn()->frame(), CGRectMake(box - 100, 80, 77, 24));
}

TEST_F(VXIKnowTipViewTest, CheckBoxShowsOnlyWithItsText) {
  struct Case {
    std::optional<std::string> iKnowDesc;
    bool hidden;
  };
  // nullopt and the empty string both hide the check box and its label, yet the label's text is
  // still the value passed. The box height and button row stay the same either way.
  const Case cases[] = {{std::nullopt, true}, {"", true}, {"不再提示", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.iKnowDesc.value_or("(none)"));
    auto tip = show("提示", c.iKnowDesc);
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->iKnowBtn()->isHidden(), c.hidden);
    EXPECT_EQ(tip->iKnowLabel()->isHidden(), c.hidden);
    EXPECT_EQ(tip->iKnowLabel()->text(), c.iKnowDesc);
    EXPECT_DOUBLE_EQ(tip->boxImageView()->frame().size.height, 125);
    EXPECT_DOUBLE_EQ(tip->okBtn()->frame().origin.y, 80);
    tip->removeFromSuperview();
  }
}

// The overlay is made key after the fixture's window and sits at status bar level. The tip still
// goes onto the fixture's window, the first one.
TEST_F(VXIKnowTipViewTest, GoesOnTheFirstWindowNotTheKeyOne) {
  auto overlay = makeKeyScreenWindow();
  overlay->setWindowLevel(UIWindowLevelStatusBar);
  auto tip = show("提示");
  ASSERT_TRUE(tip);
  EXPECT_EQ(tip->superview(), window);
  EXPECT_TRUE(overlay->subviews().empty());
}

TEST_F(VXIKnowTipViewTest, WithoutAWindowNothingShows) {
  window.reset();
  // The fixture's reference is dropped first; the application reset then leaves no windows at all.
  UIApplication::sharedApplication()->reset();
  ASSERT_TRUE(UIApplication::sharedApplication()->windows().empty());
  int calls = 0;
  // With no window, the block must never run.
  VXIKnowTipView::showInViewWithTitle("提示", "不再提示", [&](const auto&) { ++calls; });
  driver.runPendingWork();
  EXPECT_EQ(calls, 0);
}

enum class Press { Confirm, Cancel };

// Confirm hands the tip, check box state readable, to the block once and
// closes; cancel closes without it; confirm without a block just closes.
TEST_F(VXIKnowTipViewTest, ConfirmAndCancelClose) {
  struct Case {
    Press press;
    bool withBlock;
    int expectedCalls;
  };
  const Case cases[] = {{Press::Confirm, true, 1}, {Press::Cancel, true, 0}, {Press::Confirm, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.press == Press::Confirm ? "confirm" : "cancel")
                                    << (c.withBlock ? " with a block" : " without a block"));
    int calls = 0;
    std::vector<bool> checked;
    // Held weakly so the block keeps no tip alive; it must have expired after the tap.
    std::weak_ptr<VXIKnowTipView> handedOver;
    VXIKnowTipView::FinishBlock block;
    if (c.withBlock) {
      block = [&](const std::shared_ptr<VXIKnowTipView>& tip) {
        ++calls;
        handedOver = tip;
        checked.push_back(tip->iKnowBtn()->isSelected());
      };
    }
    auto tip = show("提示", "不再提示", block);
    ASSERT_TRUE(tip);
    std::weak_ptr<VXIKnowTipView> weakTip = tip;
    // The check box is tapped first, so the block should see it selected.
    ASSERT_TRUE(driver.tapView(tip->iKnowBtn()));
    auto button = c.press == Press::Confirm ? tip->okBtn() : tip->cancelBtn();
    // The point is taken before the test drops its own reference. After the tap, only the window
    // could still hold the tip, so weakTip expiring shows closing removed it.
    CGPoint point = UIDriver::middleOnScreen(button).value();
    tip.reset();
    ASSERT_TRUE(driver.tap(point));
    EXPECT_EQ(calls, c.expectedCalls);
    if (c.expectedCalls > 0) {
      EXPECT_EQ(checked, std::vector<bool>{true});
      EXPECT_EQ(handedOver.lock(), nullptr) << "the tip it was handed is gone with the window's reference";
    }
    EXPECT_TRUE(window->subviews().empty());
    EXPECT_TRUE(weakTip.expired());
  }
}

// The first tap selects the check box and shows the selected image; the second deselects it. The
// tip stays up throughout.
TEST_F(VXIKnowTipViewTest, CheckBoxToggles) {
  auto tip = show("提示");
  ASSERT_TRUE(tip);
  CGPoint point = UIDriver::middleOnScreen(tip->iKnowBtn()).value();
  const std::shared_ptr<UIImage> images[] = {UIImage::imageNamed("劳资兹盗啦_s.png"),
                                             UIImage::imageNamed("劳资兹盗啦_.png")};
  for (const auto& image : images) {
    ASSERT_TRUE(driver.tap(point));
    EXPECT_EQ(tip->iKnowBtn()->currentImage(), image);
  }
  EXPECT_EQ(shownTip(), tip);
}

// Only the three controls react; touches elsewhere stop at the tip.
TEST_F(VXIKnowTipViewTest, TouchesOutsideTheControlsDoNothing) {
  // A full-screen button under the tip counts any tap that gets through.
  auto below = UIButton::buttonWithType(UIButtonType::Custom);
  below->setFrame(CGRectMake(0, 0, 320, 568));
  window->addSubview(below);
  int belowTaps = 0;
  below->addTarget(window, UIControlAction("tapped", [&](const auto&, const auto&) { ++belowTaps; }),
                   UIControlEventTouchUpInside);
  int calls = 0;
  auto tip = show("提示", "不再提示", [&](const auto&) { ++calls; });
  ASSERT_TRUE(tip);
  // A spot inside the box but away from every control, converted into the window's coordinates.
  CGPoint insideBox = tip->boxImageView()->convertPointToView(CGPointMake(5, 115), nullptr);
  // Tap a corner outside the box, the far corner, and a spot inside the box. None may toggle the
  // check box, close the tip or run the block.
  for (CGPoint point : {CGPointMake(10, 10), CGPointMake(300, 540), insideBox}) {
    SCOPED_TRACE(testing::Message() << "at " << point.x << ", " << point.y);
    ASSERT_TRUE(driver.tap(point));
    EXPECT_EQ(shownTip(), tip);
    EXPECT_FALSE(tip->iKnowBtn()->isSelected());
  }
  EXPECT_EQ(belowTaps, 0);
  EXPECT_EQ(calls, 0);
}

TEST_F(VXIKnowTipViewTest, RendersOverTheWindow) {
  // Window content under the tip, so the golden images include what lies beneath it.
  auto heading = make<UILabel>(&UILabel::initWithFrame, CGRectMake(0, 20, 320, 44));
  VXLabel::quicklySetBoldFontPoint(heading, 18, "ffffff", 1, "网盘搜索");
  heading->setBackgroundColor(VXColor::colorWithHex("313746"));
  window->addSubview(heading);
  struct Case {
    std::string title;
    std::optional<std::string> iKnowDesc;
    std::string golden;
  };
  // A normal title with its check box text, and the huge cut title with no check box.
  const Case cases[] = {{"确定要清除全部搜索记录吗？", "不再提示", "iknow-tip-view"},
                        {kHugeTitle, std::nullopt, "iknow-tip-view-long-title"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    auto tip = show(c.title, c.iKnowDesc);
    ASSERT_TRUE(tip);
    auto actual = ViewRenderer::renderToSurface(window);
    ASSERT_TRUE(actual);
    // Compares the render at the default scale with the stored image of that name.
    EXPECT_TRUE(GoldenImage::matches(actual.get(), c.golden));
    tip->removeFromSuperview();
  }
}

}  // namespace
