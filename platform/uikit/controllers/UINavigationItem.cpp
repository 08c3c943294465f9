#include "platform/uikit/controllers/UINavigationItem.h"

#include "platform/foundation/NSClassRegistry.h"

NS_DEFINE_CLASS(UINavigationItem, NSObject);
