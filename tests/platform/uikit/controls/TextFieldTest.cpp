/*
 * Checks the text field's public behaviour outside the key-by-key editing: text and defaults, the
 * rectangles for text, placeholder and overlay views, overlay membership by mode, focus moves with
 * delegate questions, change reporting while typing, the return key, and placeholder and colour
 * drawing. addField logs each editing control event and each notification of a field into one
 * shared log as "name event", and delegateFor attaches a RecordingDelegate that writes to the same
 * log. Tests therefore compare the interleaved order of delegate calls, actions and notifications
 * across fields. The fixture holds every delegate and observer for the length of a test.
 */
#include "platform/uikit/controls/UITextField.h"
#include "platform/uikit/drawing/CairoContext.h"

#include <cairo.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/drawing/UIGraphics.h"
#include "platform/uikit/views/UIView.h"
#include "platform/uikit/views/UIWindow.h"
#include "tests/support/DrawnPixels.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/ScreenWindow.h"
#include "tests/support/SolidImage.h"
#include "tests/support/UIDriver.h"

namespace {

using Log = std::vector<std::string>;

// Answers as told and writes each question and notice down as "name call".
class RecordingDelegate : public UITextFieldDelegate {
 public:
  // The bool fields set each answer; ranges and replacements keep the arguments of each change
  // question, in call order.
  RecordingDelegate(std::string name, std::shared_ptr<Log> log) : name_(std::move(name)), log_(std::move(log)) {}

  bool allowsBegin = true, allowsEnd = true, allowsChange = true, answersReturn = true;
  std::vector<NSRange> ranges;
  std::vector<std::string> replacements;

  std::optional<bool> textFieldShouldBeginEditing(const std::shared_ptr<UITextField>&) override {
    note("shouldBegin");
    return allowsBegin;
  }
  void textFieldDidBeginEditing(const std::shared_ptr<UITextField>&) override { note("didBegin"); }
  std::optional<bool> textFieldShouldEndEditing(const std::shared_ptr<UITextField>&) override {
    note("shouldEnd");
    return allowsEnd;
  }
  void textFieldDidEndEditing(const std::shared_ptr<UITextField>&) override { note("didEnd"); }
  std::optional<bool> shouldChangeCharactersInRange(const std::shared_ptr<UITextField>&, NSRange range,
                                                    const std::string& replacement) override {
    note("shouldChange");
    ranges.push_back(range);
    replacements.push_back(replacement);
    return allowsChange;
  }
  std::optional<bool> textFieldShouldReturn(const std::shared_ptr<UITextField>&) override {
    note("shouldReturn");
    return answersReturn;
  }

 private:
  // The name prefix tells two fields' delegates apart in the one shared log.
  void note(const std::string& call) { log_->push_back(name_ + " " + call); }

  std::string name_;
  std::shared_ptr<Log> log_;
};

// Remembers how the placeholder was asked to be drawn.
class PlaceholderRecordingField : public UITextField {
 public:
  std::vector<CGRect> rects;
  std::vector<CGPoint> deviceOrigins;

