/*
 * Reads a 64-bit integer out of text or a JSON value, saturating instead of overflowing. Floating
 * numbers are cut toward zero and clamped, strings go through the text parser, and every other
 * value counts as 0.
 */
#include "core/VXValue.h"

#include <cmath>
#include <limits>

namespace VXValue {

namespace {

constexpr auto kMaximum = std::numeric_limits<std::int64_t>::max();
constexpr auto kMinimum = std::numeric_limits<std::int64_t>::min();

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::int64_t truncated(double number) {
  if (std::isnan(number)) return 0;
  // 2^63 itself is out of range, so compare against it as a double.
  if (number >= 9223372036854775808.0) return kMaximum;
  if (number <= -9223372036854775808.0) return kMinimum;
  // The cast cuts toward zero: -2.7 gives -2.
  return static_cast<std::int64_t>(number);
}

}  // namespace

std::int64_t integerValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Accumulate towards the sign so that the minimum is reachable.
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    int digit = text[i] - '0';
    if (negative) {
      // Example: "-9223372036854775808" reaches -922337203685477580 before its last digit, and
      // (kMinimum + 8) / 10 equals that, so the step lands exactly on the minimum. Characters
      // after the digits are ignored, so "12ab" gives 12.
      if (value < (kMinimum + digit) / 10) return kMinimum;
      value = value * 10 - digit;
    } else {
      if (value > (kMaximum - digit) / 10) return kMaximum;
      value = value * 10 + digit;
    }
  }
  return value;
}

std::int64_t integerValue(const nlohmann::json& value) {
  if (value.is_number_integer()) {
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(kMaximum)) return kMaximum;
    return value.get<std::int64_t>();
  }
  if (value.is_number_float()) return truncated(value.get<double>());
  if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
  if (value.is_string()) return integerValue(std::string_view(value.get_ref<const std::string&>()));
  return 0;
}

}  // namespace VXValue
