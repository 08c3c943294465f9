#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/uikit/controllers/UIViewController.h"

// The list of recommended apps with their download buttons.
class VXRecommendAppViewController : public UIViewController {
 public:
  NS_DECLARE_CLASS(VXRecommendAppViewController)
};
