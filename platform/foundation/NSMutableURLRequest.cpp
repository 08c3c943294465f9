/*
 * Registers the mutable request class under NSURLRequest and implements its factory and header
 * setter.
 */
#include "platform/foundation/NSMutableURLRequest.h"

#include "platform/foundation/NSClassRegistry.h"

NS_DEFINE_CLASS(NSMutableURLRequest, NSURLRequest);

std::shared_ptr<NSMutableURLRequest> NSMutableURLRequest::requestWithURL(const std::shared_ptr<NSURL>& url) {
  return make<NSMutableURLRequest>(&NSMutableURLRequest::initWithURL, url);
}

void NSMutableURLRequest::setValue(const std::optional<std::string>& value, const std::string& field) {
  // Erasing first lets an absent value remove the field and a present one replace it, since
  // emplace keeps an existing key.
  headers_.erase(field);
  if (value) headers_.emplace(field, *value);
}
