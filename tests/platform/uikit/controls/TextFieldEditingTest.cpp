/*
 * Exercises a text field's editing behaviour: caret and selection moves by whole characters,
 * deletion, typing, clipboard keys, taps and drags, caret blinking and drawing, input-method
 * composition, and a golden picture. The fixture puts one field in a key screen window, counts its
 * text-change notifications and editing-changed actions, and routes the general pasteboard to an
 * in-memory clipboard. Key sequences go through press, which maps short words onto the field's
 * editing methods. Each case starts editing before pressing keys, because keys do nothing
 * otherwise. Expected selections are in UTF-16 units, while xOf measures byte offsets into the
 * UTF-8 text.
 */
#include <cairo.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/PasteboardBackend.h"
#include "platform/foundation/UIPasteboard.h"
#include "platform/uikit/controls/UITextField.h"
#include "platform/uikit/drawing/CairoHandle.h"
#include "platform/uikit/rendering/ViewRenderer.h"
#include "platform/uikit/text/NSStringDrawing.h"
#include "platform/uikit/views/UIWindow.h"
#include "tests/support/DrawnPixels.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/ScreenWindow.h"
#include "tests/support/UIDriver.h"

namespace {

// An emoji with a skin-tone modifier (two code points, four UTF-16 units),
// a letter with two combining marks, a flag (two regional indicators).
const std::string kThumbsUp = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";
// Three UTF-16 units long, as the selection {1, 3} in the moves below expects.
const std::string kMarkedE = "e\xCC\x81\xCC\xA3";
const std::string kFlag = "\xF0\x9F\x87\xA8\xF0\x9F\x87\xB3";

// A clipboard outside the process.
class FakeClipboard : public PasteboardBackend {
 public:
  void setString(const std::optional<std::string>& text) override { held = text; }
  std::optional<std::string> string() override { return held; }
  // The whole clipboard state: tests write it before the keys and read it after, with std::nullopt
  // standing for an empty clipboard.
  std::optional<std::string> held;
};

// Keys as short words: L R H E (Home, End), a leading S extends (SL, SH),
// B Backspace, D Delete, A C X V the Ctrl keys, anything else is typed.
void press(UITextField& field, const std::string& key) {
  // Only a two-letter word starting with S is shifted, so "SL" gives shift true and k 'L', while a
  // lone "S" falls through and is typed.
  bool shift = key.size() == 2 && key[0] == 'S';
  char k = shift ? key[1] : key[0];
  // Longer words are typed whole, which is how multi-byte strings such as "影" (three UTF-8 bytes)
  // reach insertText instead of being read as a key.
  if (key.size() > (shift ? 2u : 1u)) return field.insertText(key);
  switch (k) {
    case 'L': return field.moveLeft(shift);
    case 'R': return field.moveRight(shift);
    case 'H': return field.moveToBeginning(shift);
    case 'E': return field.moveToEnd(shift);
    case 'B': return field.deleteBackward();
    case 'D': return field.deleteForward();
    case 'A': return field.selectAll();
    case 'C': return field.copy();
    case 'X': return field.cut();
    case 'V': return field.paste();
    // Any other single byte is typed, so the letters used as keys above cannot be typed through
    // press.
    default: return field.insertText(key);
  }
}

class TextFieldEditingTest : public PlatformTest {
 protected:
  // The field joins the window before any test focuses it, and the observer is scoped to this
  // field so only its text changes are counted.
  void SetUp() override {
    PlatformTest::SetUp();
    window = makeKeyScreenWindow();
    field = make<UITextField>(&UITextField::initWithFrame, CGRectMake(10, 100, 200, 40));
    window->addSubview(field);
    changes = NSNotificationCenter::defaultCenter().addObserver(
        UITextFieldTextDidChangeNotification, field, [this](const NSNotification&) { ++notifications; });
    field->addTarget(counter, UIControlAction("changed", [this](const auto&, const auto&) { ++editingChanged; }),
                     UIControlEventEditingChanged);
    // Points copy, cut and paste at the fake, so the tests see exactly what went to and came from
    // the clipboard.
    UIPasteboard::generalPasteboard().setBackend(clipboard);
  }

