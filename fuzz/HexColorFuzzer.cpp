// VXColor::colorWithHex on any text: six characters give an opaque colour with
// parts in 0..1, any other length raises "Error Color".

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSString.h"
#include "toolkit/quick-setup/VXColor.h"

namespace {

bool isPart(double part) { return part >= 0 && part <= 1; }  // false for NaN

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value of the pair at `at` when both are hex digits, else -1.
int pairValue(const std::string& hex, std::size_t at) {
  int high = hexDigit(hex[at]), low = hexDigit(hex[at + 1]);
  return high < 0 || low < 0 ? -1 : high * 16 + low;
}

void checkPart(double part, const std::string& hex, std::size_t at) {
  FuzzCheck::require(isPart(part), "a colour part lies in 0..1");
  // Six bytes are six characters only when all are ASCII, so the pairs are bytes.
  int value = hex.size() == 6 ? pairValue(hex, at) : -1;
  if (value >= 0) FuzzCheck::require(std::lround(part * 255) == value, "a hex pair reads back as its value");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string hex(reinterpret_cast<const char*>(data), size);
  bool sixCharacters = NSString::length(hex) == 6;
  std::shared_ptr<UIColor> color;
  try {
    color = VXColor::colorWithHex(hex);
  } catch (const NSException& exception) {
    FuzzCheck::require(!sixCharacters, "six characters never raise");
    FuzzCheck::require(exception.name() == "Error Color", "a wrong length raises \"Error Color\"");
    return 0;
  }
  FuzzCheck::require(sixCharacters, "a text that is not six characters long raises");
  FuzzCheck::require(color != nullptr, "six characters give a colour");
  checkPart(color->red(), hex, 0);
  checkPart(color->green(), hex, 2);
  checkPart(color->blue(), hex, 4);
  FuzzCheck::require(color->alpha() == 1, "the colour is opaque");
  return 0;
}
