/*
 * Tests NSString helpers. Query-component encoding keeps only letters, digits and -_.~, escapes
 * every other byte including NUL, and reads only the bytes inside a string_view. Percent decoding
 * accepts either hex case and returns nullopt for a stray %, a short or non-hex escape, or decoded
 * bytes it refuses. Length counts UTF-16 units, absent text describes as (null), and path joining
 * leaves exactly one slash between the parts.
 */
#include "platform/foundation/NSString.h"

#include <gtest/gtest.h>

namespace {

struct EscapeCase {
  std::string text;
  std::string escaped;
};

class QueryComponentEscaping : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(QueryComponentEscaping, KeepsOnlyUnreservedCharacters) {
  EXPECT_EQ(NSString::stringByAddingPercentEncodingForQueryComponent(GetParam().text), GetParam().escaped);
}

// The last case is built with an explicit length of 3 so the embedded NUL is part of the input; a
// plain literal would end at it.
INSTANTIATE_TEST_SUITE_P(Cases, QueryComponentEscaping,
                         ::testing::Values(EscapeCase{"a b", "a%20b"}, EscapeCase{"百", "%E7%99%BE"},
                                           EscapeCase{"&", "%26"}, EscapeCase{"#", "%23"}, EscapeCase{"=", "%3D"},
                                           EscapeCase{"+", "%2B"}, EscapeCase{"?", "%3F"}, EscapeCase{"%", "%25"},
                                           EscapeCase{"AZaz09-_.~", "AZaz09-_.~"}, EscapeCase{"", ""},
                                           EscapeCase{std::string("a\0b", 3), "a%00b"}));

TEST(QueryComponentEscapingOfAView, EscapesOnlyTheViewsOwnBytes) {
  const std::string buffer = "a b&c";
  std::string_view text(buffer);
  // substr(1, 0) is empty although bytes follow it in the buffer, so the encoder must stop at the
  // view's size and not at a terminator.
  EXPECT_EQ(NSString::stringByAddingPercentEncodingForQueryComponent(text.substr(1, 0)), "");
  EXPECT_EQ(NSString::stringByAddingPercentEncodingForQueryComponent(text.substr(0, 0)), "");
  // substr(1, 2) is " b": the space becomes %20, and the & after it lies outside the view.
  EXPECT_EQ(NSString::stringByAddingPercentEncodingForQueryComponent(text.substr(1, 2)), "%20b");
}

struct DecodeCase {
  std::string text;
  std::optional<std::string> decoded;
};

class PercentDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(PercentDecoding, DecodesEitherCaseAndRefusesBrokenText) {
  EXPECT_EQ(NSString::stringByReplacingPercentEscapes(GetParam().text), GetParam().decoded);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PercentDecoding,
    ::testing::Values(DecodeCase{"http%3A%2F%2Fpan.baidu.com%2Fs%2F1a", "http://pan.baidu.com/s/1a"},
                      DecodeCase{"%e7%99%be", "百"}, DecodeCase{"plain", "plain"}, DecodeCase{"100%", std::nullopt},
                      DecodeCase{"%4", std::nullopt}, DecodeCase{"%zz", std::nullopt},
                      DecodeCase{"%FF%FE", std::nullopt}, DecodeCase{"", ""}));

TEST(NSStringLength, CountsUTF16Units) {
  EXPECT_EQ(NSString::length(""), 0u);
  EXPECT_EQ(NSString::length("abc"), 3u);
  // Each of these four characters is one UTF-16 unit, while the emoji below lies outside the basic
  // plane and takes a surrogate pair.
  EXPECT_EQ(NSString::length("百度网盘"), 4u);
  EXPECT_EQ(NSString::length("😀"), 2u);
}

TEST(NSStringDescribe, AbsentTextPrintsNull) {
  EXPECT_EQ(NSString::describe(std::nullopt), "(null)");
  // An empty string is present text, so it prints as nothing rather than (null).
  EXPECT_EQ(NSString::describe(std::string("")), "");
}

TEST(NSStringPaths, AppendsWithExactlyOneSlash) {
  // The base's trailing slash and the component's leading slash collapse into one.
  EXPECT_EQ(NSString::stringByAppendingPathComponent("/a/", "/b"), "/a/b");
  EXPECT_EQ(NSString::stringByAppendingPathComponent("/", "b"), "/b");
  EXPECT_EQ(NSString::stringByAppendingPathComponent("a", "b/c"), "a/b/c");
}

}  // namespace
