#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "toolkit/VXSwitchViewController.h"

// The root container: the home page and the more page behind two tabs.
class VXIndexSwitchViewController : public VXSwitchViewController {
 public:
  NS_DECLARE_CLASS(VXIndexSwitchViewController)
};
