#pragma once

#include <string>

#include "platform/foundation/NSObject.h"

// The event a touch belongs to; filled in with touch delivery.
class UIEvent : public NSObject {
 public:
  std::string className() const override { return "UIEvent"; }
};
