#pragma once

#include <cstdint>
#include <memory>

#include "screens/home/VXIndexViewController.h"
#include "screens/more/VXSettingViewController.h"
#include "screens/root/VXTabSwitchView.h"
#include "toolkit/pager/VXSwitchViewController.h"

// The root container: the home page (0) and the more page (1) in a pager,
// with the two tabs in the navigation bar's title position marking the page
// the pager last came to rest on. On a screen exactly 480 points high it
// also shows the banner while it is on screen and removes it when a screen
// is pushed over it. Main thread only.
class VXIndexSwitchViewController : public VXSwitchViewController {
 public:
  NS_DECLARE_CLASS(VXIndexSwitchViewController)

  // The pager's set-up, then the tabs as the navigation item's title view,
  // then loadTarget.
  void viewDidLoad() override;
  // Marks the home tab and wires each tab to its page.
  void loadTarget();
  // The tabs' actions: an animated move to page 0 or 1. The marks follow
  // when the pager comes to rest.
  void selectIndexVC();
  void selectSettingVC();

  // Made on first read and kept; the setters replace them.
  const std::shared_ptr<VXTabSwitchView>& tabSwitchView();
  void setTabSwitchView(const std::shared_ptr<VXTabSwitchView>& tabSwitchView) { tabSwitchView_ = tabSwitchView; }
  const std::shared_ptr<VXIndexViewController>& indexVC();
  void setIndexVC(const std::shared_ptr<VXIndexViewController>& indexVC) { indexVC_ = indexVC; }
  const std::shared_ptr<VXSettingViewController>& settingVC();
  void setSettingVC(const std::shared_ptr<VXSettingViewController>& settingVC) { settingVC_ = settingVC; }

  // Two pages, the same two controllers every time; nullptr for any other index.
  std::int64_t numberOfSwitchViewController() override { return 2; }
  std::shared_ptr<UIViewController> switchViewControllerDidGetViewControllerAtIndex(std::uint64_t index) override;
  // Marks the tab of page `index` and unmarks the other.
  void switchViewControllerDidStopAtIndex(std::int64_t index) override;

  // Marks the tab of the page shown, as after coming back from a pushed screen.
  void viewDidAppear(bool animated) override;
  // Shows (appearing) or removes (disappearing) the banner on a screen
  // exactly 480 points high.
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  std::shared_ptr<VXTabSwitchView> tabSwitchView_;
  std::shared_ptr<VXIndexViewController> indexVC_;
  std::shared_ptr<VXSettingViewController> settingVC_;
};