  // Text is set before focusing, so editing starts with the caret after the last character, as
  // AsciiStartsAtTheEnd expects with {3, 0}.
  void startEditing(const std::string& text) {
    field->setText(text);
    ASSERT_TRUE(field->becomeFirstResponder());
  }

  void pressAll(const std::vector<std::string>& keys) {
    for (const auto& key : keys) press(*field, key);
  }

  std::shared_ptr<UIWindow> window;
  std::shared_ptr<UITextField> field;
  std::shared_ptr<FakeClipboard> clipboard = std::make_shared<FakeClipboard>();
  std::shared_ptr<NSObject> counter = std::make_shared<NSObject>();
  NSNotificationObserver changes;
  int notifications = 0;
  int editingChanged = 0;
};

// One row of the table below; the name becomes the test's name through the lambda at the end of
// the instantiation.
struct MoveCase {
  const char* name;
  std::string text;
  std::vector<std::string> keys;
  std::string expectedText;
  NSRange expectedSelection;  // UTF-16
};

class TextFieldMoves : public TextFieldEditingTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(TextFieldMoves, TheCaretAndTheSelectionMoveByWholeCharacters) {
  const auto& c = GetParam();
  startEditing(c.text);
  pressAll(c.keys);
  EXPECT_EQ(field->text(), c.expectedText);
  EXPECT_EQ(field->selectedRange(), c.expectedSelection);
}

// Shift moves only the caret end while the anchor stays: in AsciiShiftExtendsBothWays the caret
// goes 4, then L to 3, SL gives {2, 1}, SL gives {1, 2}, and SR shrinks back to {2, 1}. For the
// emoji, one SL from 5 selects {1, 4}, all four of its units.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextFieldMoves,
    ::testing::Values(
        // ASCII
        MoveCase{"AsciiStartsAtTheEnd", "pdf", {}, "pdf", {3, 0}},
        MoveCase{"AsciiLeftAndTypeInTheMiddle", "pf", {"L", "d"}, "pdf", {2, 0}},
        MoveCase{"AsciiHomeEnd", "pdf", {"H", "R", "E", "L"}, "pdf", {2, 0}},
        MoveCase{"AsciiLeftStopsAtTheStart", "ab", {"L", "L", "L"}, "ab", {0, 0}},
        MoveCase{"AsciiShiftExtendsBothWays", "abcd", {"L", "SL", "SL", "SR"}, "abcd", {2, 1}},
        MoveCase{"AsciiLeftCollapsesToTheStart", "abcd", {"SL", "SL", "L"}, "abcd", {2, 0}},
        MoveCase{"AsciiRightCollapsesToTheEnd", "abcd", {"SH", "R"}, "abcd", {4, 0}},
        MoveCase{"AsciiShiftHomeFromTheMiddle", "abcd", {"L", "SH"}, "abcd", {0, 3}},
        MoveCase{"AsciiBackspaceAtTheCaret", "abc", {"L", "B"}, "ac", {1, 0}},
        MoveCase{"AsciiDeleteAtTheCaret", "abc", {"H", "D"}, "bc", {0, 0}},
        MoveCase{"AsciiDeleteAtTheEndDoesNothing", "abc", {"D"}, "abc", {3, 0}},
        MoveCase{"AsciiBackspaceRemovesTheSelection", "abcd", {"L", "SL", "SL", "B"}, "ad", {1, 0}},
        MoveCase{"AsciiTypingReplacesTheSelection", "abcd", {"SH", "x"}, "x", {1, 0}},
        // Chinese
        MoveCase{"ChineseLeftTwice", "电影资源", {"L", "L"}, "电影资源", {2, 0}},
        MoveCase{"ChineseBackspaceInTheMiddle", "电影资源", {"L", "L", "B"}, "电资源", {1, 0}},
        MoveCase{"ChineseShiftHomeAndDelete", "电影资源", {"L", "SH", "D"}, "源", {0, 0}},
        MoveCase{"ChineseTypeInTheMiddle", "电资源", {"H", "R", "影"}, "电影资源", {2, 0}},
        // An emoji with a skin-tone modifier is one character of four units.
        MoveCase{"EmojiLeftSkipsTheWholeEmoji", "a" + kThumbsUp + "b", {"L", "L"}, "a" + kThumbsUp + "b", {1, 0}},
        MoveCase{"EmojiBackspaceRemovesItWhole", "a" + kThumbsUp, {"B"}, "a", {1, 0}},
        MoveCase{"EmojiDeleteRemovesItWhole", kThumbsUp + "b", {"H", "D"}, "b", {0, 0}},
        MoveCase{"EmojiShiftLeftSelectsItWhole", "a" + kThumbsUp, {"SL"}, "a" + kThumbsUp, {1, 4}},
        MoveCase{"EmojiRightFromTheStart", kThumbsUp + kThumbsUp, {"H", "R"}, kThumbsUp + kThumbsUp, {4, 0}},
        MoveCase{"FlagIsOneCharacter", "x" + kFlag, {"L"}, "x" + kFlag, {1, 0}},
        // A letter with combining marks is one character.
        MoveCase{"CombiningLeftSkipsTheMarks", kMarkedE + "x", {"L", "L"}, kMarkedE + "x", {0, 0}},
        MoveCase{"CombiningBackspaceRemovesLetterAndMarks", "a" + kMarkedE, {"B"}, "a", {1, 0}},
        MoveCase{"CombiningShiftLeftSelectsTheSequence", "a" + kMarkedE, {"SL"}, "a" + kMarkedE, {1, 3}},
        MoveCase{"CombiningDeleteForward", kMarkedE + "x", {"H", "D"}, "x", {0, 0}}),
    [](const auto& instance) { return std::string(instance.param.name); });

