/*
 * Checks how VXRecommendApp reads a JSON dictionary. The id becomes a 64-bit integer from numbers,
 * numeric text or booleans; anything unreadable gives 0, and out-of-range values stop at the int64
 * limits. Text fields are kept exactly as received only when they are JSON strings. A name or
 * description that is too long is cut and ends in "…", while an icon or url address that is too
 * long is dropped entirely.
 */
#include "core/VXRecommendApp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

struct IdCase {
  const char* name;
  nlohmann::json app;
  std::int64_t id;
};

class AppIds : public ::testing::TestWithParam<IdCase> {};

TEST_P(AppIds, ReadAsTheIntegerValue) {
  auto app = make<VXRecommendApp>(&VXRecommendApp::initWithDictionary, GetParam().app);
  EXPECT_EQ(app->_id(), GetParam().id);
}

using nlohmann::json;
constexpr auto kMaximum = std::numeric_limits<std::int64_t>::max();
constexpr auto kMinimum = std::numeric_limits<std::int64_t>::min();

// Fractions lose their fractional part toward zero (7.9 gives 7, -7.9 gives -7). Text may start
// with blanks and a sign, then is read up to the first non-digit (" \t-42abc" gives -42, "3.9"
// gives 3). Text that starts with anything else gives 0, and so do null, objects, arrays and NaN.
// true gives 1. Values past the int64 range, as text, double or unsigned, stop at the nearest
// limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppIds,
    ::testing::Values(IdCase{"Number", json{{"id", 7}}, 7}, IdCase{"Text", json{{"id", "7"}}, 7},
                      IdCase{"NegativeNumber", json{{"id", -12}}, -12},
                      IdCase{"FractionKeepsItsIntegerPart", json{{"id", 7.9}}, 7},
                      IdCase{"NegativeFraction", json{{"id", -7.9}}, -7},
                      IdCase{"TextWithBlanksSignAndTail", json{{"id", " \t-42abc"}}, -42},
                      IdCase{"TextWithPlus", json{{"id", "+5"}}, 5}, IdCase{"TextFraction", json{{"id", "3.9"}}, 3},
                      IdCase{"JunkText", json{{"id", "abc7"}}, 0}, IdCase{"EmptyText", json{{"id", ""}}, 0},
                      IdCase{"SignAlone", json{{"id", "-"}}, 0}, IdCase{"Missing", json::object(), 0},
                      IdCase{"Null", json{{"id", nullptr}}, 0}, IdCase{"True", json{{"id", true}}, 1},
                      IdCase{"False", json{{"id", false}}, 0}, IdCase{"Object", json{{"id", {{"a", 1}}}}, 0},
                      IdCase{"Array", json{{"id", json::array({7})}}, 0},
                      IdCase{"HugeTextSaturates", json{{"id", "99999999999999999999"}}, kMaximum},
                      IdCase{"HugeNegativeTextSaturates", json{{"id", "-99999999999999999999"}}, kMinimum},
                      IdCase{"SmallestText", json{{"id", "-9223372036854775808"}}, kMinimum},
                      IdCase{"HugeNumberSaturates", json{{"id", 1e30}}, kMaximum},
                      IdCase{"HugeUnsignedSaturates", json{{"id", 18446744073709551615u}}, kMaximum},
                      IdCase{"NotANumberAtAll", json{{"id", std::numeric_limits<double>::quiet_NaN()}}, 0}),
    [](const ::testing::TestParamInfo<IdCase>& id) { return std::string(id.param.name); });

TEST(VXRecommendAppTest, TextsAreTakenAsTheyAreAndOtherTypesReadAsAbsent) {
  // Strings are kept byte for byte, including HTML tags, surrounding blanks and non-ASCII text.
  // The unknown "extra" key is ignored.
  auto app = make<VXRecommendApp>(&VXRecommendApp::initWithDictionary, json{{"id", 3},
                                                                            {"appName", "网盘搜索"},
                                                                            {"appIcon", "http://img.example/icon.png"},
                                                                            {"appDesc", " <b>说明</b> "},
                                                                            {"url", "https://itunes.example/id1"},
                                                                            {"extra", "ignored"}});
  EXPECT_EQ(app->appName(), "网盘搜索");
  EXPECT_EQ(app->appIcon(), "http://img.example/icon.png");
  EXPECT_EQ(app->appDesc(), " <b>说明</b> ");
  EXPECT_EQ(app->url(), "https://itunes.example/id1");

  auto odd = make<VXRecommendApp>(&VXRecommendApp::initWithDictionary,
                                  json{{"appName", 5}, {"appIcon", nullptr}, {"appDesc", json::array()}});
  EXPECT_FALSE(odd->appName());
  EXPECT_FALSE(odd->appIcon());
  EXPECT_FALSE(odd->appDesc());
  EXPECT_FALSE(odd->url());
}

TEST(VXRecommendAppTest, OversizedTextsAreCappedAndOverlongAddressesAreAbsent) {
  // The prefix is 19 bytes, so longURL is 8211 bytes, which is past the 8192-byte cap. longestURL
  // is exactly 8192 bytes.
  std::string longURL = "http://img.example/" + std::string(std::size_t{8} * 1024, 'a');
  std::string longestURL = longURL.substr(0, std::size_t{8} * 1024);
  auto app = make<VXRecommendApp>(&VXRecommendApp::initWithDictionary,
                                  json{{"appName", std::string(20 << 20, 'n')},
                                       {"appIcon", longURL},
                                       {"appDesc", std::string(3000, 'x') + std::string(3000, 'y') + "网盘网盘"},
                                       {"url", longestURL}});
  // The 20 MiB name keeps 1021 bytes plus the 3-byte "…", giving 1024 bytes. The capacity check
  // shows the stored string does not keep the huge source buffer.
  EXPECT_EQ(app->appName(), std::string(1021, 'n') + "…");
  EXPECT_LT(app->appName()->capacity(), 2048u);
  EXPECT_FALSE(app->appIcon());
  // The 6012-byte description is under its cap and is kept whole.
  EXPECT_EQ(app->appDesc(), std::string(3000, 'x') + std::string(3000, 'y') + "网盘网盘");
  EXPECT_EQ(app->url(), longestURL);

  auto over = make<VXRecommendApp>(&VXRecommendApp::initWithDictionary,
                                   json{{"appDesc", std::string(8190, 'x') + "网盘"}, {"url", longestURL + "/"}});
  // 8190 bytes plus the 6-byte pair makes 8196 bytes, which is over the cap. The result keeps 8189
  // bytes plus "…", giving 8192 bytes. A url of 8193 bytes reads as absent rather than being cut.
  EXPECT_EQ(over->appDesc(), std::string(8189, 'x') + "…");
  EXPECT_FALSE(over->url());
}

}  // namespace
