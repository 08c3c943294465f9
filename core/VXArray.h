#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

// Helpers on decoded JSON arrays and on the application's own lists.
namespace VXArray {

// Pretty-printed JSON text.
std::string stringValue(const nlohmann::json& array);

// Element `index`, or nothing when the receiver is not an array or the index
// is not below its count. The pointer lives as long as the receiver.
const nlohmann::json* safeObjectAtIndex(const nlohmann::json& array, std::size_t index);

// Element `index` of a list of objects, or nothing past the end.
template <class T>
std::shared_ptr<T> safeObjectAtIndex(const std::vector<std::shared_ptr<T>>& array, std::size_t index) {
  return index < array.size() ? array[index] : nullptr;
}

// The group sizes of a text such as "2,3": each piece read as the platform's
// integerValue reads text.
std::vector<std::int64_t> splitterSizes(const std::string& formatString);

// The elements in consecutive groups of the sizes listed in `formatString`;
// the last size repeats. A size is compared as unsigned, so a negative one
// never fills and the rest all join its group. No elements, no groups.
template <class T>
std::vector<std::vector<T>> splitterWithFormatString(const std::vector<T>& array, const std::string& formatString) {
  std::vector<std::int64_t> sizes = splitterSizes(formatString);
  std::vector<std::vector<T>> groups;
  if (array.empty()) return groups;
  groups.emplace_back();
  for (const T& element : array) {
    std::size_t group = groups.size() - 1;
    auto size = static_cast<std::uint64_t>(group < sizes.size() ? sizes[group] : sizes.back());
    if (groups.back().size() >= size) groups.emplace_back();
    groups.back().push_back(element);
  }
  return groups;
}

// The first element that `block` accepts; nothing without a block or a match.
template <class T>
std::optional<T> getObjectWithBlock(const std::vector<T>& array,
                                    const std::type_identity_t<std::function<bool(const T&)>>& block) {
  if (!block) return std::nullopt;
  for (const T& element : array)
    if (block(element)) return element;
  return std::nullopt;
}

}  // namespace VXArray
