/*
 * Declares a request operation: the method and URL fixed at construction, and a reply that stays
 * at its defaults (not finished, status 0, empty strings, no object, no error) until finish stores
 * it. The manager builds one per request and finishes it on the main thread just before its
 * success or failure handler runs.
 */
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSObject.h"

// One request of the HTTP client and, once it has finished, its reply.
class HTTPRequestOperation : public NSObject {
 public:
  NS_DECLARE_CLASS(HTTPRequestOperation)

  HTTPRequestOperation(std::string method, std::string url) : method_(std::move(method)), url_(std::move(url)) {}

  const std::string& method() const { return method_; }
  // For a GET this already includes the form-encoded parameters the manager appended.
  const std::string& url() const { return url_; }

  bool isFinished() const { return finished_; }
  long statusCode() const { return statusCode_; }
  const std::string& contentType() const { return contentType_; }
  const std::string& responseString() const { return responseString_; }
  // Empty both on an error and when the reply had no body, so a success handler can receive no
  // object.
  const std::optional<nlohmann::json>& responseObject() const { return responseObject_; }
  const std::optional<NSError>& error() const { return error_; }

  // Set once by the client when the transfer has been decoded.
  void finish(long status, std::string contentType, std::string body, std::optional<nlohmann::json> object,
              std::optional<NSError> error);

 private:
  std::string method_;
  std::string url_;
  bool finished_ = false;
  long statusCode_ = 0;
  std::string contentType_;
  std::string responseString_;
  std::optional<nlohmann::json> responseObject_;
  std::optional<NSError> error_;
};