// Moves post nothing; then L puts the caret at 3, two SL select "影资" as {1, 2}, and one backspace
// removes both as a single change, leaving "电源".
TEST_F(TextFieldEditingTest, MovesChangeNothingAndEachEditStillPostsOnceAndSendsEditingChangedOnce) {
  startEditing("电影资源");
  pressAll({"L", "SL", "SL", "H", "E", "SH", "R"});
  EXPECT_EQ(notifications, 0);
  EXPECT_EQ(editingChanged, 0);
  pressAll({"L", "SL", "SL", "B"});
  EXPECT_EQ(field->text(), "电源");
  EXPECT_EQ(notifications, 1);
  EXPECT_EQ(editingChanged, 1);
}

// Without focus every key is ignored, including cut and paste, and the caret stays where setText
// put it.
TEST_F(TextFieldEditingTest, KeysDoNothingWhileNotEditing) {
  field->setText("abc");
  pressAll({"L", "SH", "B", "D", "A", "X", "V"});
  EXPECT_EQ(field->text(), "abc");
  EXPECT_EQ(field->selectedRange(), NSMakeRange(3, 0));
  EXPECT_EQ(notifications, 0);
}

// expectedChanges is checked against both the notification count and the editing-changed count.
struct ClipboardCase {
  const char* name;
  std::string text;
  std::optional<std::string> clipboardBefore;
  std::vector<std::string> keys;
  std::string expectedText;
  std::optional<std::string> expectedClipboard;
  int expectedChanges;
};

class TextFieldClipboard : public TextFieldEditingTest, public ::testing::WithParamInterface<ClipboardCase> {};

TEST_P(TextFieldClipboard, CtrlACXVGoThroughThePasteboard) {
  const auto& c = GetParam();
  startEditing(c.text);
  clipboard->held = c.clipboardBefore;
  pressAll(c.keys);
  EXPECT_EQ(field->text(), c.expectedText);
  EXPECT_EQ(clipboard->held, c.expectedClipboard);
  EXPECT_EQ(notifications, c.expectedChanges);
  EXPECT_EQ(editingChanged, c.expectedChanges);
}

