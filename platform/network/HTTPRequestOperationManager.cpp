/*
 * Sends GET and POST requests whose parameters are form-encoded, through the shared HTTPTransport,
 * and decodes JSON replies. send builds the transport request, creates an HTTPRequestOperation and
 * returns it at once. The transport's completion decodes the reply against a copy of the
 * acceptable content types taken when send was called. It then posts a task to the main run loop
 * that stores the reply in the operation and only afterwards calls the failure or success handler.
 * One timeout value is shared by every manager.
 */
#include "platform/network/HTTPRequestOperationManager.h"

#include <algorithm>
#include <atomic>
#include <cctype>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSJSONSerialization.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/RunLoop.h"
#include "platform/network/HTTPTransport.h"

NS_DEFINE_CLASS(HTTPRequestOperationManager, NSObject);

namespace {

// Process-wide and atomic so any thread may change it; each request reads it when it is built, so
// a change affects only later requests.
std::atomic<double> requestTimeout{60};

// Strings go as they are, booleans as 1 or 0, null as nothing, and anything else as compact JSON
// with invalid UTF-8 replaced, e.g. [1,2] becomes the text "[1,2]".
std::string parameterText(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "1" : "0";
  if (value.is_null()) return "";
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// "k1=v1&k2=v2" from a parameter dictionary, keys in sorted order; nested
// values are written as their JSON text. Anything but a dictionary adds nothing.
std::string formEncoded(const std::optional<nlohmann::json>& parameters) {
  std::string encoded;
  if (!parameters || !parameters->is_object()) return encoded;
  // nlohmann::json keeps object keys sorted, so {"b":true,"a":"x"} encodes as a=x&b=1 whatever
  // order the caller built it in.
  for (const auto& [key, value] : parameters->items()) {
    if (!encoded.empty()) encoded += '&';
    encoded += NSString::stringByAddingPercentEncodingForQueryComponent(key) + '=' +
               NSString::stringByAddingPercentEncodingForQueryComponent(parameterText(value));
  }
  return encoded;
}

// "text/JavaScript; charset=utf-8" -> "text/javascript"
std::string mediaType(const std::string& contentType) {
  // Without a ';' find returns npos and substr keeps the whole string.
  std::string type = contentType.substr(0, contentType.find(';'));
  auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  type.erase(type.begin(), std::find_if(type.begin(), type.end(), notSpace));
  type.erase(std::find_if(type.rbegin(), type.rend(), notSpace).base(), type.end());
  std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
  return type;
}

struct Decoded {
  std::optional<nlohmann::json> object;
  std::optional<NSError> error;
};

// Transport error, then status, then an empty body (an absent reply), then
// the content type, then the JSON itself.
Decoded decode(const HTTPTransport::Response& response, const std::set<std::string>& acceptable) {
  if (auto failure = HTTPTransport::failureOf(response)) return {std::nullopt, std::move(failure)};
  // No object and no error, so the success handler runs with an empty object.
  if (response.body.empty()) return {};
  std::string type = mediaType(response.contentType);
  // Compared after normalisation, so case and parameters do not matter; the message quotes the
  // header as received.
  if (!acceptable.contains(type))
    return {std::nullopt,
            NSError::withDescription(NSURLErrorDomain, NSURLErrorCannotDecodeContentData,
                                     "Request failed: unacceptable content type \"" + response.contentType + "\"")};
  auto object = NSJSONSerialization::JSONObjectWithData(response.body);
  if (!object)
    return {std::nullopt, NSError::withDescription(NSCocoaErrorDomain, NSPropertyListReadCorruptError,
                                                   "The reply is not a JSON object or array")};
  return {std::move(object), std::nullopt};
}

}  // namespace

std::shared_ptr<HTTPRequestOperationManager> HTTPRequestOperationManager::manager() {
  return makeManager<HTTPRequestOperationManager>();
}

void HTTPRequestOperationManager::init() {
  NSObject::init();
  // send copies this set into each transfer, so a later change does not affect requests already in
  // flight.
  acceptableContentTypes_ = {"application/json", "text/json", "text/javascript"};
}

double HTTPRequestOperationManager::timeoutInterval() { return requestTimeout.load(); }

void HTTPRequestOperationManager::setTimeoutInterval(double seconds) { requestTimeout.store(seconds); }

HTTPRequestOperationManager::Operation HTTPRequestOperationManager::GET(const std::optional<std::string>& url,
                                                                        const std::optional<nlohmann::json>& parameters,
                                                                        Success success, Failure failure) {
  return send("GET", url, parameters, std::move(success), std::move(failure));
}

HTTPRequestOperationManager::Operation HTTPRequestOperationManager::POST(
    const std::optional<std::string>& url, const std::optional<nlohmann::json>& parameters, Success success,
    Failure failure) {
  return send("POST", url, parameters, std::move(success), std::move(failure));
}

HTTPRequestOperationManager::Operation HTTPRequestOperationManager::send(
    const std::string& method, const std::optional<std::string>& url, const std::optional<nlohmann::json>& parameters,
    Success success, Failure failure) {
  // An absent or unparsable URL throws before anything is sent, and neither handler runs.
  if (!NSURL::URLWithString(url))
    throw NSException(NSInvalidArgumentException, "Invalid URL: " + NSString::describe(url));

  HTTPTransport::Request request{method, *url, {}, {}, timeoutInterval()};
  std::string form = formEncoded(parameters);
  if (method == "GET" && !form.empty()) {
    request.url += (request.url.find('?') == std::string::npos ? '?' : '&') + form;
  } else if (method == "POST") {
    request.body = form;
    request.headers.push_back("Content-Type: application/x-www-form-urlencoded");
  }

  auto operation = std::make_shared<HTTPRequestOperation>(method, request.url);
  // The transfer owns the operation and the handlers until they have run. The
  // transport completes on the main thread; the handlers wait for the next turn.
  HTTPTransport::shared().send(
      std::move(request), [operation, acceptable = acceptableContentTypes_, success = std::move(success),
                           failure = std::move(failure)](HTTPTransport::Response response) mutable {
        Decoded decoded = decode(response, acceptable);
        RunLoop::main().post([operation, response = std::move(response), decoded = std::move(decoded),
                              success = std::move(success), failure = std::move(failure)]() mutable {
          // The parsed reply moves into the operation; the handler reads it there.
          operation->finish(response.status, std::move(response.contentType), std::move(response.body),
                            std::move(decoded.object), std::move(decoded.error));
          // The error alone picks the handler, and a missing handler is skipped while the
          // operation still finishes.
          if (operation->error()) {
            if (failure) failure(operation, operation->error());
          } else if (success) {
            success(operation, operation->responseObject());
          }
        });
      });
  // Returned before the transfer ends: isFinished stays false until the posted task runs.
  return operation;
}
