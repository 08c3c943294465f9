#pragma once

#include <cstddef>
#include <string>

// Reads values from the front of a text, as the platform's scanner does.
class NSScanner {
 public:
  explicit NSScanner(std::string text) : text_(std::move(text)) {}

  static NSScanner scannerWithString(const std::string& text) { return NSScanner(text); }

  // Skips white space and an optional "0x", then reads hex digits. False, and
  // `value` untouched, when there are none; values past 32 bits saturate.
  bool scanHexInt(unsigned int& value);

  std::size_t scanLocation() const { return location_; }

 private:
  std::string text_;
  std::size_t location_ = 0;
};