  // Converts the user-space origin to device space, recording where the drawing context's origin
  // sits when the placeholder is drawn.
  void drawPlaceholderInRect(const CGRect& rect) override {
    rects.push_back(rect);
    double x = 0, y = 0;
    cairo_user_to_device(CGContextCairo(UIGraphicsGetCurrentContext()), &x, &y);
    deviceOrigins.push_back({x, y});
  }
};

std::shared_ptr<UIView> makeView(const CGRect& frame) { return make<UIView>(&UIView::initWithFrame, frame); }

class TextFieldTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    window = makeKeyScreenWindow();
  }

  // The template lets a subclass such as PlaceholderRecordingField be built through its own
  // initWithFrame; the default frame matches the one the tap tests aim at.
  template <class Field = UITextField>
  std::shared_ptr<Field> addField(const std::string& name, const CGRect& frame = CGRectMake(10, 100, 200, 40)) {
    auto field = make<Field>(&Field::initWithFrame, frame);
    window->addSubview(field);
    // Every editing event and text notification of this field, in the shared log.
    const std::pair<UIControlEvents, const char*> events[] = {{UIControlEventEditingDidBegin, "EditingDidBegin"},
                                                              {UIControlEventEditingChanged, "EditingChanged"},
                                                              {UIControlEventEditingDidEnd, "EditingDidEnd"},
                                                              {UIControlEventEditingDidEndOnExit, "DidEndOnExit"}};
    for (const auto& [event, eventName] : events) {
      // Each action captures its own label by value, so it stays valid after the loop.
      std::string entry = name + " " + eventName;
      field->addTarget(target,
                       UIControlAction(eventName, [this, entry](const auto&, const auto&) { log->push_back(entry); }),
                       event);
    }
    // A std::nullopt name takes every notification this field posts, so the log shows each
    // notification's own name.
    observers.push_back(NSNotificationCenter::defaultCenter().addObserver(
        std::nullopt, field, [this, name](const NSNotification& n) { log->push_back(name + " " + n.name); }));
    return field;
  }

  // Shares the fixture's log, and keeping the delegate in delegates holds it for the whole test.
  std::shared_ptr<RecordingDelegate> delegateFor(const std::shared_ptr<UITextField>& field, const std::string& name) {
    auto delegate = std::make_shared<RecordingDelegate>(name, log);
    field->setDelegate(delegate);
    delegates.push_back(delegate);
    return delegate;
  }

  std::shared_ptr<UIWindow> window;
  std::shared_ptr<Log> log = std::make_shared<Log>();
  std::shared_ptr<NSObject> target = std::make_shared<NSObject>();
  std::vector<NSNotificationObserver> observers;
  std::vector<std::shared_ptr<RecordingDelegate>> delegates;
};

// Setting the text from code posts nothing and sends no action, even while editing; std::nullopt
// reads back as an empty string.
TEST_F(TextFieldTest, TheTextIsNeverAbsentAndSettingItPostsAndSendsNothing) {
  auto field = addField("a");
  EXPECT_EQ(field->text(), "");
  field->setText("typed by the program");
  EXPECT_EQ(field->text(), "typed by the program");
  field->setText(std::nullopt);
  EXPECT_EQ(field->text(), "");

  ASSERT_TRUE(field->becomeFirstResponder());
  log->clear();
  field->setText("while editing");
  EXPECT_TRUE(log->empty());
}

TEST_F(TextFieldTest, Defaults) {
  auto field = addField("a");
  EXPECT_FALSE(field->placeholder());
  EXPECT_TRUE(UIFontEqual(field->font(), UIFont::systemFontOfSize(17)));
  EXPECT_TRUE(UIColorEqual(field->textColor(), UIColor::blackColor()));
  EXPECT_EQ(field->textAlignment(), NSTextAlignment::Left);
  EXPECT_EQ(field->returnKeyType(), UIReturnKeyType::Default);
  EXPECT_FALSE(field->enablesReturnKeyAutomatically());
  EXPECT_EQ(field->contentVerticalAlignment(), UIControlContentVerticalAlignment::Center);
  EXPECT_EQ(field->leftViewMode(), UITextFieldViewMode::Never);
  EXPECT_FALSE(field->isEditing());
  EXPECT_EQ(NSClassFromString("UITextField")->alloc()->className(), "UITextField");
  // Pins the enum's numeric value as well as its name.
  EXPECT_EQ(static_cast<int>(UIReturnKeyType::Search), 6);
}

// Rectangles, in a 200 x 40 field: a 30 x 20 left view always shown, a
// 24 x 24 right view shown while editing.

