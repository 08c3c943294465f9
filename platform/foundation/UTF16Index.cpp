/*
 * Builds, in one pass, a repaired copy of the UTF-8 text and a table from each UTF-16 unit to its
 * character's first byte; lookups and substrings then just index that table.
 */
#include "platform/foundation/UTF16Index.h"

#include <unicode/utf8.h>

#include <algorithm>

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

UTF16Index::UTF16Index(std::string_view utf8) {
  text_.reserve(utf8.size());
  starts_.reserve(utf8.size() + 1);
  const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
  const auto size = static_cast<int32_t>(utf8.size());
  for (int32_t i = 0; i < size;) {
    int32_t start = i;
    UChar32 c;
    U8_NEXT(bytes, i, size, c);
    starts_.push_back(text_.size());
    // U8_NEXT yields a negative value for an ill-formed sequence and has already stepped past it,
    // so one replacement stands for the whole sequence.
    if (c < 0) {
      text_ += kReplacement;
      continue;
    }
    // A character above U+FFFF takes two UTF-16 units; both entries point at its first byte, which
    // is how isLowHalf spots the second.
    if (c > 0xFFFF) starts_.push_back(text_.size());
    text_.append(utf8.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
  }
  starts_.push_back(text_.size());
}

std::size_t UTF16Index::byteOffset(std::size_t offset) const { return starts_[std::min(offset, length())]; }

bool UTF16Index::isLowHalf(std::size_t offset) const {
  return offset > 0 && offset < length() && starts_[offset] == starts_[offset - 1];
}

std::string UTF16Index::substring(NSRange range) const {
  std::size_t begin = std::min(range.location, length());
  std::size_t end = begin + std::min(range.length, length() - begin);
  std::string result;
  if (begin < end && isLowHalf(begin)) {
    result += kReplacement;
    ++begin;
  }
  if (begin == end) return result;
  bool cutsPair = isLowHalf(end);
  std::size_t endByte = cutsPair ? starts_[end - 1] : starts_[end];
  result.append(text_, starts_[begin], endByte - starts_[begin]);
  if (cutsPair) result += kReplacement;
  return result;
}