// SelectAllCutPaste: "pdf" is selected and cut (one change, clipboard "pdf"), then pasted twice
// (two more) into "pdfpdf", three in all. PasteMakesOneLine expects tab and the \x7f byte to
// become spaces and the CR LF pair to vanish; the literal is split so "d" is not read as another
// hex digit of \x7f. Pasting never alters the clipboard, and a paste that inserts nothing counts
// no change.
INSTANTIATE_TEST_SUITE_P(
    Keys, TextFieldClipboard,
    ::testing::Values(
        ClipboardCase{"SelectAllCopy", "电影 pdf", "old", {"A", "C"}, "电影 pdf", "电影 pdf", 0},
        ClipboardCase{"CopyWithoutSelectionKeepsTheClipboard", "pdf", "old", {"C"}, "pdf", "old", 0},
        ClipboardCase{"CutTheSelection", "电影资源", std::nullopt, {"SL", "SL", "X"}, "电影", "资源", 1},
        ClipboardCase{"CutWithoutSelectionDoesNothing", "pdf", "old", {"X"}, "pdf", "old", 0},
        ClipboardCase{"PasteAtTheCaret", "pdf", "电影", {"H", "V"}, "电影pdf", "电影", 1},
        ClipboardCase{"PasteReplacesTheSelection", "abc", "XY", {"SL", "V"}, "abXY", "XY", 1},
        ClipboardCase{"SelectAllCutPaste", "pdf", "x", {"A", "X", "V", "V"}, "pdfpdf", "pdf", 3},
        ClipboardCase{"PasteMakesOneLine", "", "a\tb\r\nc\x7f" "d", {"V"}, "a bc d", "a\tb\r\nc\x7f" "d", 1},
        ClipboardCase{"PasteRefusesWhatIsNotUTF8", "ok", "bad\xff", {"V"}, "ok", "bad\xff", 0},
        ClipboardCase{"PasteOfOnlyLineBreaksDoesNothing", "ok", "\n\n", {"V"}, "ok", "\n\n", 0},
        ClipboardCase{"PasteOfNothing", "ok", std::nullopt, {"V"}, "ok", std::nullopt, 0},
        ClipboardCase{"PasteIsCapped", "", std::string(5000, 'z'), {"V"}, std::string(4096, 'z'), std::string(5000, 'z'),
                      1}),
    [](const auto& instance) { return std::string(instance.param.name); });

// Pixels of the tint (0, 122, 255) in the caret's column.
bool showsCaret(UITextField& field) {
  // Scans the field's whole 200 x 40 bounds for opaque pixels within a tolerance of the tint, so
  // anti-aliasing at the caret's edges does not matter.
  return DrawnPixels(field).any(CGRectMake(0, 0, 200, 40), [](const DrawnPixels::Pixel& p) {
    return p.alpha == 255 && p.red < 30 && p.green > 100 && p.green < 140 && p.blue > 230;
  });
}

// Points from the field's left where byte `offset` of its text starts.
CGFloat xOf(const std::string& text, std::size_t offset) {
  // Width of the prefix in the field's default 17-point system font; offset counts UTF-8 bytes and
  // must fall on a character boundary, and callers add the field's x of 10 to reach window
  // coordinates.
  return NSString::sizeWithFont(text.substr(0, offset), UIFont::systemFontOfSize(17)).width;
}

// Taps at y 120 hit the field's vertical middle (100 + 40 / 2); the one-point nudges keep each tap
// on the intended side of a character boundary. The double tap at offset 8 selects "world" as {6,
// 5}, and x 200 is still inside the field (10 to 210) but past the text.
TEST_F(TextFieldEditingTest, ATapPlacesTheCaretADragSelectsADoubleTapSelectsAWord) {
  field->setText("hello world");
  UIDriver driver;
  // The tap that starts editing places the caret too.
  ASSERT_TRUE(driver.tap(CGPointMake(10 + xOf("hello world", 2) + 1, 120)));
  ASSERT_TRUE(field->isEditing());
  EXPECT_EQ(field->selectedRange(), NSMakeRange(2, 0));

  ASSERT_TRUE(driver.tap(CGPointMake(10 + xOf("hello world", 7) - 1, 120)));
  EXPECT_EQ(field->selectedRange(), NSMakeRange(7, 0));

  ASSERT_TRUE(driver.touchDown(CGPointMake(10 + xOf("hello world", 1), 120)));
  ASSERT_TRUE(driver.touchMove(CGPointMake(10 + xOf("hello world", 4), 120)));
  ASSERT_TRUE(driver.touchUp(CGPointMake(10 + xOf("hello world", 4), 120)));
  EXPECT_EQ(field->selectedRange(), NSMakeRange(1, 3));

  ASSERT_TRUE(driver.tap(CGPointMake(10 + xOf("hello world", 8), 120), 2));
  EXPECT_EQ(field->selectedRange(), NSMakeRange(6, 5));
  ASSERT_TRUE(driver.tap(CGPointMake(200, 120)));
  EXPECT_EQ(field->selectedRange(), NSMakeRange(11, 0)) << "past the text's end";
  EXPECT_EQ(notifications, 0);
}

