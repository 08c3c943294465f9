#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/network/HTTPRequestOperationManager.h"

// Where an answer may come from.
enum class CacheMethod {
  CacheOnly = 0,         // the cache only; the network is never used
  Network = 1,           // the network; the cache is not read
  NetworkElseCache = 2,  // the network; the cache when the network fails
  CacheElseNetwork = 3,  // the cache when it has an entry, else the network
};

// The HTTP client's manager with a reply cache in front of GET and POST. Every
// successful network reply is stored in the shared disk cache for a day under
// the MD5 of "URL, joiner, parameters", as the body bytes that arrived; the
// cache method decides where the answer comes from. Answers from the cache
// carry no operation.
class VXHTTPRequestOperationManager : public HTTPRequestOperationManager {
 public:
  NS_DECLARE_CLASS(VXHTTPRequestOperationManager)

  static std::shared_ptr<VXHTTPRequestOperationManager> manager();

  using HTTPRequestOperationManager::GET;
  using HTTPRequestOperationManager::POST;

  // The operation when the network is used; nothing when the cache answered.
  // Any cache method outside 0-3 behaves as CacheMethod::Network.
  Operation GET(const std::optional<std::string>& url, const std::optional<nlohmann::json>& parameters,
                CacheMethod cacheMethod, Success success, Failure failure);
  Operation POST(const std::optional<std::string>& url, const std::optional<nlohmann::json>& parameters,
                 CacheMethod cacheMethod, Success success, Failure failure);

  // The text whose MD5 is the cache key: the URL, "?" (or "&" for a GET whose
  // URL already holds a "?"), then the parameters' JSON text or "(null)".
  static std::string cacheKeyText(const std::string& method, const std::optional<std::string>& url,
                                  const std::optional<nlohmann::json>& parameters);

 private:
  Operation request(const std::string& method, const std::optional<std::string>& url,
                    const std::optional<nlohmann::json>& parameters, CacheMethod cacheMethod, Success success,
                    Failure failure);
};
