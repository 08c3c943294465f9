#pragma once

// The analytics identifiers the application sends, and the keys of the
// services the start-up registers with. Page names mark screens; events carry
// no attributes. The keys belong to the accounts the application is deployed
// under; these are placeholders of the right shapes.
namespace VXAnalyticsKeys {

// The key the start-up sequence starts the analytics client with.
inline constexpr const char* kAppKey = "8e0ab8694482cb274f8910cd";

// The sharing client's key of the application (5 lower-case letters and digits).
inline constexpr const char* kSharingAppKey = "v3xl0";
// WeChat: the id ("wx" and 16 lower-case hex digits) and its secret (32).
inline constexpr const char* kWeChatAppId = "wx5f0c2a9d81e7b364";
inline constexpr const char* kWeChatAppSecret = "3b9e71d04c6a25f8e0d17b4a9c2f6e85";
// QQ and QZone (10 decimal digits).
inline constexpr const char* kQqAppKey = "1104738265";

inline constexpr const char* kAdReceivedEvent = "01-01";
inline constexpr const char* kAdClickedEvent = "01-02";
inline constexpr const char* kShareStartedEvent = "02-01";
inline constexpr const char* kShareSucceededEvent = "02-02";
inline constexpr const char* kCopyLinkEvent = "02-03";
inline constexpr const char* kAppDownloadEvent = "01-03";

// Every result page reports under this one name.
inline constexpr const char* kResultPageName = "结果页";

}  // namespace VXAnalyticsKeys
