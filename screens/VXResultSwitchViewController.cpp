/*
 * Defines the class entry for VXResultSwitchViewController, with VXSwitchViewController as its
 * base.
 */
#include "screens/VXResultSwitchViewController.h"

#include "platform/foundation/NSClassRegistry.h"

NS_DEFINE_CLASS(VXResultSwitchViewController, VXSwitchViewController);
