/*
 * Checks VXSearchBar, a text field with a search icon on its left and a clear button on its right.
 * SetUp gives each test a bar inside a key window, with pending work already run, and a UIDriver
 * that taps, types and runs queued work. The tests check the set-up values and where the icons and
 * the text rectangle go with and without editing. They also check what the clear button does,
 * through a notification observer and a refusing delegate, and compare the bar's look with stored
 * pictures.
 */
#include "toolkit/controls/VXSearchBar.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/uikit/drawing/UIImage.h"
#include "platform/uikit/rendering/ViewRenderer.h"
#include "platform/uikit/text/UIFont.h"
#include "platform/uikit/views/UIWindow.h"
#include "tests/support/ExpectRect.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/ScreenWindow.h"
#include "tests/support/UIDriver.h"
#include "toolkit/quick-setup/VXColor.h"

namespace {

// Refuses every change and counts the questions.
class RefusingDelegate : public UITextFieldDelegate {
 public:
  // Counted so a test can show the delegate was never asked.
  int questions = 0;
  // Returns false for every edit, so any change that passed through this method would be blocked.
  std::optional<bool> shouldChangeCharactersInRange(const std::shared_ptr<UITextField>&, NSRange,
                                                    const std::string&) override {
    ++questions;
    return false;
  }
};

class VXSearchBarTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // The key window lets the bar become first responder and receive taps; running pending work
    // lets the bar finish its first layout before a test starts.
    window = makeKeyScreenWindow();
    window->setBackgroundColor(VXColor::colorWithHex("f2f2f2"));
    bar = make<VXSearchBar>(&VXSearchBar::initWithFrame, CGRectMake(10, 100, 300, 40));
    window->addSubview(bar);
    driver.runPendingWork();
  }

  std::shared_ptr<UIWindow> window;
  std::shared_ptr<VXSearchBar> bar;
  UIDriver driver;
};

TEST_F(VXSearchBarTest, SetUp) {
  ASSERT_TRUE(bar->background());
  EXPECT_TRUE(bar->background()->isResizable());
  // The background is a resizable image that stretches only between its 15.5-point top and bottom
  // caps and 20.5-point side caps.
  EXPECT_EQ(bar->background()->capInsets(), UIEdgeInsetsMake(15.5, 20.5, 15.5, 20.5));
  EXPECT_TRUE(UIColorEqual(bar->textColor(), VXColor::colorWithHex("62707d")));
  EXPECT_EQ(bar->leftView(), bar->searchIcon());
  EXPECT_EQ(bar->leftViewMode(), UITextFieldViewMode::Always);
  EXPECT_EQ(bar->rightView(), bar->deleteIcon());
  // The clear button shows only while editing, which is why IconsAndTextRectangle checks both
  // states.
  EXPECT_EQ(bar->rightViewMode(), UITextFieldViewMode::WhileEditing);
  EXPECT_TRUE(UIFontEqual(bar->font(), UIFont::boldSystemFontOfSize(14)));
  EXPECT_TRUE(UIFontEqual(bar->placeholderFont(), UIFont::boldSystemFontOfSize(14)));
  EXPECT_EQ(bar->returnKeyType(), UIReturnKeyType::Search);
  EXPECT_TRUE(UIColorEqual(bar->placeholderColor(), VXColor::colorWithHex("b6bec6")));
  EXPECT_EQ(bar->horizontalPadding(), 0);
  EXPECT_EQ(bar->verticalPadding(), 0);

  EXPECT_EQ(bar->searchIcon()->image(), UIImage::imageNamed("放大镜_.png"));
  EXPECT_EQ(bar->searchIcon()->contentMode(), UIViewContentMode::Center);
  EXPECT_EQ(bar->deleteIcon()->buttonType(), UIButtonType::Custom);
  EXPECT_EQ(bar->deleteIcon()->imageForState(UIControlStateNormal), UIImage::imageNamed("搜索框内的叉号_.png"));
  // A touch up inside the clear button calls clearText on the bar.
  EXPECT_EQ(bar->deleteIcon()->actionsForTarget(bar, UIControlEventTouchUpInside),
            std::vector<std::string>{"clearText"});
}

