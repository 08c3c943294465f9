/*
 * Tests an attributed string's text storage and attribute runs: lengths counted in UTF-16 units,
 * runs split and merged by add, remove and set, effective ranges from attributesAtIndex and
 * attribute, substrings that cut surrogate pairs, range and argument exceptions, equality, and
 * copies of strings and paragraph styles. makeString builds each mutable string through make with
 * initWithString. foregroundRuns turns a string into a list of ColorRun values by walking its
 * effective ranges, and colorName reduces each colour to a name, so a whole run layout can be
 * checked with one EXPECT_EQ against a table. The table-driven tests run their cases in order
 * under SCOPED_TRACE, and some cases depend on the state the earlier ones left.
 */
#include "platform/uikit/text/NSAttributedString.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/foundation/NSException.h"
#include "platform/foundation/NSString.h"
#include "platform/uikit/text/NSMutableAttributedString.h"
#include "platform/uikit/text/NSMutableParagraphStyle.h"
#include "tests/support/PlatformTest.h"

namespace {

// With the default empty map the text carries no attributes, and foregroundRuns then reports it as
// one run with colour "".
std::shared_ptr<NSMutableAttributedString> makeString(const std::string& text, const NSAttributes& attributes = {}) {
  return make<NSMutableAttributedString, const std::string&, const NSAttributes&>(
      &NSMutableAttributedString::initWithString, text, attributes);
}

// A run as the tests write it: where, how long, and the name of its foreground colour ("" for none).
struct ColorRun {
  // Both are in UTF-16 units, the same units the string's ranges use.
  std::size_t location, length;
  std::string color;
  // The defaulted comparison lets EXPECT_EQ compare whole vectors of runs, and the operator<<
  // below lets gtest print them when they differ.
  bool operator==(const ColorRun&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ColorRun& run) {
  return out << "{" << run.location << ", " << run.length << ", \"" << run.color << "\"}";
}

// Matches by UIColorEqual, not by pointer, so a colour built with colorWithRed(1, 0, 0, 1) also
// names itself "red". The merge step in AddingAndRemovingSplitsAndMergesRuns relies on this.
std::string colorName(const std::shared_ptr<UIColor>& color) {
  if (!color) return "";
  if (UIColorEqual(color, UIColor::redColor())) return "red";
  if (UIColorEqual(color, UIColor::blueColor())) return "blue";
  return "other";
}

// Walks the string by effective ranges, as a caller of attributesAtIndex would.
std::vector<ColorRun> foregroundRuns(const NSAttributedString& string) {
  // Example: ten characters with red over {2, 3} give the queries 0 → {0, 2}, 2 → {2, 3} and 5 →
  // {5, 5}, and the walk stops at 10.
  std::vector<ColorRun> runs;
  for (std::size_t index = 0; index < string.length();) {
    NSRange range;
    NSAttributes attributes = string.attributesAtIndex(index, &range);
    // Each effective range must contain the index it was asked for; the next query starts at the
    // end of that range.
    EXPECT_TRUE(NSLocationInRange(index, range));
    runs.push_back({range.location, range.length,
                    colorName(NSAttributeValueAs<UIColor>(attributes, NSForegroundColorAttributeName))});
    index = NSMaxRange(range);
  }
  return runs;
}

// Adds nothing to PlatformTest; it exists so the tests share one fixture name.
class NSAttributedStringTest : public PlatformTest {};

// Example: "a😀中b" holds 1 + 2 + 1 + 1 = 5 UTF-16 units, because the emoji lies outside the basic
// plane and takes a surrogate pair.
TEST_F(NSAttributedStringTest, LengthCountsUTF16UnitsAndIllFormedBytesAsReplacements) {
  struct Case {
    std::string text;
    std::size_t length;
    std::string stored;
  } cases[] = {
      {"", 0, ""},
      {"abc", 3, "abc"},
      {"中文", 2, "中文"},
      {"😀", 2, "😀"},
      {"a😀中b", 5, "a😀中b"},
      {"a\xFF"
       "b",
       3,
       "a\uFFFD"
       "b"},
      {"\xE4\xB8", 1, "\uFFFD"},  // a cut-off CJK character
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto string = makeString(c.text);
    EXPECT_EQ(string->length(), c.length);
    // Cross-checks with the plain NSString count, so attributed and unattributed text measure the
    // same.
    EXPECT_EQ(string->length(), NSString::length(c.text));
    // string() returns the stored text, in which each ill-formed byte sequence has become one
    // replacement character, and each such replacement counts as one unit.
    EXPECT_EQ(string->string(), c.stored);
  }
}

TEST_F(NSAttributedStringTest, InitialAttributesCoverTheWholeText) {
  auto font = UIFont::systemFontOfSize(14);
  auto string = makeString("hello", {{NSFontAttributeName, font}});
  NSRange range;
  NSAttributes attributes = string->attributesAtIndex(3, &range);
  // Attributes given at initialisation form one run over the whole text, whichever index is
  // queried.
  EXPECT_EQ(range, NSMakeRange(0, 5));
  EXPECT_TRUE(UIFontEqual(NSAttributeValueAs<UIFont>(attributes, NSFontAttributeName), font));
  EXPECT_EQ(NSAttributeValueAs<UIColor>(attributes, NSFontAttributeName), nullptr);  // wrong type reads as none
}

// The steps act on one shared string in order, so each expected table describes the state after
// all the earlier steps.
TEST_F(NSAttributedStringTest, AddingAndRemovingSplitsAndMergesRuns) {
  auto red = UIColor::redColor();
  auto blue = UIColor::blueColor();
  auto string = makeString("0123456789");
  struct Step {
    const char* what;
    std::function<void()> apply;
    std::vector<ColorRun> runs;
  } steps[] = {
      {"red in the middle",
       [&] {
         string->addAttribute(NSForegroundColorAttributeName, red, {2, 3});
       },
       {{0, 2, ""}, {2, 3, "red"}, {5, 5, ""}}},
      {"equal red next to it merges",
       [&] {
         // The new value is equal to red but is a different object. It still joins {2, 3} into one
         // run {2, 5}, because runs merge when their values compare equal.
         string->addAttribute(NSForegroundColorAttributeName, UIColor::colorWithRed(1, 0, 0, 1), {5, 2});
       },
       {{0, 2, ""}, {2, 5, "red"}, {7, 3, ""}}},
      {"blue across a boundary",
       [&] {
         // Blue over {6, 2} cuts the red run down to {2, 4} and leaves only {8, 2} without colour.
         string->addAttribute(NSForegroundColorAttributeName, blue, {6, 2});
       },
       {{0, 2, ""}, {2, 4, "red"}, {6, 2, "blue"}, {8, 2, ""}}},
      {"empty range changes nothing",
       [&] {
         string->addAttribute(NSForegroundColorAttributeName, blue, {1, 0});
       },
       {{0, 2, ""}, {2, 4, "red"}, {6, 2, "blue"}, {8, 2, ""}}},
      {"removing inside splits",
       [&] {
         // Removing from the middle of a run leaves two red runs with an uncoloured gap between
         // them.
         string->removeAttribute(NSForegroundColorAttributeName, {3, 1});
       },
       {{0, 2, ""}, {2, 1, "red"}, {3, 1, ""}, {4, 2, "red"}, {6, 2, "blue"}, {8, 2, ""}}},
      {"removing everywhere merges back to one run",
       [&] {
         string->removeAttribute(NSForegroundColorAttributeName, {0, 10});
       },
       {{0, 10, ""}}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.apply();
    EXPECT_EQ(foregroundRuns(*string), step.runs);
  }
}

// setAttributes replaces every key over the range, where addAttribute would only add or change one
// key.
TEST_F(NSAttributedStringTest, SetAttributesReplacesEverythingOverTheRange) {
  auto font = UIFont::systemFontOfSize(12);
  auto string =
      makeString("abcdef", {{NSFontAttributeName, font}, {NSForegroundColorAttributeName, UIColor::redColor()}});
  string->setAttributes({{NSBackgroundColorAttributeName, UIColor::blueColor()}}, {2, 2});
  NSRange range;
  NSAttributes middle = string->attributesAtIndex(2, &range);
  EXPECT_EQ(range, NSMakeRange(2, 2));
  // Only the background survives in the middle; the font and the foreground are gone there.
  EXPECT_EQ(middle.size(), 1u);
  EXPECT_TRUE(UIColorEqual(NSAttributeValueAs<UIColor>(middle, NSBackgroundColorAttributeName), UIColor::blueColor()));
  // Outside the set range both initial attributes remain, and the run ends at the end of the text,
  // 4 + 2 = 6.
  EXPECT_EQ(string->attributesAtIndex(4, &range).size(), 2u);
  EXPECT_EQ(range, NSMakeRange(4, 2));
}

// attribute() reports the effective range of one key alone, so the font spans all ten characters
// even though the foreground colour splits the runs.
TEST_F(NSAttributedStringTest, OneAttributesRangeSpansRunsThatDifferInOthers) {
  auto font = UIFont::systemFontOfSize(12);
  auto string = makeString("abcdefghij", {{NSFontAttributeName, font}});
  string->addAttribute(NSForegroundColorAttributeName, UIColor::redColor(), {2, 3});
  NSRange range;
  auto value = string->attribute(NSFontAttributeName, 7, &range);
  ASSERT_TRUE(value.has_value());
  EXPECT_TRUE(NSAttributeValueEqual(*value, font));
  EXPECT_EQ(range, NSMakeRange(0, 10));
  // A key set nowhere is reported as absent over the whole text.
  EXPECT_FALSE(string->attribute(NSBackgroundColorAttributeName, 3, &range).has_value());
  EXPECT_EQ(range, NSMakeRange(0, 10));
  EXPECT_TRUE(string->attribute(NSForegroundColorAttributeName, 3, &range).has_value());
  EXPECT_EQ(range, NSMakeRange(2, 3));
}

TEST_F(NSAttributedStringTest, RangesCountSurrogatePairsAsTwoUnits) {
  // "a" 0, "😀" 1-2, "中" 3, "b" 4.
  auto string = makeString("a😀中b");
  // {1, 2} covers exactly the emoji's surrogate pair.
  string->addAttribute(NSForegroundColorAttributeName, UIColor::redColor(), {1, 2});
  EXPECT_EQ(foregroundRuns(*string), (std::vector<ColorRun>{{0, 1, ""}, {1, 2, "red"}, {3, 2, ""}}));

  // Runs in the substring restart at 0, so the red pair at {1, 2} becomes {0, 2}.
  auto tail = string->attributedSubstringFromRange({1, 3});
  EXPECT_EQ(tail->string(), "😀中");
  EXPECT_EQ(tail->length(), 3u);
  EXPECT_EQ(foregroundRuns(*tail), (std::vector<ColorRun>{{0, 2, "red"}, {2, 1, ""}}));
}

// Each cut-off half of a surrogate pair becomes one replacement character, so a substring always
// has as many units as its range asked for. For example, {0, 2} takes "a" and the high half of the
// pair and gives "a" followed by one replacement character.
TEST_F(NSAttributedStringTest, SubstringCuttingASurrogatePairKeepsItsLength) {
  auto string = makeString("a😀b");
  struct Case {
    NSRange range;
    std::string text;
  } cases[] = {
      {{0, 2}, "a\uFFFD"},
      {{2, 2},
       "\uFFFD"
       "b"},
      {{2, 0}, ""},
      {{1, 2}, "😀"},
      {{2, 1}, "\uFFFD"},
  };
  // Every case is taken from the same unchanged string, so the cases do not depend on each other.
  for (const auto& c : cases) {
    SCOPED_TRACE(NSStringFromRange(c.range));
    auto substring = string->attributedSubstringFromRange(c.range);
    EXPECT_EQ(substring->string(), c.text);
    EXPECT_EQ(substring->length(), c.range.length);
  }
}

// Any range that reaches past the length, and any index at or past the length, must raise
// NSRangeException.
TEST_F(NSAttributedStringTest, RangesPastTheEndThrowRangeException) {
  auto string = makeString("0123456789");
  auto red = UIColor::redColor();
  // With location 5 this length wraps the sum location + length around to 4, yet the case still
  // expects the exception.
  constexpr std::size_t kHuge = std::numeric_limits<std::size_t>::max();
  struct Case {
    const char* what;
    std::function<void()> call;
  } cases[] = {
      {"add past the end",
       [&] {
         string->addAttribute(NSForegroundColorAttributeName, red, {8, 3});
       }},
      {"add after the end",
       [&] {
         string->addAttribute(NSForegroundColorAttributeName, red, {11, 0});
       }},
      {"add with overflowing length",
       [&] {
         string->addAttribute(NSForegroundColorAttributeName, red, {5, kHuge});
       }},
      {"remove",
       [&] {
         string->removeAttribute(NSForegroundColorAttributeName, {10, 1});
       }},
      {"set",
       [&] {
         string->setAttributes({}, {0, 11});
       }},
      {"substring",
       [&] {
         string->attributedSubstringFromRange({9, 2});
       }},
      {"attributes at the length", [&] { string->attributesAtIndex(10); }},
      {"attribute at the length", [&] { string->attribute(NSFontAttributeName, 10); }},
      {"attributes of empty text", [&] { makeString("")->attributesAtIndex(0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A call that returns normally is reported by ADD_FAILURE. An exception of any other type
    // escapes the catch, and gtest reports it as an error.
    try {
      c.call();
      ADD_FAILURE() << "no exception";
    } catch (const NSException& exception) {
      EXPECT_EQ(exception.name(), NSRangeException);
    }
  }
  // The failed calls left the string unchanged.
  EXPECT_EQ(foregroundRuns(*string), (std::vector<ColorRun>{{0, 10, ""}}));
  // A zero-length range placed exactly at the end is in bounds, unlike {11, 0} above.
  EXPECT_NO_THROW(string->addAttribute(NSForegroundColorAttributeName, red, {10, 0}));
  EXPECT_EQ(string->attributedSubstringFromRange({10, 0})->length(), 0u);
}

// A null attribute value raises NSInvalidArgumentException rather than NSRangeException.
TEST_F(NSAttributedStringTest, AbsentValueIsAnInvalidArgument) {
  auto string = makeString("abc");
  try {
    string->addAttribute(NSForegroundColorAttributeName, std::shared_ptr<UIColor>(), {0, 1});
    ADD_FAILURE() << "no exception";
  } catch (const NSException& exception) {
    EXPECT_EQ(exception.name(), NSInvalidArgumentException);
  }
}

// build gives every string the same 12-point font, so the cases differ only in text, colour or
// range.
TEST_F(NSAttributedStringTest, EqualityComparesTextAndAttributeValues) {
  auto build = [](const std::string& text, std::shared_ptr<UIColor> color, NSRange range) {
    auto string = makeString(text, {{NSFontAttributeName, UIFont::systemFontOfSize(12)}});
    string->addAttribute(NSForegroundColorAttributeName, std::move(color), range);
    return string;
  };
  // The base colour is built with colorWithRed while the first case uses redColor, so equality
  // must compare attribute values and not objects.
  auto base = build("hello", UIColor::colorWithRed(1, 0, 0, 1), {1, 2});
  struct Case {
    const char* what;
    std::shared_ptr<NSAttributedString> other;
    bool equal;
  } cases[] = {
      {"equal values in other objects", build("hello", UIColor::redColor(), {1, 2}), true},
      {"other colour", build("hello", UIColor::blueColor(), {1, 2}), false},
      {"other range", build("hello", UIColor::redColor(), {1, 3}), false},
      {"other text", build("hellO", UIColor::redColor(), {1, 2}), false},
      {"absent", nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(NSAttributedStringEqual(base, c.other), c.equal);
  }
  // Two null strings count as equal, while a null and a non-null string do not.
  EXPECT_TRUE(NSAttributedStringEqual(nullptr, nullptr));
}

// copy() gives an immutable snapshot, and mutableCopy() of that snapshot gives an editable string.
// Changing the editable one must change neither the original nor the snapshot.
TEST_F(NSAttributedStringTest, MutableCopyIsIndependent) {
  auto original = makeString("abc", {{NSForegroundColorAttributeName, UIColor::redColor()}});
  std::shared_ptr<NSAttributedString> frozen = original->copy();
  auto copy = frozen->mutableCopy();
  EXPECT_TRUE(copy->isEqualToAttributedString(*original));
  copy->removeAttribute(NSForegroundColorAttributeName, {0, 3});
  EXPECT_FALSE(copy->isEqualToAttributedString(*original));
  EXPECT_EQ(foregroundRuns(*original), (std::vector<ColorRun>{{0, 3, "red"}}));
  EXPECT_EQ(foregroundRuns(*frozen), (std::vector<ColorRun>{{0, 3, "red"}}));
}

// defaultParagraphStyle is shared, so changes must go to a mutable copy and must never reach the
// default itself.
TEST_F(NSAttributedStringTest, ParagraphStylesCompareByAlignmentAndLineBreak) {
  auto defaults = NSParagraphStyle::defaultParagraphStyle();
  EXPECT_EQ(defaults->alignment(), NSTextAlignment::Natural);
  EXPECT_EQ(defaults->lineBreakMode(), NSLineBreakMode::ByWordWrapping);

  auto style = defaults->mutableCopy();
  // A fresh mutable copy compares equal to the default until one of the compared fields changes.
  EXPECT_TRUE(NSAttributeValueEqual(std::shared_ptr<NSParagraphStyle>(style), defaults));
  style->setAlignment(NSTextAlignment::Center);
  EXPECT_FALSE(NSAttributeValueEqual(std::shared_ptr<NSParagraphStyle>(style), defaults));
  EXPECT_EQ(defaults->alignment(), NSTextAlignment::Natural);  // the shared default is never changed

  // copy() keeps the values the style had at that moment, so the later change of line-break mode
  // does not reach the copy.
  auto frozen = style->copy();
  style->setLineBreakMode(NSLineBreakMode::ByTruncatingTail);
  EXPECT_EQ(frozen->alignment(), NSTextAlignment::Center);
  EXPECT_EQ(frozen->lineBreakMode(), NSLineBreakMode::ByWordWrapping);
}

}  // namespace
