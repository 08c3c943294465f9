#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// Helpers on strings.
namespace VXString {

// MD5 of the UTF-8 bytes up to the first zero byte, as 32 upper-case hex digits.
std::string md5Encode(const std::string& text);

// The JSON object or array the text holds, or nothing.
std::optional<nlohmann::json> objectValue(const std::string& text);

}  // namespace VXString
