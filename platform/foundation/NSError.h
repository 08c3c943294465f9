#pragma once

#include <map>
#include <string>

inline constexpr const char* NSURLErrorDomain = "NSURLErrorDomain";
inline constexpr const char* NSCocoaErrorDomain = "NSCocoaErrorDomain";
inline constexpr const char* NSLocalizedDescriptionKey = "NSLocalizedDescription";

// Codes of NSURLErrorDomain that the HTTP client and the URL loader report.
enum NSURLErrorCode : long {
  NSURLErrorUnknown = -1,
  NSURLErrorTimedOut = -1001,
  NSURLErrorUnsupportedURL = -1002,
  NSURLErrorCannotFindHost = -1003,
  NSURLErrorCannotConnectToHost = -1004,
  NSURLErrorNetworkConnectionLost = -1005,
  NSURLErrorHTTPTooManyRedirects = -1007,
  NSURLErrorBadServerResponse = -1011,
  NSURLErrorCannotDecodeContentData = -1016,
  NSURLErrorFileDoesNotExist = -1100,
  NSURLErrorFileIsDirectory = -1101,
  NSURLErrorNoPermissionsToReadFile = -1102,
  NSURLErrorDataLengthExceedsMaximum = -1103,
};
// NSCocoaErrorDomain: the data could not be read as JSON.
inline constexpr long NSPropertyListReadCorruptError = 3840;

struct NSError {
  std::string domain;
  long code = 0;
  std::map<std::string, std::string> userInfo;

  static NSError withDescription(std::string domain, long code, const std::string& description);

  // The userInfo's description, or "<domain> error <code>".
  std::string localizedDescription() const;

  bool operator==(const NSError&) const = default;
};
