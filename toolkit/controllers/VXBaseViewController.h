#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/controllers/UIViewController.h"

// The template of a screen controller. The initialiser fixes the layout
// settings and calls loadSetting (data only: the view does not exist yet);
// viewDidLoad adds the main view, then calls loadUI and loadTarget.
//
// The main view is made on first read, of the view class named like the
// controller's class with every "Controller" taken out (VXSettingViewController
// -> VXSettingView), with the controller view's size at that moment. Without
// such a class there is no main view, and each later read looks again.
class VXBaseViewController : public UIViewController {
 public:
  NS_DECLARE_CLASS(VXBaseViewController)

  void initWithNibName(const std::optional<std::string>& nibName, const std::optional<std::string>& bundle) override;

  void viewDidLoad() override;
  void didReceiveMemoryWarning() override { UIViewController::didReceiveMemoryWarning(); }

  std::shared_ptr<UIView> mainView();
  void setMainView(const std::shared_ptr<UIView>& mainView) { mainView_ = mainView; }

 protected:
  // Set-up: loadSetting fixes values and frames before any view is made; loadUI then makes and adds the views.
  virtual void loadSetting() {}
  virtual void loadUI() {}
  // After loadUI: the controls' targets.
  virtual void loadTarget() {}

 private:
  std::shared_ptr<UIView> mainView_;
};
