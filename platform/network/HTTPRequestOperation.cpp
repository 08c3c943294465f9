/*
 * Registers HTTPRequestOperation with the class registry and stores a reply in finish, which
 * overwrites every reply field and marks the operation finished.
 */
#include "platform/network/HTTPRequestOperation.h"

#include "platform/foundation/NSClassRegistry.h"

NS_DEFINE_CLASS(HTTPRequestOperation, NSObject);

void HTTPRequestOperation::finish(long status, std::string contentType, std::string body,
                                  std::optional<nlohmann::json> object, std::optional<NSError> error) {
  finished_ = true;
  statusCode_ = status;
  contentType_ = std::move(contentType);
  responseString_ = std::move(body);
  responseObject_ = std::move(object);
  error_ = std::move(error);
}
