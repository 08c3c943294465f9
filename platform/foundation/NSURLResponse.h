#pragma once

#include <memory>
#include <string>

#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSURL.h"

// What a load got back besides the bytes: the URL asked for, the HTTP status
// (0 for a file) and the content type as sent (empty for a file).
class NSURLResponse : public NSObject {
 public:
  NS_DECLARE_CLASS(NSURLResponse)

  NSURLResponse(std::shared_ptr<NSURL> url, long statusCode, std::string contentType)
      : url_(std::move(url)), statusCode_(statusCode), contentType_(std::move(contentType)) {}

  const std::shared_ptr<NSURL>& URL() const { return url_; }
  long statusCode() const { return statusCode_; }
  const std::string& contentType() const { return contentType_; }

 private:
  std::shared_ptr<NSURL> url_;
  long statusCode_ = 0;
  std::string contentType_;
};
