#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// The platform's JSON reader and writer on nlohmann-json. JSON null stays
// distinct from a missing key.
namespace NSJSONSerialization {

// Arrays and objects nest at most this deep in anything read. Every reader of
// JSON from the network or disk goes through JSONObjectWithData, so copying,
// printing and destroying an accepted value stay within this depth too.
inline constexpr std::size_t kMaximumDepth = 512;

// Strict reading: the top level must be an object or an array; scalars,
// trailing text, comments, invalid UTF-8, bad escapes and nesting deeper than
// maximumDepth give nothing. The parse itself never recurses.
std::optional<nlohmann::json> JSONObjectWithData(std::string_view data);

// Pretty-printed text with two-space indents. Keys are sorted, so equal values
// give equal text; invalid UTF-8 in strings is replaced, never thrown.
std::string prettyPrintedData(const nlohmann::json& object);

}  // namespace NSJSONSerialization
