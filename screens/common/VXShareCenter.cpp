/*
 * Builds one news-type share record from a link and optional text and hands it to the sharing
 * client. It sends the share-started event first, and sends the share-succeeded event only when
 * the client's callback later reports success. WeChat targets carry the icon image and every other
 * target the share image.
 */
#include "screens/common/VXShareCenter.h"

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSClassRegistry.h"
#include "platform/services/AnalyticsClient.h"
#include "screens/common/VXAnalyticsKeys.h"

NS_DEFINE_CLASS(VXShareCenter, NSObject);

namespace {

constexpr const char* kAppTitle = "Vexlo";

bool sharesToWeChat(SharePlatform platform) {
  return platform == SharePlatform::WeChatFriend || platform == SharePlatform::WeChatMoments;
}

}  // namespace

void VXShareCenter::shareTo(SharePlatform platform, const std::optional<std::string>& url,
                            const std::optional<std::string>& content) {
  AnalyticsClient::event(VXAnalyticsKeys::kShareStartedEvent);
  // A result without a title has no text; it is shared as the empty text.
  std::string text = content.value_or("");
  // For WeChatMoments the title is the text itself. For example, content "abc" gives the title
  // "abc" there and "Vexlo" on every other target.
  std::string title = platform == SharePlatform::WeChatMoments ? text : kAppTitle;
  auto imagePath =
      NSBundle::mainBundle().pathForResource(sharesToWeChat(platform) ? "Icon@2x" : "Default_share@2x", "png");
  auto record =
      SharingClient::content(text, text, SharingClient::imageWithPath(imagePath), title, url, "", ShareMediaType::News);
  SharingClient::shareContent(
      record, platform, std::nullopt, std::nullopt, false,
      [](SharePlatform, ShareState state, const nlohmann::json&, const std::optional<NSError>&, bool) {
        // Any other state records nothing.
        if (state == ShareState::Success) {
          AnalyticsClient::event(VXAnalyticsKeys::kShareSucceededEvent);
        }
      });
}
