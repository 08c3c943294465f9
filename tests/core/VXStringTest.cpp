/*
 * Fixes the digest, JSON-text and pan-type name helpers against exact expected values. MD5 rows
 * compare upper-case hex. JSON texts made by the dictionary and array printers must parse back to
 * equal values through VXString::objectValue, which gives a false result for anything that is not
 * a whole object or array.
 */
#include "core/VXString.h"

#include <gtest/gtest.h>

#include "core/VXArray.h"
#include "core/VXDictionary.h"
#include "core/VXPanTypeString.h"

namespace {

struct DigestCase {
  std::string text;
  std::string digest;
};

class MD5Encoding : public ::testing::TestWithParam<DigestCase> {};

// A zero byte ends the input: a, zero, bc hashes as a alone, and a lone zero byte hashes as the
// empty string.
TEST_P(MD5Encoding, GivesUpperCaseHexOfTheBytesBeforeAnyZeroByte) {
  EXPECT_EQ(VXString::md5Encode(GetParam().text), GetParam().digest);
}

INSTANTIATE_TEST_SUITE_P(Vectors, MD5Encoding,
                         ::testing::Values(DigestCase{"", "D41D8CD98F00B204E9800998ECF8427E"},
                                           DigestCase{"abc", "900150983CD24FB0D6963F7D28E17F72"},
                                           DigestCase{"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
                                           DigestCase{std::string("a\0bc", 4), "0CC175B9C0F1B6A831C399E269772661"},
                                           DigestCase{std::string("\0", 1), "D41D8CD98F00B204E9800998ECF8427E"},
                                           DigestCase{"百度", "A3F4A5B080E2A4EF4A708B9C9F5AD003"}));

TEST(JSONText, ObjectsAndArraysRoundTripThroughPrettyText) {
  auto object = nlohmann::json::parse(R"({"responseData":{"results":[{"title":"百度 & \"x\""}]},"n":null})");
  std::string text = VXDictionary::stringValue(object);
  // Pretty printing shows as a newline followed by two-space indentation.
  EXPECT_NE(text.find("\n  "), std::string::npos);
  EXPECT_EQ(VXString::objectValue(text), object);
  auto array = nlohmann::json::parse(R"([1,{"b":2,"a":1}])");
  // Arrays take the same route through VXArray's printer, including a nested object.
  EXPECT_EQ(VXString::objectValue(VXArray::stringValue(array)), array);
}

TEST(JSONText, ObjectValueRefusesScalarsAndBrokenText) {
  // Bare scalars, an unfinished object, empty text and characters after a complete object all give
  // a false result.
  for (const char* text : {"1", "\"s\"", "true", "{", "", "{}x"}) EXPECT_FALSE(VXString::objectValue(text)) << text;
}

TEST(PanTypeNames, NameTheTenTypesInOrder) {
  const char* names[] = {"百度网盘", "360网盘",  "华为网盘", "新浪共享", "115网盘",
                         "迅雷快传", "旋风分享", "金山快盘", "腾讯微云", "搜云论坛"};
  // Types 0 to 9 map to the ten names in order; 10, one past the last, gives the empty string.
  for (std::size_t type = 0; type < 10; ++type) EXPECT_EQ(VXPanTypeString::stringFromPanType(type), names[type]);
  EXPECT_EQ(VXPanTypeString::stringFromPanType(10), "");
}

}  // namespace
