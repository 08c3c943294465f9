/*
 * Reads an unsigned hex number from the current scan position, moving the position past it only
 * when at least one digit was read, so a failed scan leaves the scanner where it was.
 */
#include "platform/foundation/NSScanner.h"

#include <cctype>
#include <limits>

bool NSScanner::scanHexInt(unsigned int& value) {
  std::size_t at = location_;
  while (at < text_.size() && std::isspace(static_cast<unsigned char>(text_[at]))) ++at;
  // The "0x" is skipped only when a hex digit follows it, so "0xzz" reads just "0" and stops at
  // the "x".
  if (at + 1 < text_.size() && text_[at] == '0' && (text_[at + 1] == 'x' || text_[at + 1] == 'X') &&
      at + 2 < text_.size() && std::isxdigit(static_cast<unsigned char>(text_[at + 2])))
    at += 2;
  std::size_t start = at;
  unsigned long long result = 0;
  for (; at < text_.size() && std::isxdigit(static_cast<unsigned char>(text_[at])); ++at) {
    int digit =
        std::isdigit(static_cast<unsigned char>(text_[at])) ? text_[at] - '0' : std::tolower(text_[at]) - 'a' + 10;
    // Clamping after each digit keeps the result from overflowing: nine "F"s give 0xFFFFFFFF, and
    // further digits are still consumed.
    result = std::min<unsigned long long>(result * 16 + digit, std::numeric_limits<unsigned int>::max());
  }
  if (at == start) return false;
  value = static_cast<unsigned int>(result);
  location_ = at;
  return true;
}
