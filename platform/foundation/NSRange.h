#pragma once

#include <cstddef>
#include <limits>
#include <string>

// A span of text or of a list: in UTF-16 units for text, as the platform counts.
struct NSRange {
  std::size_t location = 0;
  std::size_t length = 0;
  bool operator==(const NSRange&) const = default;
};

// "Not found", the platform's largest signed integer.
inline constexpr std::size_t NSNotFound = static_cast<std::size_t>(std::numeric_limits<std::ptrdiff_t>::max());

inline constexpr NSRange NSMakeRange(std::size_t location, std::size_t length) { return {location, length}; }
inline constexpr std::size_t NSMaxRange(const NSRange& range) { return range.location + range.length; }
inline constexpr bool NSLocationInRange(std::size_t location, const NSRange& range) {
  return location >= range.location && location - range.location < range.length;
}

// "{location, length}".
inline std::string NSStringFromRange(const NSRange& range) {
  return "{" + std::to_string(range.location) + ", " + std::to_string(range.length) + "}";
}
