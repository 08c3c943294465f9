/*
 * Reports WeChat as installed exactly when the installed-flag user default is true.
 */
#include "platform/services/WeChatLibrary.h"

#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/NSUserDefaults.h"

NS_DEFINE_CLASS(WeChatLibrary, NSObject);

// When the key has never been set, boolForKey returns false.
bool WeChatLibrary::isWXAppInstalled() {
  return NSUserDefaults::standardUserDefaults().boolForKey(kInstalledDefaultsKey);
}
