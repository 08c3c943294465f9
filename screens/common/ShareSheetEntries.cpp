/*
 * Builds the share entries for a button sheet. Copying the link is always offered. The WeChat and
 * QQ entries appear only when those apps are installed. Each entry's action is a closure holding
 * its own copies of the link and the text, so it works after this function returns.
 */
#include "screens/common/ShareSheetEntries.h"

#include "platform/foundation/UIPasteboard.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/QQLibrary.h"
#include "platform/services/SharingClient.h"
#include "platform/services/WeChatLibrary.h"
#include "platform/uikit/drawing/UIImage.h"
#include "screens/common/VXAnalyticsKeys.h"
#include "screens/common/VXShareCenter.h"
#include "toolkit/share-sheet/VXButtonActionSheet.h"

void addShareEntries(VXButtonActionSheet& sheet, const std::optional<std::string>& link,
                     const std::optional<std::string>& text, const std::string& qqTitle) {
  // The copy entry comes first and is added whether or not any sharing app is installed.
  sheet.addButtonWithTitle("复制链接", UIImage::imageNamed("更多_复制链接"), [link] {
    AnalyticsClient::event(VXAnalyticsKeys::kCopyLinkEvent);
    UIPasteboard::generalPasteboard().setString(link);
  });
  // Makes one action per platform. Each captures link, text and platform by value, so the sheet's
  // buttons outlive the caller's strings.
  auto share = [link, text](SharePlatform platform) {
    return [link, text, platform] { VXShareCenter::shareTo(platform, link, text); };
  };
  if (WeChatLibrary::isWXAppInstalled()) {
    sheet.addButtonWithTitle("微信好友", UIImage::imageNamed("更多_icon_微信"), share(SharePlatform::WeChatFriend));
    sheet.addButtonWithTitle("朋友圈", UIImage::imageNamed("更多_icon_朋友圈"), share(SharePlatform::WeChatMoments));
  }
  if (QQLibrary::isQQInstalled()) {
    sheet.addButtonWithTitle(qqTitle, UIImage::imageNamed("更多_icon_QQ空间"), share(SharePlatform::QQ));
  }
}
