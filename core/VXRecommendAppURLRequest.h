#pragma once

#include <set>
#include <string>

#include "core/VXHTTPRequestOperationManager.h"

// Fetches the recommended-app list through the caching manager, network first:
// when the network fails, a list stored within the last day answers.
class VXRecommendAppURLRequest : public VXHTTPRequestOperationManager {
 public:
  // A request the client refuses ends in failure(nothing, "Error" 404) before
  // the call returns.
  static void apiQueryAppLinkWithSuccess(Success success, const Failure& failure);

  // "http://<apps host>/myAppList.php"
  static std::string appListURL();
  // The list is served as JSON under any of these types.
  static const std::set<std::string>& acceptedContentTypes();

  NS_DECLARE_CLASS(VXRecommendAppURLRequest)
};
