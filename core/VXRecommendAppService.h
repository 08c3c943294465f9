#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/VXRecommendApp.h"
#include "core/VXService.h"
#include "platform/foundation/NSError.h"

// Loads the recommended-app list and keeps its apps.
class VXRecommendAppService : public VXService {
 public:
  using Success = std::function<void()>;
  using Fail = std::function<void(const std::optional<NSError>& error)>;
  using AppList = std::vector<std::shared_ptr<VXRecommendApp>>;

  // Appends one record per object in the reply's "apps", in order; the list is
  // never emptied, so a second load lists the apps again. A reply without an
  // "apps" array loads nothing and still succeeds.
  void loadAppListWithSuccess(Success success, Fail fail);

  AppList& apps() { return apps_; }
  void setApps(AppList apps) { apps_ = std::move(apps); }

  NS_DECLARE_CLASS(VXRecommendAppService)

 private:
  void appendApps(const std::optional<nlohmann::json>& reply);

  AppList apps_;
};
