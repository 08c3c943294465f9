/*
 * Fills one recommended-app record from a reply object, reading each key through the dictionary
 * helpers and then capping or dropping over-long texts before they are stored.
 */
#include "core/VXRecommendApp.h"

#include "core/VXDictionary.h"
#include "core/VXReplyText.h"
#include "core/VXValue.h"
#include "platform/foundation/NSClassRegistry.h"

NS_DEFINE_CLASS(VXRecommendApp, NSObject);

void VXRecommendApp::initWithDictionary(const nlohmann::json& dictionary) {
  // Base initialisation runs before any field is set.
  NSObject::init();
  const nlohmann::json* id = VXDictionary::safeObjectForKey(dictionary, "id");
  // Only a present key reaches the integer conversion; a missing one gives 0 directly.
  id_ = id ? VXValue::integerValue(*id) : 0;
  appName_ =
      VXReplyText::cappedText(VXDictionary::safeStringForKey(dictionary, "appName"), VXReplyText::kMaximumNameSize);
  appIcon_ = VXReplyText::boundedURL(VXDictionary::safeStringForKey(dictionary, "appIcon"));
  appDesc_ = VXReplyText::cappedText(VXDictionary::safeStringForKey(dictionary, "appDesc"),
                                     VXReplyText::kMaximumDescriptionSize);
  url_ = VXReplyText::boundedURL(VXDictionary::safeStringForKey(dictionary, "url"));
}