TEST_F(TextFieldTest, TheTextGoesBetweenTheOverlayViewsShownAndThePlaceholderWithIt) {
  // With no overlay views the text rectangle is the whole bounds.
  auto field = addField("a");
  CGRect bounds = field->bounds();
  EXPECT_EQ(field->textRectForBounds(bounds), bounds);

  field->setLeftView(makeView(CGRectMake(0, 0, 30, 20)));
  field->setLeftViewMode(UITextFieldViewMode::Always);
  field->setRightView(makeView(CGRectMake(0, 0, 24, 24)));
  field->setRightViewMode(UITextFieldViewMode::WhileEditing);
  // The left view is centred vertically, (40 - 20) / 2 = 10; the right view sits at 200 - 24 =
  // 176, y (40 - 24) / 2 = 8. Not editing, only the left view takes room, so text gets 170 points
  // from x 30.
  EXPECT_EQ(field->leftViewRectForBounds(bounds), CGRectMake(0, 10, 30, 20));
  EXPECT_EQ(field->rightViewRectForBounds(bounds), CGRectMake(176, 8, 24, 24));
  EXPECT_EQ(field->textRectForBounds(bounds), CGRectMake(30, 0, 170, 40));
  EXPECT_EQ(field->placeholderRectForBounds(bounds), CGRectMake(30, 0, 170, 40));

  ASSERT_TRUE(field->becomeFirstResponder());
  // While editing the right view also shows, leaving 170 - 24 = 146 points.
  EXPECT_EQ(field->editingRectForBounds(bounds), CGRectMake(30, 0, 146, 40));
}

struct OverlayCase {
  UITextFieldViewMode mode;
  bool editing;
  bool shown;
};

class TextFieldOverlayTest : public TextFieldTest, public ::testing::WithParamInterface<OverlayCase> {};

TEST_P(TextFieldOverlayTest, OverlayViewsAreSubviewsWhileTheirModeShowsThem) {
  auto field = addField("a");
  auto left = makeView(CGRectMake(0, 0, 30, 20));
  auto right = makeView(CGRectMake(0, 0, 24, 24));
  field->setLeftView(left);
  field->setLeftViewMode(GetParam().mode);
  field->setRightView(right);
  field->setRightViewMode(GetParam().mode);
  if (GetParam().editing) {
    ASSERT_TRUE(field->becomeFirstResponder());
  }
  // Overlay views join the field in a layout pass, so layout is forced before checking their
  // superviews.
  field->layoutIfNeeded();

  EXPECT_EQ(left->superview() == field, GetParam().shown);
  EXPECT_EQ(right->superview() == field, GetParam().shown);
  if (GetParam().shown) {
    EXPECT_EQ(left->frame(), CGRectMake(0, 10, 30, 20));
    EXPECT_EQ(right->frame(), CGRectMake(176, 8, 24, 24));
  }
}

// Shown when the mode is Always, WhileEditing with focus, or UnlessEditing without it.
INSTANTIATE_TEST_SUITE_P(Modes, TextFieldOverlayTest,
                         ::testing::Values(OverlayCase{UITextFieldViewMode::Never, false, false},
                                           OverlayCase{UITextFieldViewMode::Never, true, false},
                                           OverlayCase{UITextFieldViewMode::WhileEditing, false, false},
                                           OverlayCase{UITextFieldViewMode::WhileEditing, true, true},
                                           OverlayCase{UITextFieldViewMode::UnlessEditing, false, true},
                                           OverlayCase{UITextFieldViewMode::UnlessEditing, true, false},
                                           OverlayCase{UITextFieldViewMode::Always, false, true},
                                           OverlayCase{UITextFieldViewMode::Always, true, true}));

