/*
 * Loads the recommended-app list through VXRecommendAppURLRequest and appends one record for each
 * object in the reply's "apps" array to the service's list. The reply handler holds the service,
 * so the service lives until the reply arrives.
 */
#include "core/VXRecommendAppService.h"

#include "core/VXDictionary.h"
#include "core/VXRecommendAppURLRequest.h"
#include "platform/foundation/NSClassRegistry.h"

NS_DEFINE_CLASS(VXRecommendAppService, VXService);

void VXRecommendAppService::loadAppListWithSuccess(Success success, Fail fail) {
  // The handler captures this pointer and calls appendApps before the caller's success block, so
  // the list is already updated when that block runs.
  auto service = self<VXRecommendAppService>();
  VXRecommendAppURLRequest::apiQueryAppLinkWithSuccess(
      [service, success = std::move(success)](const auto&, const std::optional<nlohmann::json>& reply) {
        service->appendApps(reply);
        if (success) success();
      },
      [fail = std::move(fail)](const auto&, const std::optional<NSError>& error) {
        if (fail) fail(error);
      });
}

void VXRecommendAppService::appendApps(const std::optional<nlohmann::json>& reply) {
  if (!reply) return;
  const nlohmann::json* apps = VXDictionary::safeObjectForKey(*reply, "apps");
  // A missing or non-array "apps" adds nothing, but success still runs.
  if (!apps || !apps->is_array()) return;
  for (const nlohmann::json& item : *apps) {
    // Non-object elements are skipped: ["x", {…}] gives one record.
    if (!item.is_object()) continue;
    auto app = make<VXRecommendApp>(&VXRecommendApp::initWithDictionary, item);
    apps_.push_back(std::move(app));
  }
}
