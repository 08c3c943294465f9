/*
 * Tests how VXSearchResult reads one search hit: titleNoFormatting becomes title, content becomes
 * desc, and url becomes url. The title decodes character references but keeps tags. The
 * description first removes the exact "<b>" and "</b>" tags in one left-to-right pass, then
 * decodes references. The url decodes percent-escapes as UTF-8 but keeps references, and keeps the
 * whole address as received if any escape is bad. Non-string fields and non-object items read as
 * absent, and the caps of 1024 bytes for titles, 8192 bytes for descriptions and 8192 bytes for
 * urls are counted on the decoded text.
 */
#include "core/VXSearchResult.h"

#include <gtest/gtest.h>

namespace {

struct ItemCase {
  const char* name;
  nlohmann::json item;
  std::optional<std::string> title;
  std::optional<std::string> desc;
  std::optional<std::string> url;
};

class ResultItems : public ::testing::TestWithParam<ItemCase> {};

TEST_P(ResultItems, BecomeRecords) {
  auto result = make<VXSearchResult>(&VXSearchResult::initWithDictionary, GetParam().item);
  EXPECT_EQ(result->title(), GetParam().title);
  EXPECT_EQ(result->desc(), GetParam().desc);
  EXPECT_EQ(result->url(), GetParam().url);
}

using nlohmann::json;
// Shorthand for an expected absent field in the table below.
const std::nullopt_t kNone = std::nullopt;

// Tags are removed before references are decoded, so "&lt;b&gt;" decodes to a "<b>" that stays.
// "&amp;amp;" decodes only once, to "&amp;". "&nbsp;", "&#0;", the surrogate "&#xD800;" and
// references without a ";" are left as written. An incomplete UTF-8 sequence, a "%" without two
// hex digits, or "%zz" keeps the entire url unchanged, even when a later escape is valid. Empty
// strings and "<b></b>" give present empty texts. At the caps the title's raw 1036 bytes decode to
// 1010, the description loses its 7 tag bytes to reach exactly 8192, and a 9 + 8183 byte url is
// exactly 8192 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResultItems,
    ::testing::Values(
        ItemCase{"TitleUnchangedBoldTagsLeaveTheDescription",
                 json{{"titleNoFormatting", "<b>电影</b> 合集"}, {"content", "<b>电影</b> 1080P <b>全</b>"}},
                 "<b>电影</b> 合集", "电影 1080P 全", kNone},
        ItemCase{"OnlyExactLowerCaseTagsGo", json{{"content", "<B>a</B> <i>b</i> <b >c</b >"}}, kNone,
                 "<B>a</B> <i>b</i> <b >c</b >", kNone},
        // Removal works left to right on the text as received, so a tag that
        // the removal itself forms stays.
        ItemCase{"TagsFormedByTheRemovalStay", json{{"content", "<<b>b>x</</b>b>"}}, kNone, "<b>x</b>", kNone},
        ItemCase{"CharacterReferencesDecodeInTitleAndDescription",
                 json{{"titleNoFormatting", "Tom&#39;s &quot;notes&quot; &amp; more"},
                      {"content", "<b>Tom</b>&#x27;s &lt;b&gt;list&lt;/b&gt; &#36215;&amp;amp;"}},
                 "Tom's \"notes\" & more", "Tom's <b>list</b> 起&amp;", kNone},
        ItemCase{"UnknownAndUnterminatedReferencesStay",
                 json{{"titleNoFormatting", "&nbsp;&#0;&#xD800;&amp"}, {"content", "a &gt b&#39"}},
                 "&nbsp;&#0;&#xD800;&amp", "a &gt b&#39", kNone},
        ItemCase{"URLsKeepTheirReferences", json{{"url", "http://x/?a=&#39;&amp;b=%3C"}}, kNone, kNone,
                 "http://x/?a=&#39;&amp;b=<"},
        ItemCase{"URLEscapesDecodeAsUTF8", json{{"url", "http%3A%2F%2Fpan.baidu.com%2Fs%2F%E7%99%BE%3Fa%3Db"}}, kNone,
                 kNone, "http://pan.baidu.com/s/百?a=b"},
        ItemCase{"LowerCaseEscapesDecodeToo", json{{"url", "a%2fb%e7%99%be"}}, kNone, kNone, "a/b百"},
        ItemCase{"AnIncompleteCharacterKeepsTheURLAsReceived", json{{"url", "http://x/%E7%99"}}, kNone, kNone,
                 "http://x/%E7%99"},
        ItemCase{"APercentWithoutTwoHexDigitsKeepsTheURL", json{{"url", "http://x/100%"}}, kNone, kNone, "http://x/100%"},
        ItemCase{"ABadEscapeKeepsTheURL", json{{"url", "http://x/%zz%E7%99%BE"}}, kNone, kNone, "http://x/%zz%E7%99%BE"},
        ItemCase{"NullAndMissingAreAbsent", json{{"titleNoFormatting", nullptr}, {"url", nullptr}}, kNone, kNone, kNone},
        ItemCase{"OtherTypesAreAbsent", json{{"titleNoFormatting", 1}, {"content", json::array({"a"})}, {"url", false}},
                 kNone, kNone, kNone},
        ItemCase{"EmptyTextsStayEmpty", json{{"titleNoFormatting", ""}, {"content", "<b></b>"}, {"url", ""}}, "", "",
                 ""},
        ItemCase{"NotAnObject", json::array({"titleNoFormatting", "x"}), kNone, kNone, kNone},
        ItemCase{"OversizedFieldsAreCappedAndAnOverlongURLIsAbsent",
                 json{{"titleNoFormatting", std::string(2000, 't')},
                      {"content", std::string(9000, 'd')},
                      {"url", "http://x/" + std::string(8184, 'u')}},
                 std::string(1021, 't') + "…", std::string(8189, 'd') + "…", kNone},
        // The caps count the text shown: after references and tags are gone.
        ItemCase{"FieldsAtTheirCapsAfterDecodingStayWhole",
                 json{{"titleNoFormatting", std::string(1000, 't') + "&amp;&amp;&amp;&amp;&#x767E;&#30334;"},
                      {"content", "<b>" + std::string(8192, 'd') + "</b>"},
                      {"url", "http://x/" + std::string(8183, 'u')}},
                 std::string(1000, 't') + "&&&&百百", std::string(8192, 'd'), "http://x/" + std::string(8183, 'u')}),
    [](const ::testing::TestParamInfo<ItemCase>& item) { return std::string(item.param.name); });

}  // namespace
