#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/NSRange.h"

// Maps UTF-16 offsets, the platform's text unit, onto the UTF-8 bytes Pango and std::string use.
// Ill-formed UTF-8 is replaced first, one U+FFFD per maximal bad sequence, as NSString::length counts it.
class UTF16Index {
 public:
  explicit UTF16Index(std::string_view utf8);

  // The text as well-formed UTF-8.
  const std::string& text() const { return text_; }
  std::size_t length() const { return starts_.size() - 1; }

  // Start byte in text() of the character holding UTF-16 unit `offset`; the end of the text past the end.
  // The low half of a surrogate pair maps to the start of its character.
  std::size_t byteOffset(std::size_t offset) const;

  // The units of `range`, clamped to the text. A surrogate pair cut by the range leaves U+FFFD for its half,
  // so the result is as long as the range.
  std::string substring(NSRange range) const;

 private:
  bool isLowHalf(std::size_t offset) const;

  std::string text_;
  std::vector<std::size_t> starts_;  // one per UTF-16 unit, then the text's size
};
