#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSURLRequest.h"
#include "platform/foundation/NSURLResponse.h"
#include "platform/network/HTTPTransport.h"

// Loads a request on the calling thread and blocks until it has ended: for
// worker threads. http and https go through libcurl with the HTTP client's
// options and limits (redirects, gzip, HTTPTransport::kMaximumBodySize); file
// URLs are read from disk under the same size limit. Failures are NSErrors in
// NSURLErrorDomain (docs/decisions.md, docs/platform-web.md).
class NSURLConnection {
 public:
  struct Loaded {
    std::optional<std::string> data;          // absent exactly when there is an error
    std::shared_ptr<NSURLResponse> response;  // when a reply or a file was read
    std::optional<NSError> error;
  };

  // The bytes, or nothing with `*error` set; `response` and `error` may be null.
  static std::optional<std::string> sendSynchronousRequest(const std::shared_ptr<NSURLRequest>& request,
                                                           std::shared_ptr<NSURLResponse>* response,
                                                           std::optional<NSError>* error);
  static Loaded load(const std::shared_ptr<NSURLRequest>& request);

  // The request as the transport sends it. A header whose name or value holds
  // a line break or NUL, or whose name is empty or holds ":", is left out, so
  // no field can add lines of its own.
  static HTTPTransport::Request transportRequest(const NSURLRequest& request);
  // A regular file of at most HTTPTransport::kMaximumBodySize bytes.
  static Loaded loadFile(const std::shared_ptr<NSURL>& url);
};
