/*
 * Table-driven checks of UntrustedText. oneLine takes pasted text and must give back the one-line
 * string to insert, or nothing. The refusal pair takes candidate links, and each case says whether
 * the general check and the stricter browser check refuse it. Each case is named by its name
 * field, so a failure points straight at it.
 */
#include "platform/foundation/UntrustedText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct OneLineCase {
  const char* name;
  std::string pasted;
  // Nothing means the paste is rejected outright. Otherwise the kept text must match byte for
  // byte.
  std::optional<std::string> inserted;
};

class OneLine : public ::testing::TestWithParam<OneLineCase> {};

TEST_P(OneLine, KeepsOneLineOfValidTextWithinTheCap) {
  EXPECT_EQ(UntrustedText::oneLine(GetParam().pasted), GetParam().inserted);
}

// Emoji with a skin-tone modifier: 4 + 4 bytes, one character.
const std::string kThumbsUp = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";

// Line breaks are dropped, and each other control byte (tab, escape, delete, NUL) becomes one
// space. Invalid or overlong UTF-8 yields nothing. Output stops at 4096 bytes without splitting a
// character or a letter from its two-byte mark: 4095 + 3 bytes would be 4098, so the cut falls
// before the e.
INSTANTIATE_TEST_SUITE_P(
    Cases, OneLine,
    ::testing::Values(OneLineCase{"Plain", "电影 pdf", "电影 pdf"},
                      OneLineCase{"LineBreaksGo", "第一行\r\n第二行\n", "第一行第二行"},
                      OneLineCase{"ControlsBecomeSpaces", std::string("a\tb\x1b[0m\x7f") + '\0' + "c", "a b [0m  c"},
                      OneLineCase{"NotUTF8", "abc\xC3(", std::nullopt},
                      OneLineCase{"Overlong", "\xC0\xAF", std::nullopt},
                      OneLineCase{"Cap", std::string(5000, 'x'), std::string(4096, 'x')},
                      // 4092 bytes, then an 8-byte character that does not fit: cut before it.
                      OneLineCase{"CapKeepsCharactersWhole", std::string(4092, 'x') + kThumbsUp + "yy",
                                  std::string(4092, 'x')},
                      OneLineCase{"CapKeepsCombiningSequencesWhole",
                                  std::string(4095, 'x') + "e\xCC\x81" + "z", std::string(4095, 'x')},
                      OneLineCase{"Empty", "", ""}),
    [](const auto& instance) { return std::string(instance.param.name); });

struct RefusalCase {
  const char* name;
  std::string text;
  bool refused;
  bool refusedByBrowser;
};

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, BoundsAndControlCharactersThenSchemeAndHost) {
  // has_value means refused. The plain check bounds the length and rejects control characters, C1
  // ones too. The browser check also refuses text that is not a link, a mailto link and an http
  // link with an empty host.
  EXPECT_EQ(UntrustedText::refusal(GetParam().text).has_value(), GetParam().refused);
  EXPECT_EQ(UntrustedText::browserRefusal(GetParam().text).has_value(), GetParam().refusedByBrowser);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refusal,
    ::testing::Values(RefusalCase{"Https", "https://pan.example/s/1", false, false},
                      RefusalCase{"ChineseText", "电影 链接", false, true},
                      RefusalCase{"AtTheBound", "https://a.example/" + std::string(8192 - 18, 'a'), false, false},
                      RefusalCase{"PastTheBound", "https://a.example/" + std::string(8192 - 17, 'a'), true, true},
                      RefusalCase{"Tab", "https://a.example/\t", true, true},
                      RefusalCase{"C1Control", "https://a.example/\xC2\x85", true, true},
                      RefusalCase{"HostOnlyPort", "http://:80/", false, true},
                      RefusalCase{"Mailto", "mailto:a@b.example", false, true}),
    [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
