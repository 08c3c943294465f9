#pragma once

#include "platform/foundation/NSObject.h"

// The WeChat client library stand-in. Its class is the handle the sharing
// client is connected with. Whether WeChat is installed is a setting the
// user changes in user defaults (installedDefaultsKey), off by default.
class WeChatLibrary : public NSObject {
 public:
  NS_DECLARE_CLASS(WeChatLibrary)

  static constexpr const char* kInstalledDefaultsKey = "VXWeChatInstalled";

  static bool isWXAppInstalled();
};
