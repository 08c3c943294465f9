/*
 * Builds errors whose user info carries a description, and reads that description back with a
 * domain-and-code fallback.
 */
#include "platform/foundation/NSError.h"

NSError NSError::withDescription(std::string domain, long code, const std::string& description) {
  return NSError{std::move(domain), code, {{NSLocalizedDescriptionKey, description}}};
}

std::string NSError::localizedDescription() const {
  auto found = userInfo.find(NSLocalizedDescriptionKey);
  if (found != userInfo.end()) return found->second;
  // Without a description, domain NSURLErrorDomain and code -1001 give "NSURLErrorDomain error
  // -1001".
  return domain + " error " + std::to_string(code);
}
