/*
 * Tests WindowInput, which turns desktop pointer, wheel and keyboard calls into touches, scrolls
 * and text edits on the key window's views. Each test builds views on a key screen window from
 * PlatformTest, drives input through the fixture's WindowInput and checks the effect: target logs,
 * scroll offsets, field text and selection. Every input call returns whether something took it. It
 * returns false when no view lies under the pointer, no press is in progress, or no field in the
 * key window has the keyboard.
 */
#include "app/WindowInput.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UIPasteboard.h"
#include "platform/uikit/controls/UIButton.h"
#include "platform/uikit/controls/UITextField.h"
#include "platform/uikit/scrolling/UIScrollView.h"
#include "platform/uikit/views/UITapGestureRecognizer.h"
#include "platform/uikit/views/UIView.h"
#include "platform/uikit/views/UIWindow.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/ScreenWindow.h"

namespace {

// Records each delivered action by name in arrival order, so a test compares the whole sequence
// and catches extra or missing events.
class Presses : public NSObject {
 public:
  std::vector<std::string> log;
  void pressed() { log.push_back("pressed"); }
  void cancelled() { log.push_back("cancelled"); }
  void doubleTapped() { log.push_back("double"); }
  void returned() { log.push_back("return"); }
};

// Counts scroll callbacks so a wheel case can check the list's delegate hears one call when the
// list moves and none otherwise.
class ScrollLog : public UIScrollViewDelegate {
 public:
  int didScroll = 0;
  void scrollViewDidScroll(const std::shared_ptr<UIScrollView>&) override { ++didScroll; }
};

std::shared_ptr<UIScrollView> makeScrollView(const CGRect& frame, const CGSize& content) {
  auto scrollView = make<UIScrollView>(&UIScrollView::initWithFrame, frame);
  scrollView->setContentSize(content);
  return scrollView;
}

class WindowInputTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    window = makeKeyScreenWindow();
  }

  // Drains the main loop so work queued by adding views is done before input arrives.
  void settle() { RunLoop::main().runUntilIdle(); }

  std::shared_ptr<UIWindow> window;
  std::shared_ptr<Presses> presses = std::make_shared<Presses>();
  WindowInput input;
};

TEST_F(WindowInputTest, TheLeftButtonIsOneFingerOnTheScreen) {
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setFrame(CGRectMake(100, 200, 120, 40));
  button->addTarget(presses, UIControlAction("pressed", &Presses::pressed), UIControlEventTouchUpInside);
  button->addTarget(presses, UIControlAction("cancelled", &Presses::cancelled), UIControlEventTouchCancel);
  window->addSubview(button);
  settle();

  // (160, 220) lies inside the button's 100..220 by 200..240 frame, and the move to (165, 222)
  // stays inside, so the lift counts as a touch up inside.
  EXPECT_TRUE(input.pointerDown(CGPointMake(160, 220)));
  EXPECT_TRUE(input.isPointerDown());
  EXPECT_TRUE(input.pointerMoved(CGPointMake(165, 222)));
  EXPECT_TRUE(input.pointerUp(CGPointMake(165, 222)));
  EXPECT_FALSE(input.isPointerDown());
  EXPECT_EQ(presses->log, std::vector<std::string>{"pressed"});

  // The window losing the pointer mid-press cancels the touch.
  EXPECT_TRUE(input.pointerDown(CGPointMake(160, 220)));
  // A cancel after a down ends that touch with the button's cancel event, logged after the earlier
  // press.
  EXPECT_TRUE(input.pointerCancelled());
  EXPECT_EQ(presses->log, (std::vector<std::string>{"pressed", "cancelled"}));
  // Without a press there is nothing to move, lift or cancel.
  EXPECT_FALSE(input.pointerMoved(CGPointMake(1, 1)));
  EXPECT_FALSE(input.pointerUp(CGPointMake(1, 1)));
  EXPECT_FALSE(input.pointerCancelled());
}

TEST_F(WindowInputTest, ADoubleClickIsADoubleTap) {
  auto view = make<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, 320, 300));
  auto doubleTap = make<UITapGestureRecognizer>(&UITapGestureRecognizer::initWithTarget, presses,
                                                UIControlAction("doubleTapped", &Presses::doubleTapped));
  doubleTap->setNumberOfTapsRequired(2);
  view->addGestureRecognizer(doubleTap);
  window->addSubview(view);

  // The second press carries a click count of 2, as a desktop reports a double click. The two-tap
  // recognizer fires once, and the single click before it logs nothing.
  for (std::size_t clicks : {1, 2}) {
    input.pointerDown(CGPointMake(50, 50), clicks);
    input.pointerUp(CGPointMake(50, 50));
  }
  EXPECT_EQ(presses->log, std::vector<std::string>{"double"});
}

TEST_F(WindowInputTest, APressOutsideEveryWindowSendsNothing) {
  // x of -5 is left of every window, so no touch begins and no press is recorded.
  EXPECT_FALSE(input.pointerDown(CGPointMake(-5, 100)));
  EXPECT_FALSE(input.isPointerDown());
}

