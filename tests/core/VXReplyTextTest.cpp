/*
 * Tests VXReplyText. cappedText returns text that fits in the given number of bytes, stays valid
 * UTF-8, and when cut ends in the 3-byte "…". The cut falls at a grapheme-cluster boundary, or
 * only between code points when no whole cluster fits. boundedURL passes an address through only
 * when it is within kMaximumURLSize bytes, and never shortens one.
 */
#include "core/VXReplyText.h"

#include <gtest/gtest.h>

#include "platform/foundation/NSString.h"

namespace {

std::string repeated(const std::string& piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

struct CapCase {
  const char* name;
  std::string text;
  std::size_t limit;
  std::string capped;
};

// On failure gtest prints the case name instead of a byte dump of the strings.
void PrintTo(const CapCase& cap, std::ostream* out) { *out << cap.name; }

class Caps : public ::testing::TestWithParam<CapCase> {};

TEST_P(Caps, CutAtACharacterBoundaryAndEndInAnEllipsis) {
  std::string capped = VXReplyText::cappedText(GetParam().text, GetParam().limit);
  EXPECT_EQ(capped, GetParam().capped);
  EXPECT_LE(capped.size(), GetParam().limit);
  EXPECT_TRUE(NSString::isValidUTF8(capped));
}

const std::string kE = "e\u0301";  // e and a combining acute: one cluster, 3 bytes
const std::string kFamily = "\U0001F468\u200D\U0001F469\u200D\U0001F467";  // one cluster, 18 bytes

// Traced cases: 11 ASCII bytes with a limit of 10 leave 7 bytes before "…", giving "abcdefg…".
// Four 3-byte kE clusters fit two in 7 bytes. "ab" plus two 18-byte families is 38 bytes; 21 bytes
// of room hold "ab" and one family, giving 23 bytes. "a" plus twenty 2-byte accents is one 41-byte
// cluster, so code points are cut instead: 1 + 3×2 = 7 bytes. With a limit of 4, one byte of room
// holds no 3-byte character.
INSTANTIATE_TEST_SUITE_P(Cases, Caps,
                         ::testing::Values(CapCase{"ShortTextStays", "abc", 10, "abc"},
                                           CapCase{"TextAtTheLimitStays", "abcdefghij", 10, "abcdefghij"},
                                           CapCase{"OneByteOverIsCut", "abcdefghijk", 10, "abcdefg…"},
                                           // 3-byte characters: 7 bytes of room hold two.
                                           CapCase{"ChineseKeepsWholeCharacters", "百度网盘共享", 10, "百度…"},
                                           CapCase{"AccentsStayWithTheirLetters", repeated(kE, 4), 10, kE + kE + "…"},
                                           CapCase{"EmojiSequencesStayWhole", "ab" + kFamily + kFamily, 24,
                                                   "ab" + kFamily + "…"},
                                           // No whole cluster fits: whole characters do.
                                           CapCase{"AnOverlongClusterIsCutBetweenCharacters",
                                                   "a" + repeated("\u0301", 20), 10, "a\u0301\u0301\u0301…"},
                                           CapCase{"NoRoomForAnythingButTheEllipsis", "百度网盘", 4, "…"}),
                         [](const ::testing::TestParamInfo<CapCase>& cap) { return std::string(cap.param.name); });

TEST(VXReplyTextTest, AMegabyteTextKeepsOnlyItsCappedBytes) {
  // All 8 MiB are ASCII, so the result is exactly the limit: limit minus 3 'x' bytes plus "…". The
  // capacity bound shows the result does not carry the source's allocation.
  std::string capped = VXReplyText::cappedText(std::string(8 << 20, 'x'), VXReplyText::kMaximumNameSize);
  EXPECT_EQ(capped.size(), VXReplyText::kMaximumNameSize);
  EXPECT_LT(capped.capacity(), 2 * VXReplyText::kMaximumNameSize);
}

TEST(VXReplyTextTest, AnAddressPastTheCapIsRefusedNeverCut) {
  // 9 bytes of prefix plus kMaximumURLSize − 9 bytes of 'a' make an address of exactly the cap,
  // which is kept. One byte more gives nullopt.
  std::string longest = "http://x/" + std::string(VXReplyText::kMaximumURLSize - 9, 'a');
  EXPECT_EQ(VXReplyText::boundedURL(longest), longest);
  EXPECT_EQ(VXReplyText::boundedURL(longest + "a"), std::nullopt);
  EXPECT_EQ(VXReplyText::boundedURL(std::nullopt), std::nullopt);
}

}  // namespace
