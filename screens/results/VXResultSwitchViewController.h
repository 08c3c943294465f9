#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "screens/results/VXPanTypeSelectViewController.h"
#include "screens/results/VXPanTypeSelectViewControllerDelegate.h"
#include "screens/results/VXResultViewController.h"
#include "toolkit/pager/VXSwitchViewController.h"

// The ten result pages of one keyword, one per cloud-drive type, under the
// strip of type names; its navigation title is the keyword. A page is made
// the first time the pager asks for it and kept for the screen's life, so a
// page shown again keeps its list. The strip follows the pager's stops and
// the pager follows the strip's taps.
class VXResultSwitchViewController : public VXSwitchViewController, public VXPanTypeSelectViewControllerDelegate {
 public:
  using PageCache = std::map<std::uint64_t, std::shared_ptr<VXResultViewController>>;

  NS_DECLARE_CLASS(VXResultSwitchViewController)

  // The view loads here, before the pushing screen sets the keyword. No page
  // is made yet.
  void initWithNibName(const std::optional<std::string>& nibName, const std::optional<std::string>& bundle) override;

  // Set by the pushing screen before the pages are made; setting the keyword
  // also sets the navigation title, since the view has loaded already.
  const std::string& keyWord() const { return keyWord_; }
  void setKeyWord(const std::string& keyWord);
  int souceType() const { return souceType_; }
  void setSouceType(int souceType) { souceType_ = souceType; }

  // The pages made so far, by index.
  PageCache& vcCache() { return vcCache_; }
  void setVcCache(const PageCache& vcCache) { vcCache_ = vcCache; }
  // Made on first use with this screen as its delegate.
  const std::shared_ptr<VXPanTypeSelectViewController>& panTypeCollectVC();
  void setPanTypeCollectVC(const std::shared_ptr<VXPanTypeSelectViewController>& strip) { panTypeCollectVC_ = strip; }

  // The pager: one page per cloud-drive type, taken from the cache or made
  // and cached, with the keyword, the source and the type set.
  std::int64_t numberOfSwitchViewController() override;
  std::shared_ptr<UIViewController> switchViewControllerDidGetViewControllerAtIndex(std::uint64_t index) override;
  // The pager came to rest: the strip selects that page's item.
  void switchViewControllerDidStopAtIndex(std::int64_t index) override;

  // A tap in the strip moves the pager to that page, animated.
  void panTypeSelectViewControllerDidSelected(std::int64_t index) override;

 protected:
  // Set-up: loadSetting fixes values and frames before any view is made; loadUI then makes and adds the views.
  virtual void loadSetting();
  virtual void loadUI();

 private:
  std::string keyWord_;
  int souceType_ = 0;
  PageCache vcCache_;
  std::shared_ptr<VXPanTypeSelectViewController> panTypeCollectVC_;
};
