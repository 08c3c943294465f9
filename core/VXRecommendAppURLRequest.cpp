/*
 * Builds the app-list address from the apps host and sends a GET with no parameters through the
 * shared caching manager, network first with the cache as fallback.
 */
#include "core/VXRecommendAppURLRequest.h"

#include "core/VXEndpoints.h"
#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/NSException.h"

NS_DEFINE_CLASS(VXRecommendAppURLRequest, VXHTTPRequestOperationManager);

std::string VXRecommendAppURLRequest::appListURL() { return "http://" + VXEndpoints::appsHost() + "/myAppList.php"; }

const std::set<std::string>& VXRecommendAppURLRequest::acceptedContentTypes() {
  static const std::set<std::string> kTypes = {"application/json", "text/json", "text/plain", "text/html"};
  return kTypes;
}

void VXRecommendAppURLRequest::apiQueryAppLinkWithSuccess(Success success, const Failure& failure) {
  try {
    auto manager = VXHTTPRequestOperationManager::manager();
    // Set on the manager before the GET is sent, so they apply to this request.
    manager->setAcceptableContentTypes(acceptedContentTypes());
    manager->GET(appListURL(), std::nullopt, CacheMethod::NetworkElseCache, std::move(success), failure);
  } catch (const NSException&) {
    // The exception's details are dropped, and the failure gets no operation.
    if (failure) failure(nullptr, NSError{"Error", 404, {}});
  }
}
