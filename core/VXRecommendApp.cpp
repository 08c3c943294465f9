#include "core/VXRecommendApp.h"

#include "core/VXDictionary.h"
#include "core/VXValue.h"
#include "platform/foundation/NSClassRegistry.h"

NS_DEFINE_CLASS(VXRecommendApp, NSObject);

void VXRecommendApp::initWithDictionary(const nlohmann::json& dictionary) {
  NSObject::init();
  const nlohmann::json* id = VXDictionary::safeObjectForKey(dictionary, "id");
  id_ = id ? VXValue::integerValue(*id) : 0;
  appName_ = VXDictionary::safeStringForKey(dictionary, "appName");
  appIcon_ = VXDictionary::safeStringForKey(dictionary, "appIcon");
  appDesc_ = VXDictionary::safeStringForKey(dictionary, "appDesc");
  url_ = VXDictionary::safeStringForKey(dictionary, "url");
}
