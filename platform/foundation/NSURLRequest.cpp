/*
 * Defines the request class with NSObject as its superclass and implements its construction,
 * header lookup and copying. Header names are keys of a map whose comparator ignores case, so a
 * lookup of "content-type" finds "Content-Type".
 */
#include "platform/foundation/NSURLRequest.h"

#include <strings.h>

#include "platform/foundation/NSClassRegistry.h"

NS_DEFINE_CLASS(NSURLRequest, NSObject);

bool NSHTTPHeaderNameLess::operator()(const std::string& a, const std::string& b) const {
  // strcasecmp folds only ASCII case, so two names that differ just in letter case are a single
  // key in the map.
  return strcasecmp(a.c_str(), b.c_str()) < 0;
}

std::shared_ptr<NSURLRequest> NSURLRequest::requestWithURL(const std::shared_ptr<NSURL>& url) {
  return make<NSURLRequest>(&NSURLRequest::initWithURL, url);
}

void NSURLRequest::initWithURL(const std::shared_ptr<NSURL>& url) {
  NSObject::init();
  url_ = url;
}

std::optional<std::string> NSURLRequest::valueForHTTPHeaderField(const std::string& field) const {
  auto found = headers_.find(field);
  if (found == headers_.end()) return std::nullopt;
  return found->second;
}

std::shared_ptr<NSURLRequest> NSURLRequest::copy() const {
  // Always builds a plain NSURLRequest, even when called on a subclass, and then takes over the
  // URL, method, headers and timeout.
  auto copied = make<NSURLRequest>(&NSURLRequest::initWithURL, url_);
  copied->copyValuesFrom(*this);
  return copied;
}

void NSURLRequest::copyValuesFrom(const NSURLRequest& other) {
  url_ = other.url_;
  method_ = other.method_;
  headers_ = other.headers_;
  timeout_ = other.timeout_;
}
