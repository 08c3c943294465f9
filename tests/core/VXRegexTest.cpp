/*
 * Tests VXRegex::pregmatchAllWithString. It returns nullopt for a pattern that does not compile,
 * and otherwise a list of every match in order. Each match carries the whole matched text, the
 * text of group 0 and each capture group (nullopt for a group that took no part), and match ranges
 * counted in UTF-16 units using ICU pattern syntax.
 */
#include "core/VXRegex.h"

#include <gtest/gtest.h>

namespace {

TEST(VXRegexTest, EveryMatchWithTheTextsOfItsGroups) {
  auto matches = VXRegex::pregmatchAllWithString("a1b22", "([a-z])([0-9]+)");
  ASSERT_TRUE(matches);
  ASSERT_EQ(matches->size(), 2u);
  const auto& first = (*matches)[0];
  const auto& second = (*matches)[1];
  EXPECT_EQ(first.resultString, "a1");
  // Index 0 holds the whole match and the groups follow in pattern order. Ranges are (location,
  // length), so "a1" is (0, 2) and its digit group is (1, 1).
  EXPECT_EQ(first.allResultsString, (std::vector<std::optional<std::string>>{"a1", "a", "1"}));
  EXPECT_EQ(first.match.range(), NSMakeRange(0, 2));
  EXPECT_EQ(first.match.numberOfRanges(), 3u);
  EXPECT_EQ(first.match.rangeAtIndex(2), NSMakeRange(1, 1));
  EXPECT_EQ(second.resultString, "b22");
  EXPECT_EQ(second.allResultsString, (std::vector<std::optional<std::string>>{"b22", "b", "22"}));
  EXPECT_EQ(second.match.rangeAtIndex(2), NSMakeRange(3, 2));
}

TEST(VXRegexTest, ABadPatternGivesNothingAndNoMatchAnEmptyList) {
  // An unbalanced group or an unfinished class gives nullopt. This is distinct from a valid
  // pattern with no match, which gives an empty list, even on empty text.
  EXPECT_EQ(VXRegex::pregmatchAllWithString("a1b22", "("), std::nullopt);
  EXPECT_EQ(VXRegex::pregmatchAllWithString("a1b22", "[a-"), std::nullopt);
  auto none = VXRegex::pregmatchAllWithString("a1b22", "x+");
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
  auto inEmptyText = VXRegex::pregmatchAllWithString("", "a");
  ASSERT_TRUE(inEmptyText);
  EXPECT_TRUE(inEmptyText->empty());
}

TEST(VXRegexTest, AGroupThatTookNoPartHasNoRangeAndNoText) {
  auto matches = VXRegex::pregmatchAllWithString("b", "(a)|(b)");
  ASSERT_TRUE(matches);
  ASSERT_EQ(matches->size(), 1u);
  // In "(a)|(b)" matched against "b", group 1 took no part, so its range is {NSNotFound, 0} and
  // its text is nullopt.
  EXPECT_EQ((*matches)[0].match.rangeAtIndex(1), NSMakeRange(NSNotFound, 0));
  EXPECT_EQ((*matches)[0].match.rangeAtIndex(2), NSMakeRange(0, 1));
  EXPECT_EQ((*matches)[0].allResultsString, (std::vector<std::optional<std::string>>{"b", std::nullopt, "b"}));
}

TEST(VXRegexTest, RangesCountUTF16UnitsAndTheSyntaxIsICUs) {
  // "中" counts 1 unit, "😀" counts 2 as a surrogate pair, and "x" and the space count 1 each, so
  // "网" starts at 5 and the three-unit match is (5, 3). \p{Han} is ICU property syntax.
  auto matches = VXRegex::pregmatchAllWithString("中😀x 网盘y", "(\\p{Han}+)([a-z])");
  ASSERT_TRUE(matches);
  ASSERT_EQ(matches->size(), 1u);
  EXPECT_EQ((*matches)[0].resultString, "网盘y");
  EXPECT_EQ((*matches)[0].match.range(), NSMakeRange(5, 3));
  auto after = VXRegex::pregmatchAllWithString("😀x", "x");
  ASSERT_TRUE(after);
  EXPECT_EQ((*after)[0].match.range(), NSMakeRange(2, 1));
}

TEST(VXRegexTest, EmptyMatchesAdvanceThroughTheText) {
  // "x*" matches empty at offsets 0, 1 and 2, so the scan steps past each empty match. The last
  // match sits at the end of the text with empty text.
  auto matches = VXRegex::pregmatchAllWithString("ab", "x*");
  ASSERT_TRUE(matches);
  ASSERT_EQ(matches->size(), 3u);
  EXPECT_EQ((*matches)[2].match.range(), NSMakeRange(2, 0));
  EXPECT_EQ((*matches)[2].resultString, "");
}

}  // namespace
