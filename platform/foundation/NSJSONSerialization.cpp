#include "NSJSONSerialization.h"

namespace NSJSONSerialization {

std::optional<nlohmann::json> JSONObjectWithData(std::string_view data) {
  auto parsed = nlohmann::json::parse(data, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/false);
  if (parsed.is_discarded() || !(parsed.is_object() || parsed.is_array())) return std::nullopt;
  return parsed;
}

std::string prettyPrintedData(const nlohmann::json& object) {
  return object.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace NSJSONSerialization
