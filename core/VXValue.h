#pragma once

#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

// How the platform's string and number classes read an integer out of a value.
namespace VXValue {

// Leading white space, an optional sign, then decimal digits; 0 when there are
// none. Values past 64 bits saturate.
std::int64_t integerValue(std::string_view text);

// A number gives its integer part (saturating), true 1, a string as above, and
// anything else (null, false, objects, arrays) 0.
std::int64_t integerValue(const nlohmann::json& value);

}  // namespace VXValue
