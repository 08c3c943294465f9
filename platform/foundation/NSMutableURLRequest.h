#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSURLRequest.h"

// A request whose URL, method, headers and timeout can change.
class NSMutableURLRequest : public NSURLRequest {
 public:
  NS_DECLARE_CLASS(NSMutableURLRequest)

  // alloc + initWithURL.
  static std::shared_ptr<NSMutableURLRequest> requestWithURL(const std::shared_ptr<NSURL>& url);

  void setURL(std::shared_ptr<NSURL> url) { url_ = std::move(url); }
  void setHTTPMethod(std::string method) { method_ = std::move(method); }
  // Replaces the field's value (whatever the case of its name); an absent
  // value removes the field.
  void setValue(const std::optional<std::string>& value, const std::string& field);
  void setTimeoutInterval(double seconds) { timeout_ = seconds; }
};
