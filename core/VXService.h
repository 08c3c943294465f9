#pragma once

#include <string>

#include "platform/foundation/NSObject.h"

// Base of the services that fetch and keep the application's lists.
class VXService : public NSObject {
 public:
  NS_DECLARE_CLASS(VXService)
};