// The magnifier sits 5 points right of the platform's place; the text keeps
// clear of both 30-point views, the clear button shown or not.
TEST_F(VXSearchBarTest, IconsAndTextRectangle) {
  // Runs first without editing, then after becoming first responder; pending work runs in both
  // rounds so the overlay views are laid out before checking.
  for (bool editing : {false, true}) {
    SCOPED_TRACE(editing ? "editing" : "not editing");
    if (editing) {
      ASSERT_TRUE(bar->becomeFirstResponder());
    }
    driver.runPendingWork();
    // y 5 centres the 30-point icon in the 40-point height: (40 - 30) / 2.
    expectRect(bar->searchIcon()->frame(), CGRectMake(5, 5, 30, 30));
    EXPECT_EQ(bar->searchIcon()->superview(), bar);
    EXPECT_EQ(bar->deleteIcon()->superview() == bar, editing);
    // The text rectangle spans x 30 to 270, the 300-point width less two 30-point overlay views,
    // whether or not the clear button shows.
    expectRect(bar->textRectForBounds(bar->bounds()), CGRectMake(30, 0, 240, 40));
    expectRect(bar->editingRectForBounds(bar->bounds()), CGRectMake(30, 0, 240, 40));
  }
  // Checked after the loop, once editing has shown the clear button at 300 - 30 = 270.
  expectRect(bar->deleteIcon()->frame(), CGRectMake(270, 5, 30, 30));
}

TEST_F(VXSearchBarTest, MagnifierIsCentredOnTheFirstFramesHeight) {
  auto tall = make<VXSearchBar>(&VXSearchBar::initWithFrame, CGRectMake(0, 0, 200, 50));
  // A 50-high frame puts the icon at y (50 - 30) / 2 = 10.
  expectRect(tall->searchIcon()->frame(), CGRectMake(0, 10, 30, 30));
}

// The clear button announces the clearing as typing does, also with nothing
// to clear, without asking the delegate and without ending the editing.
TEST_F(VXSearchBarTest, ClearButtonEmptiesAndPostsTheChange) {
  auto delegate = std::make_shared<RefusingDelegate>();
  bar->setDelegate(delegate);
  std::vector<NSNotification> posted;
  auto observer = NSNotificationCenter::defaultCenter().addObserver(
      UITextFieldTextDidChangeNotification, nullptr, [&](const NSNotification& n) { posted.push_back(n); });
  // (100, 120) in window coordinates falls inside the bar, which spans x 10 to 310 and y 100 to
  // 140, and starts editing.
  ASSERT_TRUE(driver.tap(CGPointMake(100, 120)));
  ASSERT_TRUE(bar->isEditing());
  // The clear button's centre in window coordinates, because the driver taps in window space.
  CGPoint clearButton = bar->deleteIcon()->convertPointToView(CGPointMake(15, 15), nullptr);

  for (const char* before : {"网盘", ""}) {
    SCOPED_TRACE(testing::Message() << "text \"" << before << "\"");
    // The list is emptied each round so exactly one post per tap can be counted.
    bar->setText(before);
    posted.clear();
    ASSERT_TRUE(driver.tap(clearButton));
    EXPECT_EQ(bar->text(), "");
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].object, bar);
    // The post carries the bar as its object and no user info.
    EXPECT_TRUE(posted[0].userInfo.is_null());
    EXPECT_TRUE(bar->isEditing());
  }
  // The clear button empties the text without asking shouldChangeCharactersInRange, so the
  // refusing delegate neither blocks it nor is counted.
  EXPECT_EQ(delegate->questions, 0);
}

class VXSearchBarGoldenTest : public VXSearchBarTest {
 protected:
  void expectMatchesGolden(const std::string& name) {
    // Pending work runs first so the picture shows the bar after layout and text changes.
    driver.runPendingWork();
    auto actual = ViewRenderer::renderToSurface(window);
    ASSERT_TRUE(actual);
    EXPECT_TRUE(GoldenImage::matches(actual.get(), name));
  }
};

TEST_F(VXSearchBarGoldenTest, PlaceholderThenTextWhileEditing) {
  bar->setPlaceholder("输入关键词搜索网盘资源");
  expectMatchesGolden("search-bar-placeholder");
  ASSERT_TRUE(bar->becomeFirstResponder());
  // Typed through the driver while editing, so the second picture shows text in place of the
  // placeholder.
  ASSERT_TRUE(driver.type("百度网盘 movie"));
  expectMatchesGolden("search-bar-editing");
}

}  // namespace
