#pragma once

#include "platform/foundation/NSSelector.h"

// The selector a control or gesture recogniser sends to its target, with
// itself as the argument.
using UIControlAction = NSSelector;
