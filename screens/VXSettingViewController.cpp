#include "screens/VXSettingViewController.h"

#include "platform/foundation/NSClassRegistry.h"

// Defines the class entry for VXSettingViewController, with VXBaseViewController as its base.
NS_DEFINE_CLASS(VXSettingViewController, VXBaseViewController);
