#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/NSObject.h"

// One app of the recommended-app list.
class VXRecommendApp : public NSObject {
 public:
  // From one app object: "id" read as an integer (0 when missing or not a
  // number or numeric text), and the four texts of the same names. A text that
  // is missing, null or not a string leaves its field absent. The name and
  // description are capped as VXReplyText caps them; an icon or page address
  // longer than VXReplyText::kMaximumURLSize is absent.
  virtual void initWithDictionary(const nlohmann::json& dictionary);

  std::int64_t _id() const { return id_; }
  void set_id(std::int64_t id) { id_ = id; }
  const std::optional<std::string>& appName() const { return appName_; }
  void setAppName(std::optional<std::string> appName) { appName_ = std::move(appName); }
  const std::optional<std::string>& appIcon() const { return appIcon_; }
  void setAppIcon(std::optional<std::string> appIcon) { appIcon_ = std::move(appIcon); }
  const std::optional<std::string>& appDesc() const { return appDesc_; }
  void setAppDesc(std::optional<std::string> appDesc) { appDesc_ = std::move(appDesc); }
  const std::optional<std::string>& url() const { return url_; }
  void setUrl(std::optional<std::string> url) { url_ = std::move(url); }

  NS_DECLARE_CLASS(VXRecommendApp)

 private:
  std::int64_t id_ = 0;
  std::optional<std::string> appName_;
  std::optional<std::string> appIcon_;
  std::optional<std::string> appDesc_;
  std::optional<std::string> url_;
};