// A vertical list (1000 points of content in 300) holding a horizontal strip
// (600 in 320) and, beside it, a pager of two pages; the wheel at `point`.
struct WheelCase {
  // Test case name, used for the printed test name.
  const char* name;
  // Where the wheel acts, in window points.
  CGPoint point;
  // Distance in points on each axis; positive y moves content up to show what lies further down.
  CGPoint delta;
  // Expected return of wheel().
  bool scrolled;
  // Expected offsets afterwards: the list's y, the strip's x and the pager's x.
  CGFloat listY, stripX, pagerX;
};

class WindowInputWheelTest : public WindowInputTest, public ::testing::WithParamInterface<WheelCase> {};

// The list covers window y 100..400 and the strip sits at its top, covering 100..180. So (160,
// 140) is over the strip, (160, 300) over the list alone, (160, 450) over the pager at 420..520,
// and (160, 540) over no scroll view.
TEST_P(WindowInputWheelTest, ScrollsTheInnermostScrollViewAlongEachAxis) {
  const WheelCase& wheel = GetParam();
  auto list = makeScrollView(CGRectMake(0, 100, 320, 300), CGSizeMake(320, 1000));
  auto strip = makeScrollView(CGRectMake(0, 0, 320, 80), CGSizeMake(600, 80));
  auto pager = makeScrollView(CGRectMake(0, 420, 320, 100), CGSizeMake(640, 100));
  pager->setPagingEnabled(true);
  auto content = make<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, 600, 80));
  strip->addSubview(content);
  list->addSubview(strip);
  window->addSubview(list);
  window->addSubview(pager);
  auto listLog = std::make_shared<ScrollLog>();
  list->setDelegate(listLog);
  settle();

  EXPECT_EQ(input.wheel(wheel.point, wheel.delta), wheel.scrolled);
  EXPECT_EQ(list->contentOffset().y, wheel.listY);
  EXPECT_EQ(strip->contentOffset().x, wheel.stripX);
  EXPECT_EQ(pager->contentOffset().x, wheel.pagerX);
  // The list's delegate hears exactly one callback when its offset changed.
  EXPECT_EQ(listLog->didScroll, wheel.listY != 0 ? 1 : 0);
}

// A distance that is not a number, to check wheel() neither moves nor reports a scroll.
constexpr CGFloat kNaN = std::numeric_limits<CGFloat>::quiet_NaN();

