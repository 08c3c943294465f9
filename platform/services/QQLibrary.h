#pragma once

#include "platform/foundation/NSObject.h"

// The QQ client library stand-in. Its class is the handle the sharing
// client is connected with. Whether QQ is installed is a setting the
// user changes in user defaults (installedDefaultsKey), off by default.
class QQLibrary : public NSObject {
 public:
  NS_DECLARE_CLASS(QQLibrary)

  static constexpr const char* kInstalledDefaultsKey = "VXQQInstalled";

  static bool isQQInstalled();
};
