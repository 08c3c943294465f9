/*
 * Turns six-character hex text into an opaque UIColor: colorWithHex checks presence and length,
 * then component scans the pairs at offsets 0, 2 and 4 into 0–1 channels.
 */
#include "toolkit/quick-setup/VXColor.h"

#include "platform/foundation/NSException.h"
#include "platform/foundation/NSScanner.h"
#include "platform/foundation/NSString.h"

namespace VXColor {

namespace {

// One pair as the scanner reads it, divided in single precision.
CGFloat component(const std::string& pair) {
  unsigned int value = 0;
  // A failed scan leaves value at 0; the pair "31" reads 49, giving 49/255 ≈ 0.19.
  NSScanner::scannerWithString(pair).scanHexInt(value);
  return static_cast<float>(value) / 255.0f;
}

}  // namespace

std::shared_ptr<UIColor> colorWithHex(const std::optional<std::string>& hex) {
  if (!hex || NSString::length(*hex) != 6) throw NSException("Error Color");
  auto pair = [&](std::size_t at) { return NSString::substringWithRange(*hex, at, 2); };
  return UIColor::colorWithRed(component(pair(0)), component(pair(2)), component(pair(4)), 1);
}

}  // namespace VXColor