// The tap is aimed using the unscrolled line, so it lands on offset 3 only if focusing does not
// first scroll to the caret at the end; ink starting within 3 points of the left confirms it.
TEST_F(TextFieldEditingTest, TheTapThatStartsEditingALongLineLandsWhereTheLineWasShown) {
  std::string text(60, 'w');
  field->setText(text);
  UIDriver driver;
  ASSERT_TRUE(driver.tap(CGPointMake(10 + xOf(text, 3), 120)));
  EXPECT_EQ(field->selectedRange(), NSMakeRange(3, 0));
  EXPECT_LT(DrawnPixels(*field).inkBounds().origin.x, 3) << "the line stays where it was shown";
}

// Adding the emoji's UTF-8 byte length to 1 gives its end, so middle is halfway across its drawn
// width; 5 is the offset after it in UTF-16 (1 plus four units).
TEST_F(TextFieldEditingTest, ATapBetweenTheHalvesOfAnEmojiLandsOnAWholeCharacter) {
  std::string text = "a" + kThumbsUp + "b";
  field->setText(text);
  UIDriver driver;
  CGFloat middle = (xOf(text, 1) + xOf(text, 1 + kThumbsUp.size())) / 2;
  ASSERT_TRUE(driver.tap(CGPointMake(10 + middle, 120)));
  NSRange range = field->selectedRange();
  EXPECT_TRUE(range.location == 1 || range.location == 5) << range.location;
}

// Timeline: visible when editing starts, hidden after one interval, visible after two, hidden
// again at three and a half; any key restarts the cycle with the caret shown.
TEST_F(TextFieldEditingTest, TheCaretBlinksOnTheClockAndShowsAtOnceAfterAKey) {
  EXPECT_FALSE(showsCaret(*field)) << "not while not editing";
  startEditing("pdf");
  EXPECT_TRUE(showsCaret(*field));
  UIDriver driver;
  driver.advance(UITextField::kCaretBlinkInterval);
  EXPECT_FALSE(showsCaret(*field));
  driver.advance(UITextField::kCaretBlinkInterval);
  EXPECT_TRUE(showsCaret(*field));
  driver.advance(UITextField::kCaretBlinkInterval * 1.5);
  EXPECT_FALSE(showsCaret(*field));
  field->moveLeft();
  EXPECT_TRUE(showsCaret(*field)) << "a key shows it again";
  field->moveToBeginning(true);
  EXPECT_FALSE(showsCaret(*field)) << "a selection shows no caret";
  ASSERT_TRUE(field->resignFirstResponder());
  driver.advance(UITextField::kCaretBlinkInterval * 4);
  EXPECT_FALSE(showsCaret(*field));
}

// Row 20 is the field's vertical middle; two matching columns make the caret two points wide, and
// atEnd[0] + 1 is its centre, compared with where the character starts.
TEST_F(TextFieldEditingTest, TheCaretStandsAtItsCharacterTwoPointsWide) {
  startEditing("pdf");
  auto caretColumns = [&] {
    DrawnPixels drawn(*field);
    std::vector<int> columns;
    for (int x = 0; x < drawn.width(); ++x) {
      auto p = drawn.at(x, 20);
      if (p.alpha == 255 && p.red < 30 && p.blue > 230 && p.green > 100 && p.green < 140) columns.push_back(x);
    }
    return columns;
  };
  auto atEnd = caretColumns();
  ASSERT_EQ(atEnd.size(), 2u);
  EXPECT_NEAR(atEnd[0] + 1, xOf("pdf", 3), 1.5);
  field->moveLeft();
  auto inside = caretColumns();
  ASSERT_EQ(inside.size(), 2u);
  EXPECT_NEAR(inside[0] + 1, xOf("pdf", 2), 1.5);
}

