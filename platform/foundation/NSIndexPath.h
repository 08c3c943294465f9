#pragma once

#include <compare>
#include <cstdint>
#include <string>

// A place in a sectioned list: a table's row or a collection view's item
// within a section. A plain value, ordered by section, then row.
struct NSIndexPath {
  std::int64_t section = 0;
  std::int64_t row = 0;

  static constexpr NSIndexPath indexPathForRow(std::int64_t row, std::int64_t section) { return {section, row}; }
  static constexpr NSIndexPath indexPathForItem(std::int64_t item, std::int64_t section) { return {section, item}; }

  // The collection view's name for the same position.
  constexpr std::int64_t item() const { return row; }

  auto operator<=>(const NSIndexPath&) const = default;
};

// "{section, row}", for messages and test output.
inline std::string NSStringFromIndexPath(const NSIndexPath& indexPath) {
  return "{" + std::to_string(indexPath.section) + ", " + std::to_string(indexPath.row) + "}";
}