TEST_F(TextFieldTest, OverlayViewsComeAndGoWithEditingAndAReplacedViewLeaves) {
  auto field = addField("a");
  auto clear = makeView(CGRectMake(0, 0, 24, 24));
  field->setRightView(clear);
  field->setRightViewMode(UITextFieldViewMode::WhileEditing);
  ASSERT_TRUE(field->becomeFirstResponder());
  // Lets the scheduled layout pass run, which adds or removes the overlay view.
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(clear->superview(), field) << "the layout pass places it";

  field->resignFirstResponder();
  RunLoop::main().runUntilIdle();
  EXPECT_FALSE(clear->superview());

  field->becomeFirstResponder();
  RunLoop::main().runUntilIdle();
  field->setRightView(makeView(CGRectMake(0, 0, 10, 10)));
  // A replaced view leaves the field at once, with no layout pass in between.
  EXPECT_FALSE(clear->superview());
}

// Focus

TEST_F(TextFieldTest, FocusMovesBetweenFieldsAskingAndTellingBothDelegatesInOrder) {
  auto a = addField("a");
  auto b = addField("b", CGRectMake(10, 200, 200, 40));
  delegateFor(a, "a");
  delegateFor(b, "b");

  ASSERT_TRUE(a->becomeFirstResponder());
  EXPECT_EQ(*log,
            (Log{"a shouldBegin", "a didBegin", "a EditingDidBegin", "a UITextFieldTextDidBeginEditingNotification"}));
  log->clear();

  // b is asked first; a is then asked to end and finishes ending (delegate, action, notification)
  // before b begins.
  ASSERT_TRUE(b->becomeFirstResponder());
  EXPECT_EQ(*log, (Log{"b shouldBegin", "a shouldEnd", "a didEnd", "a EditingDidEnd",
                       "a UITextFieldTextDidEndEditingNotification", "b didBegin", "b EditingDidBegin",
                       "b UITextFieldTextDidBeginEditingNotification"}));
  EXPECT_FALSE(a->isEditing());
  EXPECT_TRUE(b->isEditing());
  EXPECT_EQ(UIResponder::firstResponder(), b);
  log->clear();

  ASSERT_TRUE(b->resignFirstResponder());
  EXPECT_EQ(*log, (Log{"b shouldEnd", "b didEnd", "b EditingDidEnd", "b UITextFieldTextDidEndEditingNotification"}));
  EXPECT_FALSE(UIResponder::firstResponder());
}

TEST_F(TextFieldTest, RefusalsKeepTheFocusWhereItIs) {
  auto a = addField("a");
  auto b = addField("b", CGRectMake(10, 200, 200, 40));
  auto delegateA = delegateFor(a, "a");
  auto delegateB = delegateFor(b, "b");
  ASSERT_TRUE(a->becomeFirstResponder());

  // A refusal from b's delegate leaves a editing.
  delegateB->allowsBegin = false;
  EXPECT_FALSE(b->becomeFirstResponder());
  EXPECT_TRUE(a->isEditing());

  delegateB->allowsBegin = true;
  // a's refusal to end blocks both b taking focus and a resigning.
  delegateA->allowsEnd = false;
  EXPECT_FALSE(b->becomeFirstResponder());
  EXPECT_FALSE(a->resignFirstResponder());
  EXPECT_TRUE(a->isEditing());
  EXPECT_FALSE(b->isEditing());
  EXPECT_EQ(UIResponder::firstResponder(), a);
}

// A delegate that answers nothing gets the platform's answers: YES to every
// question, as with no delegate at all.
TEST_F(TextFieldTest, UnansweredQuestionsAreAnsweredYes) {
  // The base delegate overrides nothing; the loop runs the same checks with no delegate and with
  // it, expecting the same answers.
  auto quiet = std::make_shared<UITextFieldDelegate>();
  for (bool withDelegate : {false, true}) {
    std::string name = withDelegate ? "quiet" : "none";
    auto field = addField(name);
    if (withDelegate) field->setDelegate(quiet);
    ASSERT_TRUE(field->becomeFirstResponder()) << name;
    field->insertText("x");
    log->clear();
    // Return is allowed by default, so only the on-exit action is logged, with no delegate entry.
    field->pressReturn();
    EXPECT_EQ(field->text(), "x") << name;
    EXPECT_EQ(*log, Log{name + " DidEndOnExit"});
    EXPECT_TRUE(field->resignFirstResponder()) << name;
  }
}

