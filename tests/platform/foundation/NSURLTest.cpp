#include "platform/foundation/NSURL.h"

#include <gtest/gtest.h>

namespace {

struct URLCase {
  std::optional<std::string> text;
  bool valid;
};

class URLParsing : public ::testing::TestWithParam<URLCase> {};

TEST_P(URLParsing, FollowsThePlatformCharacterRule) {
  auto url = NSURL::URLWithString(GetParam().text);
  EXPECT_EQ(url != nullptr, GetParam().valid) << GetParam().text.value_or("(absent)");
  if (url) {
    EXPECT_EQ(url->absoluteString(), *GetParam().text);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, URLParsing,
                         ::testing::Values(URLCase{"http://127.0.0.1:8080/uds/GwebSearch?q=a%20b&cx=x:y", true},
                                           URLCase{"http://h/p#frag", true}, URLCase{"http://[::1]/", true},
                                           URLCase{std::nullopt, false}, URLCase{"", false},
                                           URLCase{"http://h/a b", false}, URLCase{"http://h/百", false},
                                           URLCase{"http://h/%zz", false}, URLCase{"http://h/%4", false},
                                           URLCase{"http://h/#a#b", false}, URLCase{"http://h/\"q\"", false}));

}  // namespace
