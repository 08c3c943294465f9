#pragma once

#include <string>

#include "platform/foundation/NSObject.h"

// One finger on the screen; filled in with touch delivery.
class UITouch : public NSObject {
 public:
  std::string className() const override { return "UITouch"; }
};
