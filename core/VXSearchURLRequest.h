#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/VXHTTPRequestOperationManager.h"

// Builds the web-search URL for a keyword, a data source, a cloud-drive type
// and a page start, and sends it through the caching manager, network first.
class VXSearchURLRequest {
 public:
  using Success = VXHTTPRequestOperationManager::Success;
  using Failure = VXHTTPRequestOperationManager::Failure;

  // Only data source 0 has a URL; any other ends in failure(nothing, "Error"
  // 404) before the call returns, as does a request the client refuses.
  static void apiSearchWithSouceType(int souceType, std::size_t panType, const std::string& keyWord, std::int64_t start,
                                     Success success, const Failure& failure);

  // The fixed part of every search URL; its MD5 is the "sig" parameter.
  static std::string baseURL();
};
