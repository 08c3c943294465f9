#include "core/VXEndpoints.h"

#include <array>
#include <cstdlib>

namespace VXEndpoints {

namespace {

constexpr const char* kDefaultSearchHost = "search.vexlo.app";
constexpr const char* kDefaultAppsHost = "apps.vexlo.app";

std::string hostFromEnvironment(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  return value && *value ? value : fallback;
}

// One row per cloud-drive type: nine engines under one publisher number, then
// the forum's engine under its account number.
const std::array<std::string, kPanTypeCount> kEngineIdentifiers = {
    "partner-pub-7318400573261025:4950267811",  // 百度网盘
    "partner-pub-7318400573261025:8126035417",  // 360网盘
    "partner-pub-7318400573261025:2079501836",  // 华为网盘
    "partner-pub-7318400573261025:5583916402",  // 新浪共享
    "partner-pub-7318400573261025:9647203158",  // 115网盘
    "partner-pub-7318400573261025:3316874925",  // 迅雷快传
    "partner-pub-7318400573261025:6802459173",  // 旋风分享
    "partner-pub-7318400573261025:1235790864",  // 金山快盘
    "partner-pub-7318400573261025:7490136528",  // 腾讯微云
    "004739285016423951738:k2ux7hq0v9c",        // 搜云论坛
};

}  // namespace

const char* const kSearchQueryIdentifier = "14a6c3e0b59d2f871";

std::string searchHost() { return hostFromEnvironment("VEXLO_SEARCH_HOST", kDefaultSearchHost); }

std::string appsHost() { return hostFromEnvironment("VEXLO_APPS_HOST", kDefaultAppsHost); }

const std::string& engineIdentifierForPanType(std::size_t panType) {
  return kEngineIdentifiers[panType < kPanTypeCount ? panType : 0];
}

}  // namespace VXEndpoints
