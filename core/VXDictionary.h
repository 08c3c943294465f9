#pragma once

#include <string>

#include <nlohmann/json.hpp>

// Helpers on decoded JSON objects.
namespace VXDictionary {

// Pretty-printed JSON text.
std::string stringValue(const nlohmann::json& dictionary);

}  // namespace VXDictionary
