#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Text helpers of the platform's string class. Text is UTF-8; lengths are in
// UTF-16 code units, as the platform counts them.
namespace NSString {

// UTF-16 length; invalid UTF-8 bytes count as one replacement character each.
std::size_t length(std::string_view text);

// The characters [location, location + length) counted in UTF-16 units,
// clamped to the text; a surrogate pair cut in half becomes U+FFFD.
std::string substringWithRange(std::string_view text, std::size_t location, std::size_t length);

// How "%@" prints a string that may be absent.
std::string describe(const std::optional<std::string>& text);

// Escapes text for use as one query component: every byte outside ASCII
// letters, digits and "-._~" becomes %XX with upper-case hex.
std::string stringByAddingPercentEncodingForQueryComponent(std::string_view text);

// Decodes %XX escapes of either case. Nothing when a "%" lacks two hex digits
// or the result is not UTF-8.
std::optional<std::string> stringByReplacingPercentEscapes(std::string_view text);

bool isValidUTF8(std::string_view bytes);

// Joins with exactly one "/" between base and component.
std::string stringByAppendingPathComponent(const std::string& base, const std::string& component);

}  // namespace NSString
