/*
 * Defines the class entry for VXRecommendAppViewController, with UIViewController as its base.
 */
#include "screens/VXRecommendAppViewController.h"

#include "platform/foundation/NSClassRegistry.h"

NS_DEFINE_CLASS(VXRecommendAppViewController, UIViewController);
