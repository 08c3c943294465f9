/*
 * Defines the class entry for VXIndexSwitchViewController, with VXSwitchViewController as its
 * base.
 */
#include "screens/VXIndexSwitchViewController.h"

#include "platform/foundation/NSClassRegistry.h"

NS_DEFINE_CLASS(VXIndexSwitchViewController, VXSwitchViewController);
