/*
 * Builds a search URL from a fixed base plus per-request query parameters and sends it as a GET
 * through the shared caching manager, network first. The lowercase MD5 of the base is the "sig"
 * parameter and is cached per thread. "nocache" and "gl" get fresh random values on each call.
 */
#include "core/VXSearchURLRequest.h"

#include <algorithm>
#include <cmath>

#include "core/VXEndpoints.h"
#include "core/VXString.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/Random.h"

namespace {

// Seconds since 1970, truncated, then a random 0-998: no separator.
std::string nocacheValue() {
  auto seconds = static_cast<long long>(std::trunc(Clock::shared().now()));
  // With 12345 seconds and a random 7 this gives "123457"; without a separator the split cannot be
  // recovered.
  return std::to_string(seconds) + std::to_string(Random::arc4random() % 999);
}

// Four random numbers 0-254 joined by ".".
std::string glValue() {
  std::string value;
  for (int i = 0; i < 4; ++i) {
    if (i > 0) value += '.';
    // Taking the value modulo 255 limits each part to 0-254.
    value += std::to_string(Random::arc4random() % 255);
  }
  return value;
}

std::string lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The "sig" of a base URL, hashed once per base: the base changes only with the search host.
std::string signature(const std::string& base) {
  // Kept per thread, so no lock is needed. The first call always hashes because lastSignature
  // starts empty.
  thread_local std::string lastBase, lastSignature;
  if (lastSignature.empty() || base != lastBase) {
    lastSignature = lowercase(VXString::md5Encode(base));
    lastBase = base;
  }
  return lastSignature;
}

std::string searchURL(std::size_t panType, const std::string& keyWord, std::int64_t start) {
  std::string nocache = nocacheValue();
  std::string gl = glValue();
  std::string url = VXSearchURLRequest::baseURL();
  // Signed before the per-request parameters are appended, so the signature covers the base alone.
  std::string sig = signature(url);
  url += "&nocache=" + nocache;
  // Only the keyword is percent-encoded; the other appended values are digits, dots, the
  // signature, or the endpoint identifier.
  url += "&q=" + NSString::stringByAddingPercentEncodingForQueryComponent(keyWord);
  url += "&start=" + std::to_string(start);
  url += "&gl=" + gl;
  url += "&sig=" + sig;
  // The custom-engine identifier is what selects the cloud-drive type being searched.
  url += "&cx=" + VXEndpoints::engineIdentifierForPanType(panType);
  return url;
}

}  // namespace

std::string VXSearchURLRequest::baseURL() {
  // The base already holds "?", so every appended parameter starts with "&"; by the cache-key
  // rule, its joiner is "&" too.
  return "http://" + VXEndpoints::searchHost() +
         "/uds/GwebSearch?rsz=filtered_cse&hl=zh_CN&source=gsc&gss=.me&safe=off&filter=0&qid=" +
         VXEndpoints::kSearchQueryIdentifier + "&context=1&key=notsupplied&v=1.0";
}

void VXSearchURLRequest::apiSearchWithSouceType(int souceType, std::size_t panType, const std::string& keyWord,
                                                std::int64_t start, Success success, const Failure& failure) {
  std::optional<std::string> url;
  // Any other source leaves the URL absent when it is handed to the manager.
  if (souceType == 0) url = searchURL(panType, keyWord, start);
  try {
    auto manager = VXHTTPRequestOperationManager::manager();
    manager->GET(url, std::nullopt, CacheMethod::NetworkElseCache, std::move(success), failure);
  } catch (const NSException&) {
    // The exception's details are dropped, and the failure gets no operation.
    if (failure) failure(nullptr, NSError{"Error", 404, {}});
  }
}
