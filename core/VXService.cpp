/*
 * Registers the service base class with the class registry as a subclass of NSObject.
 */
#include "core/VXService.h"

#include "platform/foundation/NSClassRegistry.h"

NS_DEFINE_CLASS(VXService, NSObject);
