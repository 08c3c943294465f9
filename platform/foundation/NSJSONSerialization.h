#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// The platform's JSON reader and writer on nlohmann-json. JSON null stays
// distinct from a missing key.
namespace NSJSONSerialization {

// Strict reading: the top level must be an object or an array; scalars,
// trailing text, comments, invalid UTF-8 and bad escapes give nothing.
std::optional<nlohmann::json> JSONObjectWithData(std::string_view data);

// Pretty-printed text with two-space indents. Keys are sorted, so equal values
// give equal text; invalid UTF-8 in strings is replaced, never thrown.
std::string prettyPrintedData(const nlohmann::json& object);

}  // namespace NSJSONSerialization
