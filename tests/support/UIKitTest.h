#pragma once

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/layers/CATransaction.h"
#include "platform/uikit/views/UIApplication.h"
#include "platform/uikit/views/UIView.h"
#include "tests/support/PlatformTest.h"

// The interface tests' fixture. PlatformTest's process reset already gives
// them a clean interface: no windows, the default screen, no observers, no
// recorded transactions, animations on.
using UIKitTest = PlatformTest;
