#pragma once

// Texts of the status overlay that several screens show.
namespace VXStatusTexts {

// A request or load that failed, whatever the cause.
inline constexpr const char* kNetworkError = "网络异常";

}  // namespace VXStatusTexts
