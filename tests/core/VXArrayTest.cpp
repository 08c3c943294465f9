/*
 * Checks VXArray's grouping, searching and bounds-checked indexing and VXDictionary's key lookup.
 * Each Splitting case builds `count` one-letter elements and compares them with the groups
 * splitterWithFormatString makes from a comma-separated list of sizes. The lookup tests pin edge
 * cases: out-of-range indexes, JSON of the wrong kind, null values and missing blocks all give an
 * empty result.
 */
#include "core/VXArray.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/VXDictionary.h"
#include "core/VXSearchResult.h"

namespace {

using Groups = std::vector<std::vector<std::string>>;

struct SplitCase {
  const char* name;
  std::string sizes;
  std::size_t count;  // elements "a", "b", ...
  Groups groups;
};

class Splitting : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Splitting, GroupsTheElementsBySize) {
  std::vector<std::string> elements;
  // 'a' + i names element i, so count 3 gives "a", "b", "c".
  for (std::size_t i = 0; i < GetParam().count; ++i) elements.push_back(std::string(1, static_cast<char>('a' + i)));
  EXPECT_EQ(VXArray::splitterWithFormatString(elements, GetParam().sizes), GetParam().groups);
}

// Each size is the length of the next group, and the last size repeats once the list runs out:
// "2,3" over eight elements gives ab, cde, then 3 again for fgh. Sizes parse like an integer
// value, so " 2x, +1" reads 2 and 1, and "x" reads 0. After a leading 0 group, each element gets a
// group of its own. A negative size takes all the rest. Extra sizes or no elements produce no
// empty trailing group.
INSTANTIATE_TEST_SUITE_P(
    Cases, Splitting,
    ::testing::Values(SplitCase{"TwoThenThreeRepeating", "2,3", 8, {{"a", "b"}, {"c", "d", "e"}, {"f", "g", "h"}}},
                      SplitCase{"OneSizeRepeats", "3", 7, {{"a", "b", "c"}, {"d", "e", "f"}, {"g"}}},
                      SplitCase{"SizeZeroLeavesTheFirstGroupEmpty", "0", 2, {{}, {"a"}, {"b"}}},
                      SplitCase{"ANegativeSizeNeverFills", "-1", 4, {{"a", "b", "c", "d"}}},
                      SplitCase{"ALaterNegativeSizeTakesTheRest", "1,-2", 4, {{"a"}, {"b", "c", "d"}}},
                      SplitCase{"SizesReadLikeIntegerValue", " 2x, +1", 4, {{"a", "b"}, {"c"}, {"d"}}},
                      SplitCase{"NoNumberIsZero", "x", 1, {{}, {"a"}}}, SplitCase{"NoElementsNoGroups", "2", 0, {}},
                      SplitCase{"MoreSizesThanNeeded", "1,1,1,1", 2, {{"a"}, {"b"}}}),
    [](const ::testing::TestParamInfo<SplitCase>& split) { return std::string(split.param.name); });

TEST(VXArrayTest, GetObjectWithBlockGivesTheFirstAcceptedElement) {
  std::vector<int> numbers = {1, 4, 6, 8};
  // The first element the block accepts wins, so the result is 4 and not 6 or 8.
  EXPECT_EQ(VXArray::getObjectWithBlock(numbers, [](const int& n) { return n % 2 == 0; }), 4);
  EXPECT_EQ(VXArray::getObjectWithBlock(numbers, [](const int& n) { return n > 10; }), std::nullopt);
  // A null block gives nothing instead of being called.
  EXPECT_EQ(VXArray::getObjectWithBlock(numbers, nullptr), std::nullopt);
  EXPECT_EQ(VXArray::getObjectWithBlock(std::vector<int>{}, [](const int&) { return true; }), std::nullopt);
}

TEST(VXArrayTest, SafeObjectAtIndexGivesNothingFromTheCountOn) {
  nlohmann::json array = {"a", nullptr, 3};
  ASSERT_TRUE(VXArray::safeObjectAtIndex(array, 0));
  EXPECT_EQ(*VXArray::safeObjectAtIndex(array, 2), 3);
  // A JSON null inside the array still counts as present, unlike in VXDictionary below.
  EXPECT_TRUE(VXArray::safeObjectAtIndex(array, 1)->is_null());
  EXPECT_FALSE(VXArray::safeObjectAtIndex(array, 3));
  // The largest possible index must give nothing rather than wrap around.
  EXPECT_FALSE(VXArray::safeObjectAtIndex(array, std::numeric_limits<std::size_t>::max()));
  // Only JSON arrays are indexed; an object keyed "0" and a string both give nothing.
  EXPECT_FALSE(VXArray::safeObjectAtIndex(nlohmann::json{{"0", "a"}}, 0));
  EXPECT_FALSE(VXArray::safeObjectAtIndex(nlohmann::json("text"), 0));

  std::vector<std::shared_ptr<VXSearchResult>> results = {alloc<VXSearchResult>()};
  EXPECT_EQ(VXArray::safeObjectAtIndex(results, 0), results[0]);
  // The vector overload returns nullptr past the end, not an empty optional.
  EXPECT_EQ(VXArray::safeObjectAtIndex(results, 1), nullptr);
  EXPECT_EQ(VXArray::safeObjectAtIndex(results, std::numeric_limits<std::size_t>::max()), nullptr);
}

TEST(VXDictionaryTest, SafeObjectForKeyTreatsNullAsMissing) {
  nlohmann::json dictionary = {{"a", 1}, {"null", nullptr}, {"text", "t"}, {"zero", 0}};
  EXPECT_EQ(*VXDictionary::safeObjectForKey(dictionary, "a"), 1);
  // A zero value is present; only JSON null counts as missing.
  EXPECT_EQ(*VXDictionary::safeObjectForKey(dictionary, "zero"), 0);
  EXPECT_FALSE(VXDictionary::safeObjectForKey(dictionary, "null"));
  EXPECT_FALSE(VXDictionary::safeObjectForKey(dictionary, "missing"));
  EXPECT_FALSE(VXDictionary::safeObjectForKey(nlohmann::json::array({"a"}), "a"));
  EXPECT_FALSE(VXDictionary::safeObjectForKey(nlohmann::json(nullptr), "a"));
  EXPECT_EQ(VXDictionary::safeStringForKey(dictionary, "text"), "t");
  // safeStringForKey gives a value only for JSON strings, so the number under "a" gives nothing.
  EXPECT_EQ(VXDictionary::safeStringForKey(dictionary, "a"), std::nullopt);
  EXPECT_EQ(VXDictionary::safeStringForKey(dictionary, "null"), std::nullopt);

  // The std::map overload looks keys up with the map's own key type, here size_t.
  std::map<std::size_t, std::vector<int>> lists = {{3, {1, 2}}};
  ASSERT_TRUE(VXDictionary::safeObjectForKey(lists, 3));
  EXPECT_EQ(VXDictionary::safeObjectForKey(lists, 3)->size(), 2u);
  EXPECT_FALSE(VXDictionary::safeObjectForKey(lists, 0));
}

}  // namespace
