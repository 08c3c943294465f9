#pragma once

#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// Helpers on decoded JSON objects.
namespace VXDictionary {

// Pretty-printed JSON text.
std::string stringValue(const nlohmann::json& dictionary);

// The value for `key`, or nothing when the receiver is not an object, the key
// is missing or its value is null. The pointer lives as long as the receiver.
const nlohmann::json* safeObjectForKey(const nlohmann::json& dictionary, const std::string& key);

// The value for `key` when it is a string; any other value reads as absent.
std::optional<std::string> safeStringForKey(const nlohmann::json& dictionary, const std::string& key);

// The same look-up on the application's own maps (a service's lists by type).
template <class Map>
const typename Map::mapped_type* safeObjectForKey(const Map& dictionary, const typename Map::key_type& key) {
  auto found = dictionary.find(key);
  return found == dictionary.end() ? nullptr : &found->second;
}

}  // namespace VXDictionary
