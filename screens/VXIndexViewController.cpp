/*
 * Defines the class entry for VXIndexViewController, with VXBaseViewController as its base.
 */
#include "screens/VXIndexViewController.h"

#include "platform/foundation/NSClassRegistry.h"

NS_DEFINE_CLASS(VXIndexViewController, VXBaseViewController);