// After two moves the caret sits at 1, so the composition goes there; committing "电影" yields
// "看电影电视" with the caret at 3, after the committed text, as one change.
TEST_F(TextFieldEditingTest, TheCompositionShowsUnderlinedAtTheCaretThenCommitsAsOneChange) {
  startEditing("看电视");
  field->moveLeft();
  field->moveLeft();
  // A row with a solid run longer than any stroke of the glyphs.
  auto underline = [&] {
    DrawnPixels drawn(*field);
    for (int y = 0; y < drawn.height(); ++y) {
      int run = 0;
      for (int x = 0; x < drawn.width(); ++x) {
        run = drawn.at(x, y).alpha == 255 ? run + 1 : 0;
        if (run >= 25) return true;
      }
    }
    return false;
  };
  EXPECT_FALSE(underline());
  field->setMarkedText("dian");
  EXPECT_EQ(field->markedText(), "dian");
  EXPECT_EQ(field->text(), "看电视") << "the composition is not text yet";
  EXPECT_EQ(notifications, 0);
  EXPECT_TRUE(underline());
  field->setMarkedText("dianying");
  EXPECT_EQ(notifications, 0);

  field->insertText("电影");
  EXPECT_EQ(field->text(), "看电影电视");
  EXPECT_EQ(field->markedText(), "");
  EXPECT_EQ(field->selectedRange(), NSMakeRange(3, 0));
  EXPECT_EQ(notifications, 1);
  EXPECT_EQ(editingChanged, 1);
  EXPECT_FALSE(underline());

  field->setMarkedText("x");
  // Empty marked text ends the composition without inserting anything or posting.
  field->setMarkedText("");
  EXPECT_EQ(field->text(), "看电影电视") << "a composition ended without a commit leaves nothing";
  EXPECT_EQ(notifications, 1);
}

// The caret is visible at the end only if the field scrolls a line wider than itself; Home must
// bring the start back into view.
TEST_F(TextFieldEditingTest, ALongLineKeepsTheCaretInSight) {
  std::string text(60, 'w');
  startEditing(text);
  EXPECT_TRUE(showsCaret(*field)) << "at the end";
  field->moveToBeginning();
  EXPECT_TRUE(showsCaret(*field)) << "scrolled back to the start";
  DrawnPixels drawn(*field);
  EXPECT_LT(drawn.inkBounds().origin.x, 3) << "the line starts at the field's left again";
}

// The field while editing, as the window shows it: caret, selection and an
// input method's composition, at scale 2.
TEST_F(TextFieldEditingTest, LooksLikeTheGolden) {
  window->setBackgroundColor(UIColor::whiteColor());
  // Named make, so the call inside goes to the namespace-scope ::make instead of itself.
  auto make = [&](CGFloat y) {
    auto one = ::make<UITextField>(&UITextField::initWithFrame, CGRectMake(10, y, 300, 36));
    one->setBackgroundColor(UIColor::colorWithWhite(0.95, 1));
    window->addSubview(one);
    return one;
  };
  // Each becomeFirstResponder takes focus from the previous field, so each field is rendered right
  // after its own setup while it is still editing. In "hello 电影 world" the caret goes to 13, and
  // three shifted moves select {10, 3}.
  auto caret = make(10), selection = make(56), composition = make(102);
  caret->setText("电影 pdf");
  ASSERT_TRUE(caret->becomeFirstResponder());
  caret->moveLeft();
  auto caretPicture = ViewRenderer::renderToSurface(caret, 2);
  selection->setText("hello 电影 world");
  ASSERT_TRUE(selection->becomeFirstResponder());
  selection->moveLeft();
  selection->moveLeft(true);
  selection->moveLeft(true);
  selection->moveLeft(true);
  auto selectionPicture = ViewRenderer::renderToSurface(selection, 2);
  composition->setText("看电视");
  ASSERT_TRUE(composition->becomeFirstResponder());
  composition->moveLeft();
  composition->moveLeft();
  composition->setMarkedText("dian ying");
  auto compositionPicture = ViewRenderer::renderToSurface(composition, 2);

  // The three side by side in one picture.
  CairoSurfacePtr sheet = adoptCairo(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 600, 216));
  cairo_t* context = cairo_create(sheet.get());
  int y = 0;
  // Each picture is 600 x 72 pixels (300 x 36 at scale 2), so y steps by 72 and the 216-pixel
  // sheet holds all three.
  for (const auto& picture : {caretPicture, selectionPicture, compositionPicture}) {
    cairo_set_source_surface(context, picture.get(), 0, y);
    cairo_paint(context);
    y += 72;
  }
  cairo_destroy(context);
  EXPECT_TRUE(GoldenImage::matches(sheet.get(), "text-field-editing"));
}

}  // namespace
