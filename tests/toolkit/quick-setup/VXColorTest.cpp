/*
 * Checks that VXColor::colorWithHex reads a six-character text as three two-character pairs for
 * red, green and blue. Each pair is divided by 255, and alpha is always 1. Any other length, and
 * an absent text, raise an NSException named "Error Color" with no reason. The parameterised cases
 * also fix how pairs that are not clean hex digits are read.
 */
#include "toolkit/quick-setup/VXColor.h"

#include <gtest/gtest.h>

#include "platform/foundation/NSException.h"

namespace {

// One parameter: the six-character input, and the byte value each channel should hold before it is
// scaled to 0..1.
struct HexCase {
  std::string hex;
  unsigned red, green, blue;
};

class ColorWithHex : public ::testing::TestWithParam<HexCase> {};

TEST_P(ColorWithHex, ReadsThreePairsAsAnOpaqueColour) {
  auto colour = VXColor::colorWithHex(GetParam().hex);
  ASSERT_TRUE(colour);
  // Exact float equality holds because both sides divide the same integer by 255.0f. For example,
  // "313746" gives 0x31 = 49, so red must equal 49/255.
  EXPECT_EQ(colour->red(), static_cast<float>(GetParam().red) / 255.0f);
  EXPECT_EQ(colour->green(), static_cast<float>(GetParam().green) / 255.0f);
  EXPECT_EQ(colour->blue(), static_cast<float>(GetParam().blue) / 255.0f);
  EXPECT_EQ(colour->alpha(), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ColorWithHex,
                         ::testing::Values(HexCase{"ffffff", 255, 255, 255}, HexCase{"313746", 49, 55, 70},
                                           HexCase{"ABC0C6", 0xab, 0xc0, 0xc6}, HexCase{"abc0c6", 0xab, 0xc0, 0xc6},
                                           HexCase{"000000", 0, 0, 0},
                                           // A pair that does not start with a hex digit reads as 0;
                                           // one that starts with one reads its leading digits.
                                           HexCase{"zz8000", 0, 0x80, 0}, HexCase{"3g3g3g", 3, 3, 3},
                                           HexCase{" f0x1f", 0xf, 0, 0x1f}, HexCase{"百度ff00", 0, 255, 0}));

// The parsed white must compare equal to the platform's own white colour, not merely come close to
// it.
TEST(ColorWithHex, WhiteIsExactlyWhite) {
  EXPECT_TRUE(UIColorEqual(VXColor::colorWithHex("ffffff"), UIColor::whiteColor()));
}

// The loop covers an absent text, an empty one, three characters, seven characters with a leading
// '#', and seven digits. Reaching ADD_FAILURE means colorWithHex returned instead of raising.
TEST(ColorWithHex, RaisesErrorColorForAnyLengthButSix) {
  for (const std::optional<std::string>& hex :
       {std::optional<std::string>(), std::optional<std::string>(""), std::optional<std::string>("fff"),
        std::optional<std::string>("#313746"), std::optional<std::string>("3137460")}) {
    try {
      VXColor::colorWithHex(hex);
      ADD_FAILURE() << "no exception for " << hex.value_or("(absent)");
    } catch (const NSException& exception) {
      EXPECT_EQ(exception.name(), "Error Color");
      // The exception carries only its name; its reason is expected to be empty.
      EXPECT_FALSE(exception.reason());
    }
  }
}

}  // namespace