// The strip cannot scroll vertically, so in the diagonal case y goes to the list and x to the
// strip. The list's furthest offset is 1000 - 300 = 700, so 5000 stops there. -40 at offset 0 has
// nowhere to go. 100 would leave the pager between its pages at 0 and 320, so it stays put.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowInputWheelTest,
    ::testing::Values(WheelCase{"DownOverTheStripMovesTheList", {160, 140}, {0, 120}, true, 120, 0, 0},
                      WheelCase{"SidewaysOverTheStripMovesTheStrip", {160, 140}, {90, 0}, true, 0, 90, 0},
                      WheelCase{"DiagonalMovesBoth", {160, 140}, {50, 30}, true, 30, 50, 0},
                      WheelCase{"PastTheEndStopsAtTheEnd", {160, 300}, {0, 5000}, true, 700, 0, 0},
                      WheelCase{"UpAtTheTopMovesNothing", {160, 300}, {0, -40}, false, 0, 0, 0},
                      WheelCase{"APagerIsNotLeftBetweenPages", {160, 450}, {100, 0}, false, 0, 0, 0},
                      WheelCase{"NoScrollViewUnderThePointer", {160, 540}, {0, 40}, false, 0, 0, 0},
                      WheelCase{"ANonsenseDistanceMovesNothing", {160, 300}, {kNaN, kNaN}, false, 0, 0, 0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(WindowInputTest, TheWheelWaitsWhileTheButtonIsDown) {
  auto list = makeScrollView(CGRectMake(0, 0, 320, 300), CGSizeMake(320, 1000));
  window->addSubview(list);
  input.pointerDown(CGPointMake(100, 100));
  // While the button is held the wheel is refused and the list keeps offset 0.
  EXPECT_FALSE(input.wheel(CGPointMake(100, 100), CGPointMake(0, 50)));
  EXPECT_EQ(list->contentOffset().y, 0);
}

class WindowInputKeyboardTest : public WindowInputTest {
 protected:
  // The field sits at (20, 30) in a box at (10, 100), which puts it at (30, 130) in the window,
  // 200 by 30.
  void SetUp() override {
    WindowInputTest::SetUp();
    auto box = make<UIView>(&UIView::initWithFrame, CGRectMake(10, 100, 300, 100));
    field = make<UITextField>(&UITextField::initWithFrame, CGRectMake(20, 30, 200, 30));
    field->addTarget(presses, UIControlAction("returned", &Presses::returned), UIControlEventEditingDidEndOnExit);
    box->addSubview(field);
    window->addSubview(box);
  }

  std::shared_ptr<UITextField> field;
};

TEST_F(WindowInputKeyboardTest, TypesIntoTheFocusedFieldOnly) {
  EXPECT_FALSE(input.insertText("a"));
  EXPECT_FALSE(input.deleteBackward());
  EXPECT_FALSE(input.pressReturn());
  EXPECT_FALSE(input.focusedTextFieldFrame());

  // (100, 140) falls inside the field's window frame, so the tap gives it the keyboard.
  input.pointerDown(CGPointMake(100, 140));
  input.pointerUp(CGPointMake(100, 140));
  settle();
  ASSERT_EQ(input.focusedTextField(), field);

  // What an input method commits arrives as UTF-8 text, a piece at a time.
  EXPECT_TRUE(input.insertText("电影"));
  EXPECT_TRUE(input.insertText("ab"));
  EXPECT_TRUE(input.deleteBackward());
  // These two bytes begin a three-byte UTF-8 character. Since the field drops them, the text is
  // "电影ab" less its last character.
  input.insertText("\xe7\x94");  // cut inside a character: the field refuses it
  EXPECT_EQ(field->text(), "电影a");
  EXPECT_TRUE(input.pressReturn());
  EXPECT_EQ(presses->log, std::vector<std::string>{"return"});
}

TEST_F(WindowInputKeyboardTest, TheFieldIsPlacedOnTheScreenForTheInputMethod) {
  // The window starts 20 points down, so the field's screen origin is x 10 + 20 = 30 and y 20 +
  // 100 + 30 = 150.
  window->setFrame(CGRectMake(0, 20, 320, 548));
  field->becomeFirstResponder();
  auto frame = input.focusedTextFieldFrame();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->origin.x, 30);
  EXPECT_EQ(frame->origin.y, 150);
  EXPECT_EQ(frame->size.width, 200);
  EXPECT_EQ(frame->size.height, 30);
}

TEST_F(WindowInputKeyboardTest, AFieldOutsideTheKeyWindowTakesNoKeys) {
  field->becomeFirstResponder();
  // A newer key window takes the keyboard away from the field's window, though the field stays
  // first responder there.
  auto other = makeKeyScreenWindow();
  EXPECT_FALSE(input.focusedTextField());
  EXPECT_FALSE(input.insertText("x"));
  EXPECT_EQ(field->text(), "");
}

struct EditCase {
  const char* name;
  WindowInput::Edit edit;
  bool extending;
  std::string expectedText;
  // Expected selection as location and length in characters; a length of 0 is a caret.
  NSRange expectedSelection;
};

class WindowInputEditTest : public WindowInputKeyboardTest, public ::testing::WithParamInterface<EditCase> {};

// Each editing key reaches the focused field; from "电影资源" with the caret
// after "电影" and "资源" on the pasteboard.
TEST_P(WindowInputEditTest, EachEditingKeyReachesTheFocusedField) {
  const auto& c = GetParam();
  // Before the field is first responder, every edit is refused.
  EXPECT_FALSE(input.edit(c.edit, c.extending)) << "no field has the keyboard";
  field->setText("电影资源");
  ASSERT_TRUE(field->becomeFirstResponder());
  // Two steps left from the end put the caret at 2, after "电影".
  field->moveLeft();
  field->moveLeft();
  UIPasteboard::generalPasteboard().setString("资源");
  EXPECT_TRUE(input.edit(c.edit, c.extending));
  EXPECT_EQ(field->text(), c.expectedText);
  EXPECT_EQ(field->selectedRange(), c.expectedSelection);
}

// From the caret at 2: Left gives 1. Shift+Right selects one character from 2. Shift+End selects
// the last two characters. Delete removes "资" and leaves the caret at 2. SelectAll covers all 4.
// Paste inserts the two pasted characters at 2 and leaves the caret at 4.
INSTANTIATE_TEST_SUITE_P(
    Keys, WindowInputEditTest,
    ::testing::Values(EditCase{"Left", WindowInput::Edit::Left, false, "电影资源", {1, 0}},
                      EditCase{"ShiftRight", WindowInput::Edit::Right, true, "电影资源", {2, 1}},
                      EditCase{"Home", WindowInput::Edit::Home, false, "电影资源", {0, 0}},
                      EditCase{"ShiftEnd", WindowInput::Edit::End, true, "电影资源", {2, 2}},
                      EditCase{"Delete", WindowInput::Edit::DeleteForward, false, "电影源", {2, 0}},
                      EditCase{"SelectAll", WindowInput::Edit::SelectAll, false, "电影资源", {0, 4}},
                      EditCase{"Paste", WindowInput::Edit::Paste, false, "电影资源资源", {4, 0}}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(WindowInputKeyboardTest, TheCompositionReachesTheFocusedFieldOnly) {
  // Composition without a focused field is refused. The committed text then replaces the marked
  // text and clears it.
  EXPECT_FALSE(input.setMarkedText("dian"));
  ASSERT_TRUE(field->becomeFirstResponder());
  EXPECT_TRUE(input.setMarkedText("dian"));
  EXPECT_EQ(field->markedText(), "dian");
  EXPECT_TRUE(input.insertText("电"));
  EXPECT_EQ(field->text(), "电");
  EXPECT_EQ(field->markedText(), "");
}

}  // namespace
