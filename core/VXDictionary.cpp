/*
 * Looks up keys in decoded JSON objects. A receiver that is not an object, a missing key and a
 * null value all read as absent, and the string look-up builds on that rule.
 */
#include "core/VXDictionary.h"

#include "platform/foundation/NSJSONSerialization.h"

namespace VXDictionary {

std::string stringValue(const nlohmann::json& dictionary) { return NSJSONSerialization::prettyPrintedData(dictionary); }

const nlohmann::json* safeObjectForKey(const nlohmann::json& dictionary, const std::string& key) {
  if (!dictionary.is_object()) return nullptr;
  auto found = dictionary.find(key);
  return found == dictionary.end() || found->is_null() ? nullptr : &*found;
}

std::optional<std::string> safeStringForKey(const nlohmann::json& dictionary, const std::string& key) {
  const nlohmann::json* value = safeObjectForKey(dictionary, key);
  // A number, array or other non-string value gives nothing rather than being converted.
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

}  // namespace VXDictionary
