#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSURL.h"

// Header names compare without regard to ASCII case, as HTTP has them.
struct NSHTTPHeaderNameLess {
  bool operator()(const std::string& a, const std::string& b) const;
};
using NSHTTPHeaderFields = std::map<std::string, std::string, NSHTTPHeaderNameLess>;

// A request for one URL: method "GET", no headers, a 60 s timeout unless a
// mutable request changes them.
class NSURLRequest : public NSObject {
 public:
  NS_DECLARE_CLASS(NSURLRequest)

  static constexpr double kDefaultTimeoutInterval = 60;

  // alloc + initWithURL.
  static std::shared_ptr<NSURLRequest> requestWithURL(const std::shared_ptr<NSURL>& url);
  virtual void initWithURL(const std::shared_ptr<NSURL>& url);

  // Absent when made without one.
  const std::shared_ptr<NSURL>& URL() const { return url_; }
  const std::string& HTTPMethod() const { return method_; }
  const NSHTTPHeaderFields& allHTTPHeaderFields() const { return headers_; }
  std::optional<std::string> valueForHTTPHeaderField(const std::string& field) const;
  double timeoutInterval() const { return timeout_; }

  // An immutable request with the same values.
  std::shared_ptr<NSURLRequest> copy() const;

 protected:
  void copyValuesFrom(const NSURLRequest& other);

  std::shared_ptr<NSURL> url_;
  std::string method_ = "GET";
  NSHTTPHeaderFields headers_;
  double timeout_ = kDefaultTimeoutInterval;
};
