#pragma once

#include <memory>

#include "platform/uikit/controllers/UIViewController.h"
#include "platform/uikit/scrolling/UICollectionViewCell.h"

// A page of VXSwitchViewController: its content view holds one child
// controller's view, and it remembers that controller without owning it.
class VXSwitchCell : public UICollectionViewCell {
 public:
  NS_DECLARE_CLASS(VXSwitchCell)

  std::shared_ptr<UIViewController> thisViewController() const { return thisViewController_.lock(); }
  void setThisViewController(const std::weak_ptr<UIViewController>& controller) { thisViewController_ = controller; }

 private:
  std::weak_ptr<UIViewController> thisViewController_;
};
