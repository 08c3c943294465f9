/*
 * Parameterised GoogleTest suites fix the behaviour of the string helpers: URL escaping, decoding
 * of escaped alias file names, one-pass character-reference decoding, bold-tag removal, Unicode
 * trimming, date-stamped names, and splitting text into ranges. Each suite passes TextCase or
 * ChunkCase rows through one helper and compares the whole result, so each row's name states the
 * rule it holds. The date test drives the shared Clock with virtual time and sets the process TZ
 * variable, then restores both before it returns. Chunking is checked on hand-traced rows and on
 * seeded random texts whose ranges must tile the text from the start location.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <random>

#include "core/VXString.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSString.h"

namespace {

struct TextCase {
  const char* name;
  std::string text;
  // std::nullopt marks an input the helper must refuse; every other row compares against an
  // engaged optional.
  std::optional<std::string> expected;
};

// Names each instantiated case after its row, so a failure reports Cases/URLStrings.Chinese rather
// than an index; GoogleTest needs these names to be unique and made only of letters, digits and
// underscores.
std::string caseName(const ::testing::TestParamInfo<TextCase>& text) { return text.param.name; }

class URLStrings : public ::testing::TestWithParam<TextCase> {};

TEST_P(URLStrings, EscapeTheFixedSet) { EXPECT_EQ(VXString::URLString(GetParam().text), GetParam().expected); }

// The rows escape nine ASCII characters (space # % & / : ; = @) as upper-case %XX, and every byte
// of a non-ASCII UTF-8 character as well, so ü (bytes C3 BC) becomes %C3%BC. Control characters, ?
// and + pass through unchanged. Input that is not valid UTF-8 comes back exactly as given, not
// partly escaped.
INSTANTIATE_TEST_SUITE_P(Cases, URLStrings,
                         ::testing::Values(TextCase{"SpaceSlashUmlaut", "a b/ü", "a%20b%2F%C3%BC"},
                                           TextCase{"QueryAndPlusStay", "a?b+c", "a?b+c"},
                                           TextCase{"TheNineEscaped", " #%&/:;=@", "%20%23%25%26%2F%3A%3B%3D%40"},
                                           TextCase{"OtherPunctuationStays", "!$'()*,-._~[]", "!$'()*,-._~[]"},
                                           TextCase{"ControlsStay", "a\tb\n", "a\tb\n"},
                                           TextCase{"Chinese", "百", "%E7%99%BE"}, TextCase{"Empty", "", ""},
                                           TextCase{"NotUTF8Unchanged", "a b\xff", "a b\xff"}),
                         caseName);

class AliasDecoding : public ::testing::TestWithParam<TextCase> {};

TEST_P(AliasDecoding, DecodeWhatTheEscapesAllow) {
  EXPECT_EQ(VXString::aliasDecode(GetParam().text), GetParam().expected);
}

// Escapes are _XX byte pairs in either letter case, and the extension after the dot is dropped. A
// trailing character with incomplete bytes is dropped, so abc_E4_B8_AD_E6_96 keeps abc中. A non-hex
// escape drops itself and everything after it. The plain names refuse at fourteen characters and
// pass at fifteen. Eleven Chinese characters plus .txt also pass: that is fifteen UTF-16 units but
// 37 UTF-8 bytes, so the length is not a byte count.
INSTANTIATE_TEST_SUITE_P(
    Cases, AliasDecoding,
    ::testing::Values(TextCase{"TwoCharacters", "_E4_B8_AD_E6_96_87.txt", "中文"},
                      TextCase{"AnIncompleteCharacterIsDropped", "abc_E4_B8_AD_E6_96.txt", "abc中"},
                      TextCase{"TooLittleLeftAfterDropping", "_E4_B8_AD_E6_96.txt", std::nullopt},
                      TextCase{"FourteenCharacters", "abcdefghij.txt", std::nullopt},
                      TextCase{"FifteenCharacters", "abcdefghijk.txt", "abcdefghijk"},
                      TextCase{"EscapesOfEitherCase", "name_e4_b8_ad.mp4", "name中"},
                      TextCase{"CountsUTF16Units", "中文中文中文中文中文中.txt", "中文中文中文中文中文中"},
                      TextCase{"ABadEscapeIsDroppedWithTheRest", "abcdefghijkl_zz_E4_B8_AD.txt", "abcdefghijkl"}),
    caseName);

class CharacterReferences : public ::testing::TestWithParam<TextCase> {};

TEST_P(CharacterReferences, DecodeToTheirCharactersInOnePass) {
  EXPECT_EQ(VXString::stringByDecodingCharacterReferences(GetParam().text), GetParam().expected);
}

// Decoding is a single left-to-right pass: &amp;lt; gives &lt; because the & it produces is never
// rescanned. Only the five lower-case names decode. Numeric references take decimal or x/X hex,
// with or without leading zeros. They must end in ; and name a Unicode scalar value, so zero,
// surrogates, values above 10FFFF and numbers too large for any integer stay literal. In &&amp;;
// the first & starts nothing and the trailing ; is plain text, giving &&;.
INSTANTIATE_TEST_SUITE_P(
    Cases, CharacterReferences,
    ::testing::Values(TextCase{"TheFiveNamed", "&amp;&lt;&gt;&quot;&apos;", "&<>\"'"},
                      TextCase{"Decimal", "Tom&#39;s &#0039;&#24433;", "Tom's '影"},
                      TextCase{"HexOfEitherCase", "&#x27;&#X4e2D;&#x1F600;", "'中😀"},
                      TextCase{"TheLastScalarValue", "&#x10FFFF;&#1114111;", "\U0010FFFF\U0010FFFF"},
                      TextCase{"DecodedOnlyOnce", "&amp;lt; &amp;#39; &#38;amp;", "&lt; &#39; &amp;"},
                      TextCase{"UnknownNamesStay", "&nbsp; &AMP; &ampx; &;", "&nbsp; &AMP; &ampx; &;"},
                      TextCase{"UnterminatedStay", "&amp &#39 &#x27 a&", "&amp &#39 &#x27 a&"},
                      TextCase{"WithoutDigitsStay", "&#; &#x; &#-1; &#x-1;", "&#; &#x; &#-1; &#x-1;"},
                      TextCase{"NoScalarValueStays", "&#0;&#x0;&#xD800;&#57343;&#x110000;&#99999999999999999999;",
                               "&#0;&#x0;&#xD800;&#57343;&#x110000;&#99999999999999999999;"},
                      TextCase{"BareAmpersandsStay", "Tom & Jerry &&amp;;", "Tom & Jerry &&;"},
                      TextCase{"Empty", "", ""}),
    caseName);

class BoldTags : public ::testing::TestWithParam<TextCase> {};

TEST_P(BoldTags, GoAsTwoLeftToRightRemovalsWouldLeaveThem) {
  EXPECT_EQ(VXString::stringWithoutBoldTags(GetParam().text), GetParam().expected);
}

// The rows match one sweep that removes every <b>, followed by one sweep that removes every </b>,
// with no rescan. In <<b>b> the first sweep forms a <b> that stays. In </<b>b> the first sweep
// forms a </b> that the second sweep removes. In <</b>/b> the </b> only appears during the second
// sweep, so it stays. Upper-case tags, other tags and <b > are untouched.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoldTags,
    ::testing::Values(TextCase{"Pairs", "<b>电影</b> 1080P <b>全</b>", "电影 1080P 全"},
                      TextCase{"OtherTagsAndCasesStay", "<B>a</B> <i>b</i> <b >c", "<B>a</B> <i>b</i> <b >c"},
                      TextCase{"AnOpeningTagFormedByTheRemovalStays", "<<b>b>x<b<b>>", "<b>x<b>"},
                      TextCase{"AClosingTagFormedByTheFirstRemovalGoes", "</<b>b>x", "x"},
                      TextCase{"AClosingTagFormedByTheSecondRemovalStays", "<</b>/b>x</</b>b>", "</b>x</b>"},
                      TextCase{"OnlyTags", "<b></b></b><b>", ""}, TextCase{"Empty", "", ""}),
    caseName);

TEST(VXStringHelpersTest, BoldTagRemovalFinishesOnFourMegabytesOfTags) {
  // 4 << 20 is 4,194,304 bytes; each tag shape is repeated until the text reaches at least that
  // size.
  constexpr std::size_t kSize = 4 << 20;
  for (std::string tag : {"<b>", "</b>", "<b></b>"}) {
    std::string text;
    // The reserve adds one tag's length, so the final append, which may overshoot kSize, never
    // reallocates.
    text.reserve(kSize + tag.size());
    while (text.size() < kSize) text += tag;
    // All three shapes must vanish completely even when millions of tags sit back to back.
    EXPECT_EQ(VXString::stringWithoutBoldTags(text), "") << tag;
  }
}

class Trimming : public ::testing::TestWithParam<TextCase> {};

TEST_P(Trimming, RemovesWhiteSpaceAndLineBreaksAtBothEnds) {
  EXPECT_EQ(VXString::stringWithTrim(GetParam().text), GetParam().expected);
}

// Trimming covers Unicode blanks beyond ASCII: ideographic space, no-break space, line separator,
// thin space, zero-width space and NEL all go. Zero-width non-joiner and word joiner are kept, and
// blanks inside the text are never touched.
INSTANTIATE_TEST_SUITE_P(Cases, Trimming,
                         ::testing::Values(TextCase{"AsciiBlanks", " \t\n\r\v\f a  b \r\n", "a  b"},
                                           TextCase{"WideBlanks", "\u3000\u00A0\u2028x\u2009\u200B\u0085", "x"},
                                           TextCase{"OnlyBlanks", " \n\u3000 ", ""}, TextCase{"Empty", "", ""},
                                           TextCase{"JoinersAreNotBlanks", "\u200Cx\u2060", "\u200Cx\u2060"},
                                           TextCase{"InsideUntouched", "a \n b", "a \n b"}),
                         caseName);

TEST(VXStringHelpersTest, DateFormatAppendsTodaysLocalDate) {
  // Copies the old TZ value first, because setenv may invalidate the pointer getenv returned.
  const char* saved = std::getenv("TZ");
  std::string previous = saved ? saved : "";
  setenv("TZ", "Asia/Shanghai", 1);
  // tzset makes the new zone take effect, so dateFormat's local date is computed in Shanghai time.
  tzset();
  // 2015-03-05 00:30 in Shanghai, still 4 March in UTC.
  Clock::shared().useVirtualTime(1425486600);
  EXPECT_EQ(VXString::dateFormat("log"), "log20150305");
  // One hour earlier is 23:30 on 4 March local time, giving 20150304; the empty prefix adds
  // nothing.
  Clock::shared().useVirtualTime(1425486600 - 3600);
  EXPECT_EQ(VXString::dateFormat(""), "20150304");
  // These are EXPECTs, which do not abort the test, so the clock and TZ are restored even after a
  // failed check and later tests see real time.
  Clock::shared().useRealTime();
  if (saved) {
    setenv("TZ", previous.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

struct ChunkCase {
  const char* name;
  std::string text;
  std::size_t location;
  // The expected pieces in UTF-16 units, each an NSRange measured from the start of the whole
  // text.
  std::vector<NSRange> ranges;
};

class Chunking : public ::testing::TestWithParam<ChunkCase> {};

TEST_P(Chunking, GivesEachPieceItsOwnRange) {
  // Start locations at or past the end, and empty text, give no ranges. A start of 4 in abc,
  // newline, abc covers only the second abc, and an emoji counts as two units.
  EXPECT_EQ(VXString::intelligentWordRangeWithBeginLocation(GetParam().text, GetParam().location), GetParam().ranges);
}

std::string repeated(const std::string& unit, std::size_t count) {
  std::string text;
  // For example, repeated("ab\n", 50) is 150 characters of fifty short lines.
  for (std::size_t i = 0; i < count; ++i) text += unit;
  return text;
}

// `count` characters that do not repeat anywhere else in the test texts.
// (Chinese characters: one UTF-16 unit, three UTF-8 bytes each.)
std::string distinct(std::size_t count, char32_t first = 0x4E00) {
  std::string text;
  // Hand-encodes each code point as three UTF-8 bytes, which holds only for code points 0x800 to
  // 0xFFFF; 0x4E00 gives E4 B8 80. The 0x5000 block starts after 0x4E00 + 249, so the two lines in
  // the first row share no character.
  for (char32_t c = first; c < first + count; ++c) {
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
  return text;
}

// The rows show a 300-unit cap. Whole lines join while their total stays below 300, so three
// 100-unit lines split into 200 and 101. Lines that are too long split at 。 under the same rule,
// and anything over 300 is cut hard at 300. In the long-sentence row, the first 101 units end at a
// 。, the 651-unit sentence is cut into 300 and 300, and its last 51 units plus c make 52.
INSTANTIATE_TEST_SUITE_P(
    Cases, Chunking,
    ::testing::Values(
        ChunkCase{
            "TwoLinesThatDoNotFitTogether", distinct(249) + "\n" + distinct(100, 0x5000), 0, {{0, 250}, {250, 100}}},
        ChunkCase{"LinesGrowIntoOnePiece", repeated("ab\n", 50), 0, {{0, 150}}},
        ChunkCase{"ThreeHundredCutAfter299",
                  repeated("a", 99) + "\n" + repeated("b", 99) + "\n" + repeated("c", 99) + "\n" + "d",
                  0,
                  {{0, 200}, {200, 101}}},
        ChunkCase{"ALongLineIsCutHard", distinct(700), 0, {{0, 300}, {300, 300}, {600, 100}}},
        ChunkCase{"EqualTextStillGetsItsOwnPlace", repeated("x", 700), 0, {{0, 300}, {300, 300}, {600, 100}}},
        ChunkCase{
            "ALongLineIsCutAtSentences", repeated("句", 199) + "。" + repeated("话", 150), 0, {{0, 200}, {200, 150}}},
        ChunkCase{"SentencesGrowTogether", repeated(repeated("子", 99) + "。", 4) + "\n", 0, {{0, 200}, {200, 201}}},
        ChunkCase{"ALongSentenceInsideALongLine",
                  repeated("a", 100) + "。" + repeated("b", 650) + "。" + "c",
                  0,
                  {{0, 101}, {101, 300}, {401, 300}, {701, 52}}},
        ChunkCase{"FromALaterLocation", "abc\nabc", 4, {{4, 3}}}, ChunkCase{"AtTheEnd", "abc", 3, {}},
        ChunkCase{"PastTheEnd", "abc", 9, {}}, ChunkCase{"Empty", "", 0, {}},
        ChunkCase{"SurrogatePairsCountTwo", "😀\nb", 0, {{0, 4}}}),
    [](const ::testing::TestParamInfo<ChunkCase>& chunk) { return std::string(chunk.param.name); });

// Property check: for any text and start, the ranges must tile the text from the location to its
// end with no gap or overlap, each range 1 to 300 units long.
TEST(VXStringHelpersTest, ChunksLaidEndToEndGiveTheTextFromTheLocationOn) {
  // The fixed seed makes the 40 texts the same on every run, so a failure reproduces.
  std::mt19937 random(20150305);
  const std::vector<std::string> pieces = {"a", "字", "\n", "。", "😀", "bb"};
  for (int round = 0; round < 40; ++round) {
    std::string text;
    std::size_t count = random() % 2000;
    for (std::size_t i = 0; i < count; ++i) {
      // Rare separators make long lines and sentences.
      std::size_t pick = random() % 100;
      // A pick below 2 gives a newline (2%) and 2 to 4 gives 。 (3%). Otherwise even picks give a,
      // odd multiples of 3 give the emoji, and other odd picks give 字.
      text += pick < 2 ? pieces[2] : pick < 5 ? pieces[3] : pieces[pick % 2 == 0 ? 0 : (pick % 3 == 0 ? 4 : 1)];
    }
    std::size_t length = NSString::length(text);
    // The guard avoids taking random() % 0 when the text is empty.
    std::size_t location = length == 0 ? 0 : random() % length;
    auto ranges = VXString::intelligentWordRangeWithBeginLocation(text, location);
    std::size_t next = location;
    for (const NSRange& range : ranges) {
      EXPECT_EQ(range.location, next) << text;
      EXPECT_GT(range.length, 0u);
      EXPECT_LE(range.length, 300u);
      next = NSMaxRange(range);
    }
    EXPECT_EQ(next, length) << "round " << round;
  }
}

// Each piece is searched for after the end of the last recorded range and appended as a UTF-16
// range. The emoji gives {2,2}, and the empty piece adds nothing. The last ab finds no match after
// {4,2}, so it adds nothing either.
TEST(VXStringHelpersTest, AddStringRangeRecordsEachPieceAfterTheLastOne) {
  std::vector<NSRange> ranges;
  VXString::addStringRangeToArray("ab😀ab", ranges, "ab");
  VXString::addStringRangeToArray("ab😀ab", ranges, "😀");
  VXString::addStringRangeToArray("ab😀ab", ranges, "");
  VXString::addStringRangeToArray("ab😀ab", ranges, "ab");
  VXString::addStringRangeToArray("ab😀ab", ranges, "ab");
  EXPECT_EQ(ranges, (std::vector<NSRange>{{0, 2}, {2, 2}, {4, 2}}));
}

}  // namespace
