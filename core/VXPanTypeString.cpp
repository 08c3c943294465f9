/*
 * Maps a cloud-drive type number to its display name using a fixed table of ten names.
 */
#include "core/VXPanTypeString.h"

#include <array>

namespace VXPanTypeString {

std::string stringFromPanType(std::size_t panType) {
  static const std::array<const char*, 10> kNames = {
      "百度网盘", "360网盘",  "华为网盘", "新浪共享", "115网盘",
      "迅雷快传", "旋风分享", "金山快盘", "腾讯微云", "搜云论坛",
  };
  // An unsigned index cannot be negative, so one comparison bounds it.
  return panType < kNames.size() ? kNames[panType] : "";
}

}  // namespace VXPanTypeString
