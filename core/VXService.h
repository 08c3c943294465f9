#pragma once

#include <string>

#include "platform/foundation/NSObject.h"

// Base of the services that fetch and keep the application's lists.
class VXService : public NSObject {
 public:
  std::string className() const override { return "VXService"; }
};
