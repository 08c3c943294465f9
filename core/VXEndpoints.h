#pragma once

#include <cstddef>
#include <string>

// Where the application's two endpoints live: compiled in, and overridden by
// VEXLO_SEARCH_HOST and VEXLO_APPS_HOST ("host" or "host:port").
namespace VXEndpoints {

std::string searchHost();
std::string appsHost();

// The fixed query identifier of the search endpoint.
extern const char* const kSearchQueryIdentifier;

// The search engine identifier ("cx") for a cloud-drive type; types above 9
// use type 0's.
const std::string& engineIdentifierForPanType(std::size_t panType);

inline constexpr std::size_t kPanTypeCount = 10;

}  // namespace VXEndpoints
