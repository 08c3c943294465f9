/*
 * Reports QQ as installed only when the boolean user default under kInstalledDefaultsKey is true.
 */
#include "platform/services/QQLibrary.h"

#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/NSUserDefaults.h"

NS_DEFINE_CLASS(QQLibrary, NSObject);

bool QQLibrary::isQQInstalled() { return NSUserDefaults::standardUserDefaults().boolForKey(kInstalledDefaultsKey); }
