/*
 * Tests VXLabel's quick setters on UILabel and RichTextLabel. Each setter clears the background
 * and sets a plain or bold system font, a hex text colour and an alignment code; some also take
 * text or a line-break mode. The parameterised suite runs each setter variant against a three-line
 * label that already holds text. The other tests cover how alignment codes map, what is already
 * applied when the colour is absent, range highlighting in attributed text, and copy.
 */
#include "toolkit/quick-setup/VXLabel.h"

#include <functional>

#include "platform/foundation/NSException.h"
#include "platform/uikit/text/NSMutableAttributedString.h"
#include "platform/uikit/text/UIFont.h"
#include "tests/support/PlatformTest.h"
#include "toolkit/quick-setup/VXColor.h"

namespace {

using Setup = std::function<void(const std::shared_ptr<UILabel>&)>;

// One setter call, plus the label state it should leave behind: bold or plain font, line-break
// mode, line count and text.
struct LabelCase {
  const char* name;
  Setup setUp;
  bool bold;
  NSLineBreakMode mode;
  std::size_t lines;  // for a label that had 3 lines
  std::optional<std::string> text;
};

// The red background and three lines let each test see that the setters clear the background, and
// whether they change the line count.
std::shared_ptr<UILabel> makeLabel() {
  auto label = make<UILabel>(&UILabel::initWithFrame, CGRectMake(0, 0, 100, 20));
  label->setBackgroundColor(UIColor::redColor());
  label->setNumberOfLines(3);
  return label;
}

std::shared_ptr<NSAttributedString> attributed(const std::shared_ptr<UILabel>& label) {
  return label->attributedText();
}

// Returns the colour stored under key at index, or null when that attribute is absent there.
std::shared_ptr<UIColor> colourAt(const std::shared_ptr<NSAttributedString>& text, const std::string& key,
                                  std::size_t index) {
  auto attributes = text->attributesAtIndex(index, nullptr);
  auto found = attributes.find(key);
  return found == attributes.end() ? nullptr : std::get<std::shared_ptr<UIColor>>(found->second);
}

class LabelSetups : public PlatformTest, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(LabelSetups, SetBackgroundFontColourAlignmentModeAndLines) {
  const LabelCase& c = GetParam();
  auto label = makeLabel();
  // Old text lets cases without a text argument show that the existing text is kept.
  label->setText("旧");
  c.setUp(label);
  EXPECT_TRUE(UIColorEqual(label->backgroundColor(), UIColor::clearColor()));
  EXPECT_TRUE(UIFontEqual(label->font(), c.bold ? UIFont::boldSystemFontOfSize(13) : UIFont::systemFontOfSize(13)));
  EXPECT_TRUE(UIColorEqual(label->textColor(), VXColor::colorWithHex("595856")));
  EXPECT_EQ(label->textAlignment(), NSTextAlignment::Center);
  EXPECT_EQ(label->lineBreakMode(), c.mode);
  EXPECT_EQ(label->numberOfLines(), c.lines);
  EXPECT_EQ(label->text(), c.text);
}

// Instances are named by the case's name field, for example Members/LabelSetups.PlainWrapping.
// Plain wrapping sets the line count to 0, while plain clipping and every bold variant keep the 3
// lines.
INSTANTIATE_TEST_SUITE_P(
    Members, LabelSetups,
    ::testing::Values(
        LabelCase{"Plain", [](auto& l) { VXLabel::quicklySetFontPoint(l, 13, "595856", 1); }, false,
                  NSLineBreakMode::ByTruncatingTail, 3, "旧"},
        LabelCase{"PlainText", [](auto& l) { VXLabel::quicklySetFontPoint(l, 13, "595856", 1, "新"); }, false,
                  NSLineBreakMode::ByTruncatingTail, 3, "新"},
        LabelCase{"PlainWrapping",
                  [](auto& l) { VXLabel::quicklySetFontPoint(l, 13, "595856", 1, NSLineBreakMode::ByWordWrapping); },
                  false, NSLineBreakMode::ByWordWrapping, 0, "旧"},
        LabelCase{"PlainClipping",
                  [](auto& l) { VXLabel::quicklySetFontPoint(l, 13, "595856", 1, NSLineBreakMode::ByClipping); }, false,
                  NSLineBreakMode::ByClipping, 3, "旧"},
        LabelCase{"Bold", [](auto& l) { VXLabel::quicklySetBoldFontPoint(l, 13, "595856", 1); }, true,
                  NSLineBreakMode::ByTruncatingTail, 3, "旧"},
        LabelCase{"BoldText", [](auto& l) { VXLabel::quicklySetBoldFontPoint(l, 13, "595856", 1, "新"); }, true,
                  NSLineBreakMode::ByTruncatingTail, 3, "新"},
        // The bold member keeps the number of lines even when it wraps.
        LabelCase{
            "BoldWrapping",
            [](auto& l) { VXLabel::quicklySetBoldFontPoint(l, 13, "595856", 1, NSLineBreakMode::ByWordWrapping); },
            true, NSLineBreakMode::ByWordWrapping, 3, "旧"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

class VXLabelTest : public PlatformTest {};

TEST_F(VXLabelTest, AlignmentCodesGoThroughUnchanged) {
  auto label = makeLabel();
  // Each code from 0 to 4 is cast straight to NSTextAlignment, so the expected value is whichever
  // enumerator has that number.
  for (int code : {0, 1, 2, 3, 4}) {
    VXLabel::quicklySetFontPoint(label, 12, "313746", code);
    EXPECT_EQ(label->textAlignment(), static_cast<NSTextAlignment>(code));
  }
}

// A fresh label has one line, and the bold wrapping setter leaves that count as it is.
TEST_F(VXLabelTest, ABoldWrappingMemberOnANewLabelKeepsOneLine) {
  auto label = make<UILabel>(&UILabel::initWithFrame, CGRectZero);
  VXLabel::quicklySetBoldFontPoint(label, 12, "313746", 0, NSLineBreakMode::ByWordWrapping);
  EXPECT_EQ(label->numberOfLines(), 1u);
}

// Background and font are applied before the colour. The exception then stops the call before the
// text "x" is set, so the label's text stays absent.
TEST_F(VXLabelTest, NoColourRaisesAfterTheBackgroundAndFontAreSet) {
  auto label = makeLabel();
  EXPECT_THROW(VXLabel::quicklySetFontPoint(label, 15, std::nullopt, 1, "x"), NSException);
  EXPECT_TRUE(UIColorEqual(label->backgroundColor(), UIColor::clearColor()));
  EXPECT_TRUE(UIFontEqual(label->font(), UIFont::systemFontOfSize(15)));
  EXPECT_EQ(label->text(), std::nullopt);
}

// The attributed text starts with a red foreground on characters 0..1 and a red background on
// 5..9.
TEST_F(VXLabelTest, HighlightClearsEarlierColoursAndMarksTheRangeWhiteOnBlue) {
  auto label = makeLabel();
  auto text =
      make<NSMutableAttributedString, const std::string&>(&NSMutableAttributedString::initWithString, "百度网盘 share");
  text->addAttribute(NSForegroundColorAttributeName, UIColor::redColor(), NSMakeRange(0, 2));
  text->addAttribute(NSBackgroundColorAttributeName, UIColor::redColor(), NSMakeRange(5, 5));
  label->setAttributedText(text);

  // Highlighting range (2, 2) removes the earlier colours across the whole string. It then gives
  // the range a blue background and a white foreground, and leaves the characters unchanged.
  VXLabel::quicklyHighlightedTextWithRange(label, NSMakeRange(2, 2));
  auto marked = attributed(label);
  // Passes when index 0 has no foreground colour, or has one that is not red.
  EXPECT_FALSE(colourAt(marked, NSForegroundColorAttributeName, 0) &&
               UIColorEqual(colourAt(marked, NSForegroundColorAttributeName, 0), UIColor::redColor()));
  EXPECT_FALSE(colourAt(marked, NSBackgroundColorAttributeName, 6));
  EXPECT_TRUE(UIColorEqual(colourAt(marked, NSBackgroundColorAttributeName, 2), UIColor::blueColor()));
  EXPECT_TRUE(UIColorEqual(colourAt(marked, NSForegroundColorAttributeName, 3), UIColor::whiteColor()));
  EXPECT_EQ(marked->string(), "百度网盘 share");

  // An empty range still clears the earlier marks, so the blue from the first call on index 2 is
  // gone.
  VXLabel::quicklyHighlightedTextWithRange(label, NSMakeRange(0, 0));
  EXPECT_FALSE(colourAt(attributed(label), NSBackgroundColorAttributeName, 2));
}

// The copy is a new UILabel with the same frame, text, text colour, background, alignment and
// font. Its line count and line-break mode come back as 1 and truncating tail, although the source
// wraps.
TEST_F(VXLabelTest, CopyTakesFrameTextColoursAlignmentAndFontOnly) {
  auto label = makeLabel();
  VXLabel::quicklySetBoldFontPoint(label, 16, "6abfde", 2, NSLineBreakMode::ByWordWrapping);
  label->setText("标题");
  label->setBackgroundColor(UIColor::whiteColor());
  auto made = VXLabel::copy(label);
  EXPECT_EQ(made->className(), "UILabel");
  EXPECT_EQ(made->frame(), label->frame());
  EXPECT_EQ(made->text(), "标题");
  EXPECT_TRUE(UIColorEqual(made->textColor(), label->textColor()));
  EXPECT_TRUE(UIColorEqual(made->backgroundColor(), UIColor::whiteColor()));
  EXPECT_EQ(made->textAlignment(), NSTextAlignment::Right);
  EXPECT_TRUE(UIFontEqual(made->font(), label->font()));
  EXPECT_EQ(made->numberOfLines(), 1u);
  EXPECT_EQ(made->lineBreakMode(), NSLineBreakMode::ByTruncatingTail);
}

// An alignment code and the RichTextLabelAlignment it should become.
struct RichAlignmentCase {
  int code;
  RichTextLabelAlignment alignment;
};

class RichTextLabelAlignmentCodes : public PlatformTest, public ::testing::WithParamInterface<RichAlignmentCase> {};

// RichTextLabel codes are mapped rather than cast: 0 to 2 give Left, Center and Right, 3 gives
// Justified, and so does -1.
TEST_P(RichTextLabelAlignmentCodes, MapOntoTheLabelsOwnNumbering) {
  auto label = make<RichTextLabel>(&RichTextLabel::initWithFrame, CGRectMake(0, 0, 100, 20));
  VXLabel::quicklySetBoldFontPoint(label, 12, "313746", GetParam().code);
  EXPECT_EQ(label->textAlignment(), GetParam().alignment);
}

INSTANTIATE_TEST_SUITE_P(Codes, RichTextLabelAlignmentCodes,
                         ::testing::Values(RichAlignmentCase{0, RichTextLabelAlignment::Left},
                                           RichAlignmentCase{1, RichTextLabelAlignment::Center},
                                           RichAlignmentCase{2, RichTextLabelAlignment::Right},
                                           RichAlignmentCase{3, RichTextLabelAlignment::Justified},
                                           RichAlignmentCase{-1, RichTextLabelAlignment::Justified}));

// The same setters accept a RichTextLabel. Text goes in as given, markup included. A later call
// without text keeps the "x" set before it.
TEST_F(VXLabelTest, RichTextMembersSetFontColourAndText) {
  auto label = make<RichTextLabel>(&RichTextLabel::initWithFrame, CGRectMake(0, 0, 100, 20));
  label->setBackgroundColor(UIColor::redColor());
  VXLabel::quicklySetFontPoint(label, 14, "abc0c6", 1, "<b>百度</b>");
  EXPECT_TRUE(UIColorEqual(label->backgroundColor(), UIColor::clearColor()));
  EXPECT_TRUE(UIFontEqual(label->font(), UIFont::systemFontOfSize(14)));
  EXPECT_TRUE(UIColorEqual(label->textColor(), VXColor::colorWithHex("abc0c6")));
  EXPECT_EQ(label->text(), "<b>百度</b>");
  VXLabel::quicklySetBoldFontPoint(label, 15, "313746", 0, "x");
  EXPECT_TRUE(UIFontEqual(label->font(), UIFont::boldSystemFontOfSize(15)));
  VXLabel::quicklySetFontPoint(label, 16, "313746", 0);
  EXPECT_TRUE(UIFontEqual(label->font(), UIFont::systemFontOfSize(16)));
  EXPECT_EQ(label->text(), "x");
}

}  // namespace
