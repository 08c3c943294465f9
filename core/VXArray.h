#pragma once

#include <string>

#include <nlohmann/json.hpp>

// Helpers on decoded JSON arrays.
namespace VXArray {

// Pretty-printed JSON text.
std::string stringValue(const nlohmann::json& array);

}  // namespace VXArray