TEST_F(TextFieldTest, OnlyAnEnabledFieldInAWindowTakesTheFocus) {
  // Never added to a window, so it cannot take focus.
  auto loose = make<UITextField>(&UITextField::initWithFrame, CGRectMake(0, 0, 100, 30));
  EXPECT_FALSE(loose->becomeFirstResponder());

  auto disabled = addField("a");
  disabled->setEnabled(false);
  EXPECT_FALSE(disabled->becomeFirstResponder());
  EXPECT_FALSE(disabled->isEditing());
}

TEST_F(TextFieldTest, ATapFocusesTheField) {
  auto field = addField("a");
  UIDriver driver;
  // (50, 120) lies inside the field's frame of 10 to 210 by 100 to 140.
  ASSERT_TRUE(driver.tap(CGPointMake(50, 120)));
  EXPECT_TRUE(field->isEditing());
  EXPECT_EQ(UIResponder::firstResponder(), field);
}

// Typing

TEST_F(TextFieldTest, EachChangePostsOneNotificationThenSendsEditingChanged) {
  auto field = addField("a");
  auto delegate = delegateFor(field, "a");
  ASSERT_TRUE(field->becomeFirstResponder());
  log->clear();

  field->insertText("中");
  field->insertText("😀");
  field->insertText("\xE4\xB8");  // half a character: no change, nothing asked
  field->insertText("a");
  EXPECT_EQ(field->text(), "中😀a");
  field->deleteBackward();
  field->deleteBackward();
  EXPECT_EQ(field->text(), "中");

  Log once{"a shouldChange", "a UITextFieldTextDidChangeNotification", "a EditingChanged"};
  Log expected;
  for (int change = 0; change < 5; ++change) expected.insert(expected.end(), once.begin(), once.end());
  EXPECT_EQ(*log, expected);
  // "中" is one unit at {0, 0}, the emoji two units at {1, 0}, the half character is dropped
  // without asking, "a" goes at {3, 0}; the first backspace removes {3, 1} and the second the
  // whole emoji, {1, 2}.
  EXPECT_EQ(delegate->ranges, (std::vector<NSRange>{{0, 0}, {1, 0}, {3, 0}, {3, 1}, {1, 2}}))
      << "UTF-16 ranges at the end of the text";
  EXPECT_EQ(delegate->replacements, (std::vector<std::string>{"中", "😀", "a", "", ""}));
}

TEST_F(TextFieldTest, ARefusedChangeKeepsTheTextAndTellsNobody) {
  auto field = addField("a");
  auto delegate = delegateFor(field, "a");
  field->setText("kept");
  ASSERT_TRUE(field->becomeFirstResponder());
  delegate->allowsChange = false;
  log->clear();

  field->insertText("x");
  field->deleteBackward();
  EXPECT_EQ(field->text(), "kept");
  // Only the questions are logged: a refused change sends no notification and no action.
  EXPECT_EQ(*log, (Log{"a shouldChange", "a shouldChange"}));
}

// Without focus no delegate question is asked and no event fires.
TEST_F(TextFieldTest, TheKeyboardOnlyWorksWhileEditing) {
  auto field = addField("a");
  delegateFor(field, "a");
  field->insertText("x");
  field->deleteBackward();
  field->pressReturn();
  EXPECT_EQ(field->text(), "");
  EXPECT_TRUE(log->empty());
}

struct ReturnCase {
  const char* name;
  std::string text;
  bool enablesReturnKeyAutomatically;
  bool answer;
  Log expected;
};

