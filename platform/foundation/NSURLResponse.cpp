/*
 * Defines the response class through NS_DEFINE_CLASS, with NSObject as its superclass.
 */
#include "platform/foundation/NSURLResponse.h"

#include "platform/foundation/NSClassRegistry.h"

NS_DEFINE_CLASS(NSURLResponse, NSObject);
