#include "core/VXHTTPRequestOperationManager.h"

#include "core/VXArray.h"
#include "core/VXDictionary.h"
#include "core/VXString.h"
#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSString.h"
#include "platform/network/DiskCache.h"

NS_DEFINE_CLASS(VXHTTPRequestOperationManager, HTTPRequestOperationManager);

namespace {

// A usable cache entry for `key`: present, unexpired, UTF-8 and JSON. An entry
// that fails any of these counts as no entry at all.
std::optional<nlohmann::json> cachedReply(const std::string& key) {
  auto bytes = DiskCache::sharedCache().dataForKey(key);
  if (!bytes || !NSString::isValidUTF8(*bytes)) return std::nullopt;
  return VXString::objectValue(*bytes);
}

// Stores the body as it arrived: it has parsed, so it reads back as the same
// reply, and it is never larger than the reply. An empty body (no reply)
// leaves the earlier entry alone. The worker pool writes the file; reads of
// the key answer from the queued bytes until then.
void storeReply(const std::string& key, const HTTPRequestOperationManager::Operation& operation, bool hasReply) {
  if (!hasReply || !operation) return;
  DiskCache::sharedCache().setDataInBackground(operation->responseString(), key);
}

// The cache methods that read the cache before the network; anything else is the network first.
bool readsCacheFirst(CacheMethod method) {
  return method == CacheMethod::CacheOnly || method == CacheMethod::CacheElseNetwork;
}

}  // namespace

std::shared_ptr<VXHTTPRequestOperationManager> VXHTTPRequestOperationManager::manager() {
  return makeManager<VXHTTPRequestOperationManager>();
}

std::string VXHTTPRequestOperationManager::cacheKeyText(const std::string& method,
                                                        const std::optional<std::string>& url,
                                                        const std::optional<nlohmann::json>& parameters) {
  bool urlHasQuery = url && url->find('?') != std::string::npos;
  std::string joiner = method == "GET" && urlHasQuery ? "&" : "?";
  std::string parametersText = "(null)";
  if (parameters && !parameters->is_null())
    parametersText =
        parameters->is_array() ? VXArray::stringValue(*parameters) : VXDictionary::stringValue(*parameters);
  return NSString::describe(url) + joiner + parametersText;
}

VXHTTPRequestOperationManager::Operation VXHTTPRequestOperationManager::GET(
    const std::optional<std::string>& url, const std::optional<nlohmann::json>& parameters, CacheMethod cacheMethod,
    Success success, Failure failure) {
  return request("GET", url, parameters, cacheMethod, std::move(success), std::move(failure));
}

VXHTTPRequestOperationManager::Operation VXHTTPRequestOperationManager::POST(
    const std::optional<std::string>& url, const std::optional<nlohmann::json>& parameters, CacheMethod cacheMethod,
    Success success, Failure failure) {
  return request("POST", url, parameters, cacheMethod, std::move(success), std::move(failure));
}

VXHTTPRequestOperationManager::Operation VXHTTPRequestOperationManager::request(
    const std::string& method, const std::optional<std::string>& url, const std::optional<nlohmann::json>& parameters,
    CacheMethod cacheMethod, Success success, Failure failure) {
  std::string keyText = cacheKeyText(method, url, parameters);
  NSLog(keyText);
  std::string key = VXString::md5Encode(keyText);

  if (readsCacheFirst(cacheMethod)) {
    if (auto cached = cachedReply(key)) {
      if (success) success(nullptr, cached);
      return nullptr;
    }
    if (cacheMethod == CacheMethod::CacheOnly) {
      if (failure) failure(nullptr, std::nullopt);
      return nullptr;
    }
  }

  // The reply is handed on as the client gives it (a reference, or a value to move), never copied;
  // its store is queued after that, off the path to the handler.
  auto onSuccess = [key, success](const Operation& operation, auto&& reply) {
    bool hasReply = reply.has_value();
    if (success) success(operation, std::forward<decltype(reply)>(reply));
    storeReply(key, operation, hasReply);
  };
  auto onFailure = [key, cacheMethod, success = std::move(success), failure = std::move(failure)](
                       const Operation& operation, const std::optional<NSError>& error) {
    if (cacheMethod == CacheMethod::NetworkElseCache) {
      if (auto cached = cachedReply(key)) {
        if (success) success(nullptr, cached);
        return;
      }
    }
    if (failure) failure(operation, error);
  };
  return method == "GET" ? HTTPRequestOperationManager::GET(url, parameters, onSuccess, onFailure)
                         : HTTPRequestOperationManager::POST(url, parameters, onSuccess, onFailure);
}
