#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "toolkit/VXBaseViewController.h"

// The more page: recommended apps, disclaimer, review and sharing the app.
class VXSettingViewController : public VXBaseViewController {
 public:
  NS_DECLARE_CLASS(VXSettingViewController)
};
