#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "toolkit/VXBaseViewController.h"

// The home page: the keyword field and its search button.
class VXIndexViewController : public VXBaseViewController {
 public:
  NS_DECLARE_CLASS(VXIndexViewController)
};
