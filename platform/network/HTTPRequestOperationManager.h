#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSObject.h"
#include "platform/network/HTTPRequestOperation.h"

// The HTTP client's request manager: GET and POST with parameter dictionaries
// and JSON replies. Completion handlers always run later on the main queue. A
// manager serves requests and may be released at once; each request runs on to
// its handlers without it.
class HTTPRequestOperationManager : public NSObject {
 public:
  NS_DECLARE_CLASS(HTTPRequestOperationManager)

  using Operation = std::shared_ptr<HTTPRequestOperation>;
  using Success = std::function<void(const Operation&, const std::optional<nlohmann::json>& reply)>;
  using Failure = std::function<void(const Operation&, const std::optional<NSError>& error)>;

  static std::shared_ptr<HTTPRequestOperationManager> manager();

  void init() override;

  // Content types (without parameters, lower case) whose replies are decoded.
  const std::set<std::string>& acceptableContentTypes() const { return acceptableContentTypes_; }
  void setAcceptableContentTypes(std::set<std::string> types) { acceptableContentTypes_ = std::move(types); }

  // A parameter dictionary goes into the query (GET) or a form body (POST).
  // An absent or invalid URL raises NSInvalidArgumentException at once.
  Operation GET(const std::optional<std::string>& url, const std::optional<nlohmann::json>& parameters, Success success,
                Failure failure);
  Operation POST(const std::optional<std::string>& url, const std::optional<nlohmann::json>& parameters,
                 Success success, Failure failure);

  // Seconds before a request fails with a timeout; process-wide, 60 by default.
  static double timeoutInterval();
  static void setTimeoutInterval(double seconds);

 protected:
  // Makes and initialises a manager of class T (the `manager` factory of subclasses).
  template <class T>
  static std::shared_ptr<T> makeManager() {
    return make<T>(&T::init);
  }

 private:
  Operation send(const std::string& method, const std::optional<std::string>& url,
                 const std::optional<nlohmann::json>& parameters, Success success, Failure failure);

  std::set<std::string> acceptableContentTypes_;
};
