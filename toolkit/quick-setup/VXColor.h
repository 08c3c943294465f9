#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/drawing/UIColor.h"

// Colours written as six hex digits without a number sign ("313746").
namespace VXColor {

// An opaque colour from "rrggbb". Raises NSException "Error Color" when the
// text is absent or not six characters long; a pair that does not start with a
// hex digit reads as 0.
std::shared_ptr<UIColor> colorWithHex(const std::optional<std::string>& hex);

}  // namespace VXColor
