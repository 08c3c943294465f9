#pragma once

// The analytics identifiers the application sends, and the keys of the
// services the start-up registers with. Page names mark screens; events carry
// no attributes. The keys belong to the accounts the application is deployed
// under; these are placeholders of the right shapes.
namespace VXAnalyticsKeys {

// The key the start-up sequence starts the analytics client with.
inline constexpr const char* appKey = "8e0ab8694482cb274f8910cd";

// The sharing client's key of the application (5 lower-case letters and digits).
inline constexpr const char* sharingAppKey = "v3xl0";
// WeChat: the id ("wx" and 16 lower-case hex digits) and its secret (32).
inline constexpr const char* weChatAppId = "wx5f0c2a9d81e7b364";
inline constexpr const char* weChatAppSecret = "3b9e71d04c6a25f8e0d17b4a9c2f6e85";
// QQ and QZone (10 decimal digits).
inline constexpr const char* qqAppKey = "1104738265";

inline constexpr const char* adReceivedEvent = "01-01";
inline constexpr const char* adClickedEvent = "01-02";
inline constexpr const char* shareStartedEvent = "02-01";
inline constexpr const char* shareSucceededEvent = "02-02";
inline constexpr const char* copyLinkEvent = "02-03";
inline constexpr const char* appDownloadEvent = "01-03";

// Every result page reports under this one name.
inline constexpr const char* resultPageName = "结果页";

}  // namespace VXAnalyticsKeys
