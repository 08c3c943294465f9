/*
 * Checks the tab switch view's layout and its buttons' title colours. A 120 by 30 box, centred on
 * the main screen's width, holds a divider and two 60-point buttons. Each button's title colour
 * follows its selected and touched states. The layout test sets the screen width for each case
 * before it makes the view, because the box is placed when the view is created. The colour test
 * puts the view in a key window so the driver's touches reach the buttons.
 */
#include "screens/root/VXTabSwitchView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/views/UIView.h"
#include "platform/uikit/views/UIWindow.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/ScreenWindow.h"
#include "tests/support/UIDriver.h"
#include "toolkit/quick-setup/VXColor.h"

namespace {

class VXTabSwitchViewTest : public PlatformTest {
 protected:
  static std::shared_ptr<VXTabSwitchView> makeTabs(const CGRect& frame) {
    return make<VXTabSwitchView>(&VXTabSwitchView::initWithFrame, frame);
  }

  // Sends touches by window point, so the view must sit in a key window before it is used.
  UIDriver driver;
};

// The box is laid out from the screen's width when the view is made, not
// from the view's own frame, and stays so when that frame changes.
struct LayoutCase {
  const char* name;
  CGFloat screenWidth;
  CGRect viewFrame;
  CGFloat boxX;
};

TEST_F(VXTabSwitchViewTest, TheBoxIsCentredOnTheScreensWidthWhereverTheViewIs) {
  const LayoutCase cases[] = {
      {"a bar-wide view", 320, CGRectMake(0, 518, 320, 44), 100},
      {"a wider screen", 375, CGRectMake(0, 0, 375, 44), 127.5},
      {"a narrow view placed elsewhere", 320, CGRectMake(40, 3, 200, 30), 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the view is made, because the box's x comes from this width: (320 - 120) / 2 =
    // 100 and (375 - 120) / 2 = 127.5.
    UIScreen::mainScreen().setBoundsForTesting(CGRectMake(0, 0, c.screenWidth, 568));
    auto tabs = makeTabs(c.viewFrame);
    const auto& box = tabs->backgroundView();
    EXPECT_EQ(box->superview(), tabs);
    // y stays 7 for every case, including the view that is only 30 points high, so the view's own
    // frame plays no part.
    EXPECT_EQ(box->frame(), CGRectMake(c.boxX, 7, 120, 30));
    // Divider first, so both buttons lie over it.
    EXPECT_EQ(box->subviews(),
              (std::vector<std::shared_ptr<UIView>>{tabs->lineView(), tabs->indexBtn(), tabs->settingBtn()}));
    // The half-point divider sits at x 60, the seam between the two 60-point buttons.
    EXPECT_EQ(tabs->lineView()->frame(), CGRectMake(60, 0, 0.5, 30));
    EXPECT_EQ(tabs->indexBtn()->frame(), CGRectMake(0, 0, 60, 30));
    EXPECT_EQ(tabs->settingBtn()->frame(), CGRectMake(60, 0, 60, 30));
    EXPECT_FALSE(box->clipsToBounds());

    // A frame too narrow to hold the box at 127.5 + 120; the fresh layout pass below must still
    // leave the box where creation put it.
    tabs->setFrame(CGRectMake(0, 0, 160, 44));
    tabs->layoutIfNeeded();
    EXPECT_EQ(box->frame(), CGRectMake(c.boxX, 7, 120, 30));
  }
}

// A tab's title colour: dark when marked or under a finger, light grey
// otherwise; a finger on the marked tab keeps it dark.
struct ColourCase {
  const char* name;
  bool marked;
  bool fingerDown;
  const char* hex;
};

TEST_F(VXTabSwitchViewTest, ATabsTitleIsDarkWhenMarkedOrTouched) {
  const ColourCase cases[] = {
      {"unmarked", false, false, "cccccc"},
      {"unmarked under a finger", false, true, "313746"},
      {"marked", true, false, "313746"},
      {"marked under a finger", true, true, "313746"},
  };
  // A key window, so the driver's touches hit-test down to the buttons.
  auto window = makeKeyScreenWindow();
  auto tabs = makeTabs(CGRectMake(0, 100, 320, 44));
  window->addSubview(tabs);
  const std::pair<std::shared_ptr<UIButton>, const char*> buttons[] = {{tabs->indexBtn(), "主页"},
                                                                       {tabs->settingBtn(), "更多"}};
  for (const auto& [button, title] : buttons) {
    EXPECT_EQ(button->buttonType(), UIButtonType::Custom);
    EXPECT_EQ(button->currentTitle(), title);
    EXPECT_EQ(button->titleLabel()->font()->pointSize(), 14);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(title) + ", " + c.name);
      button->setSelected(c.marked);
      // (30, 15) is the middle of a 60 by 30 button, converted to window coordinates for the
      // driver.
      CGPoint centre = button->convertPointToView(CGPointMake(30, 15), nullptr);
      if (c.fingerDown) {
        // Holding the finger down keeps the button highlighted while its colour is read.
        ASSERT_TRUE(driver.touchDown(centre));
      }
      // Compared by colour value against a colour rebuilt from the hex text, not by identity.
      EXPECT_TRUE(button->currentTitleColor()->isEqual(*VXColor::colorWithHex(c.hex)));
      if (c.fingerDown) {
        // The touch is ended without a release, so the next case starts with no finger down.
        ASSERT_TRUE(driver.touchCancel());
      }
    }
  }
}

}  // namespace
