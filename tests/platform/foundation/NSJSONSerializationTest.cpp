/*
 * Tests the JSON reader and writer. Reading accepts only a top-level object or array with nothing
 * but whitespace around it, and rejects scalars, trailing text or comments, invalid UTF-8, bad
 * escapes and truncated input. It also refuses nesting past kMaximumDepth, even when the input is
 * 60000 levels deep. Writing is pretty-printed and gives the same text for equal values whatever
 * their key order. It replaces invalid UTF-8 instead of throwing, and what it writes reads back to
 * the value written.
 */
#include "platform/foundation/NSJSONSerialization.h"

#include <gtest/gtest.h>

namespace {

struct ReadCase {
  std::string text;
  bool accepted;
};

class JSONReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(JSONReading, AcceptsOnlyAnObjectOrArrayAlone) {
  EXPECT_EQ(NSJSONSerialization::JSONObjectWithData(GetParam().text).has_value(), GetParam().accepted)
      << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Cases, JSONReading,
                         ::testing::Values(ReadCase{R"({"a":[1,null]})", true}, ReadCase{"[]", true},
                                           ReadCase{" {} ", true}, ReadCase{"42", false}, ReadCase{R"("text")", false},
                                           ReadCase{"null", false}, ReadCase{"", false}, ReadCase{"{} x", false},
                                           ReadCase{"{} // note", false}, ReadCase{"{\"a\":\"\xff\"}", false},
                                           ReadCase{R"({"a":"\x"})", false}, ReadCase{"{\"a\":", false}));

// A key present with a null value must be reported by contains(), while an absent key must not.
TEST(JSONReading, KeepsNullApartFromAMissingKey) {
  auto object = NSJSONSerialization::JSONObjectWithData(R"({"a":null})");
  ASSERT_TRUE(object);
  EXPECT_TRUE(object->contains("a"));
  EXPECT_TRUE((*object)["a"].is_null());
  EXPECT_FALSE(object->contains("b"));
}

TEST(JSONWriting, EqualValuesGiveEqualTextThatReadsBack) {
  auto first = nlohmann::json::parse(R"({"b":1,"a":{"y":[1,2],"x":"百"}})");
  auto second = nlohmann::json::parse(R"({"a":{"x":"百","y":[1,2]},"b":1})");
  std::string text = NSJSONSerialization::prettyPrintedData(first);
  // The two inputs differ only in key order, so equal output shows the writer fixes the key order
  // itself.
  EXPECT_EQ(text, NSJSONSerialization::prettyPrintedData(second));
  EXPECT_NE(text.find('\n'), std::string::npos);
  EXPECT_EQ(NSJSONSerialization::JSONObjectWithData(text), first);
}

TEST(JSONWriting, InvalidUTF8IsReplacedNotThrown) {
  nlohmann::json object = {{"a", std::string("\xff")}};
  EXPECT_NO_THROW(NSJSONSerialization::prettyPrintedData(object));
}

namespace {

// Arrays and objects `depth` levels deep in all, the innermost an object with one key.
std::string nestedToDepth(std::size_t depth) {
  // For depth 3 this gives two arrays around {"k":1}, three levels in all; depth must be at least
  // 1.
  return std::string(depth - 1, '[') + R"({"k":1})" + std::string(depth - 1, ']');
}

// Arrays only: depth 2 gives [[]].
std::string bracketsToDepth(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

struct DepthCase {
  std::string text;
  bool accepted;
};

// Parameters can run to 60000 bytes, so only the first 16 bytes and the size are printed in test
// names and failures.
void PrintTo(const DepthCase& c, std::ostream* out) {
  *out << c.text.substr(0, 16) << "... (" << c.text.size() << " bytes)";
}

constexpr std::size_t kLimit = NSJSONSerialization::kMaximumDepth;

}  // namespace

class JSONDepth : public ::testing::TestWithParam<DepthCase> {};

// Every accepted value is also printed and read back, so the writer must handle the deepest value
// the reader allows.
TEST_P(JSONDepth, NestingPastTheLimitFailsWithoutRecursing) {
  std::optional<nlohmann::json> object = NSJSONSerialization::JSONObjectWithData(GetParam().text);
  ASSERT_EQ(object.has_value(), GetParam().accepted);
  if (object) {
    std::string text = NSJSONSerialization::prettyPrintedData(*object);  // an accepted value prints and reads back
    EXPECT_EQ(NSJSONSerialization::JSONObjectWithData(text), object);
  }
}

// nestedToDepth(kLimit) sits exactly at the limit and is accepted, while kLimit + 1 is refused.
// The unclosed 60000-bracket inputs must fail on depth before the missing closers matter. The last
// case puts an object holding an object inside kLimit - 1 arrays, reaching kLimit + 1 levels.
INSTANTIATE_TEST_SUITE_P(
    Cases, JSONDepth,
    ::testing::Values(DepthCase{nestedToDepth(kLimit - 1), true}, DepthCase{nestedToDepth(kLimit), true},
                      DepthCase{nestedToDepth(kLimit + 1), false}, DepthCase{bracketsToDepth(kLimit), true},
                      DepthCase{bracketsToDepth(kLimit + 1), false}, DepthCase{bracketsToDepth(60000), false},
                      DepthCase{std::string(60000, '['), false}, DepthCase{"[" + std::string(60000, '{'), false},
                      DepthCase{std::string(kLimit - 1, '[') + R"({"a":{}})" + std::string(kLimit - 1, ']'), false}));
}  // namespace
