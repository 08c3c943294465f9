#pragma once

#include <memory>

#include "platform/uikit/controllers/UIBarButtonItem.h"
#include "platform/uikit/controllers/UINavigationController.h"

// The application's navigation controller: every push first gives the
// covered screen a new back item with an empty title, so the bar's back
// button shows the chevron alone.
class VXNavigationController : public UINavigationController {
 public:
  NS_DECLARE_CLASS(VXNavigationController)

  void pushViewController(const std::shared_ptr<UIViewController>& controller, bool animated) override;

  // Title "", bordered, no target or action; for the normal and the
  // highlighted state a white 14-point system font with a white shadow at
  // (0, 0); tinted clear.
  std::shared_ptr<UIBarButtonItem> navigationWhiteOrGrayBackButton();
};
