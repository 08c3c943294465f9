#include "screens/VXResultViewController.h"

#include "platform/foundation/NSClassRegistry.h"

// Defines the class entry for VXResultViewController, with UIViewController as its base.
NS_DEFINE_CLASS(VXResultViewController, UIViewController);
