#pragma once

// The analytics identifiers the application sends. Page names mark screens;
// events carry no attributes.
namespace VXAnalyticsKeys {

// The key the start-up sequence starts the analytics client with.
inline constexpr const char* appKey = "8e0ab8694482cb274f8910cd";

inline constexpr const char* adReceivedEvent = "01-01";
inline constexpr const char* adClickedEvent = "01-02";
inline constexpr const char* shareStartedEvent = "02-01";
inline constexpr const char* shareSucceededEvent = "02-02";

// Every result page reports under this one name.
inline constexpr const char* resultPageName = "结果页";

}  // namespace VXAnalyticsKeys
