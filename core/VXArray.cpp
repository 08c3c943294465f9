/*
 * Looks up elements of decoded JSON arrays, with the receiver's type and bounds checked, and
 * pretty-prints them. It also splits a comma-separated format string into the group sizes that
 * splitterWithFormatString groups by.
 */
#include "core/VXArray.h"

#include "core/VXValue.h"
#include "platform/foundation/NSJSONSerialization.h"

namespace VXArray {

std::string stringValue(const nlohmann::json& array) { return NSJSONSerialization::prettyPrintedData(array); }

const nlohmann::json* safeObjectAtIndex(const nlohmann::json& array, std::size_t index) {
  return array.is_array() && index < array.size() ? &array[index] : nullptr;
}

std::vector<std::int64_t> splitterSizes(const std::string& formatString) {
  std::vector<std::int64_t> sizes;
  std::size_t start = 0;
  // Each comma ends a piece, so "2,3" pushes 2 here and leaves "3" for after the loop, while "2,"
  // leaves an empty last piece.
  for (std::size_t comma = formatString.find(','); comma != std::string::npos; comma = formatString.find(',', start)) {
    sizes.push_back(VXValue::integerValue(std::string_view(formatString).substr(start, comma - start)));
    start = comma + 1;
  }
  // The text after the last comma, or the whole text when there is none, is always pushed, so the
  // result is never empty, which sizes.back() in the grouping template relies on.
  sizes.push_back(VXValue::integerValue(std::string_view(formatString).substr(start)));
  return sizes;
}

}  // namespace VXArray