class TextFieldReturnTest : public TextFieldTest, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(TextFieldReturnTest, ReturnAsksTheDelegateAndYesEndsOnExit) {
  auto field = addField("a");
  auto delegate = delegateFor(field, "a");
  field->setText(GetParam().text);
  field->setEnablesReturnKeyAutomatically(GetParam().enablesReturnKeyAutomatically);
  delegate->answersReturn = GetParam().answer;
  ASSERT_TRUE(field->becomeFirstResponder());
  log->clear();

  field->pressReturn();
  EXPECT_EQ(*log, GetParam().expected);
  EXPECT_TRUE(field->isEditing()) << "the field does not resign by itself";
}

// Only with enablesReturnKeyAutomatically and empty text is the delegate not asked; a non-empty
// text asks again.
INSTANTIATE_TEST_SUITE_P(
    Keys, TextFieldReturnTest,
    ::testing::Values(ReturnCase{"Yes", "query", false, true, {"a shouldReturn", "a DidEndOnExit"}},
                      ReturnCase{"No", "query", false, false, {"a shouldReturn"}},
                      ReturnCase{"EmptyStillAsks", "", false, true, {"a shouldReturn", "a DidEndOnExit"}},
                      ReturnCase{"EmptyWithTheKeyDisabled", "", true, true, {}},
                      ReturnCase{"TextWithTheKeyEnabledAgain", "q", true, true, {"a shouldReturn", "a DidEndOnExit"}}),
    [](const auto& instance) { return std::string(instance.param.name); });

// Drawing

TEST_F(TextFieldTest, ThePlaceholderIsDrawnInAContextMovedToItsRectangleWhileTheTextIsEmpty) {
  // Drawn only when a placeholder is set and the text is empty. The rectangle arrives at local
  // origin while the context's device origin is at x 30, the left view's width, so the context was
  // moved to the placeholder rectangle (30, 0, 170, 40).
  auto field = addField<PlaceholderRecordingField>("a");
  field->setLeftView(makeView(CGRectMake(0, 0, 30, 20)));
  field->setLeftViewMode(UITextFieldViewMode::Always);
  DrawnPixels nothingToShow(*field);
  EXPECT_TRUE(field->rects.empty()) << "no placeholder";

  field->setPlaceholder("search");
  DrawnPixels placeholder(*field);
  ASSERT_EQ(field->rects.size(), 1u);
  EXPECT_EQ(field->rects[0], CGRectMake(0, 0, 170, 40));
  EXPECT_EQ(field->deviceOrigins[0], CGPointMake(30, 0));

  field->setText("typed");
  DrawnPixels text(*field);
  EXPECT_EQ(field->rects.size(), 1u) << "not with text";
}

TEST_F(TextFieldTest, TheDefaultPlaceholderIsGreyTheTextInItsColourOverTheBackground) {
  auto field = addField("a", CGRectMake(0, 0, 200, 40));
  field->setPlaceholder("Placeholder");
  // The placeholder's grey has equal channels between 171 and 189, a band the red text and blue
  // background both fall outside.
  auto isGrey = [](const DrawnPixels::Pixel& p) {
    return p.alpha == 255 && p.red == p.green && p.green == p.blue && p.red > 170 && p.red < 190;
  };
  EXPECT_TRUE(DrawnPixels(*field).any(CGRectMake(0, 0, 200, 40), isGrey));

  field->setText("Text");
  field->setTextColor(UIColor::redColor());
  field->setBackground(solidImage({4, 4}, 0, 0, 1));
  DrawnPixels drawn(*field);
  // A 4 x 4 blue image still reaching the last pixel (199, 39) shows it was stretched over the
  // whole bounds.
  EXPECT_EQ(drawn.at(199, 39).blue, 255) << "background stretched to the far corner";
  EXPECT_FALSE(drawn.any(CGRectMake(0, 0, 200, 40), isGrey));
  EXPECT_TRUE(
      drawn.any(CGRectMake(0, 0, 200, 40), [](const DrawnPixels::Pixel& p) { return p.red > 200 && p.blue < 60; }));
}

}  // namespace
