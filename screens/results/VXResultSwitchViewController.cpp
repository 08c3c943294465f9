/*
 * Hosts one result page per cloud-drive type in the pager, with the type strip above them.
 * initWithNibName runs loadSetting and loadUI at construction, so the view and the strip exist
 * before the keyword arrives; pages come later from
 * switchViewControllerDidGetViewControllerAtIndex through vcCache_. The strip and the pager each
 * report to this screen, which passes the change on to the other.
 */
#include "screens/results/VXResultSwitchViewController.h"

#include <cstddef>

#include "core/VXDictionary.h"
#include "core/VXEndpoints.h"
#include "platform/foundation/NSClassRegistry.h"

NS_DEFINE_CLASS(VXResultSwitchViewController, VXSwitchViewController);

void VXResultSwitchViewController::initWithNibName(const std::optional<std::string>& nibName,
                                                   const std::optional<std::string>& bundle) {
  VXSwitchViewController::initWithNibName(nibName, bundle);
  loadSetting();
  loadUI();
}

// The layout settings under the bars.
void VXResultSwitchViewController::loadSetting() {
  setExtendedLayoutIncludesOpaqueBars(false);
  setEdgesForExtendedLayout(UIRectEdgeTop);
  setModalPresentationCapturesStatusBarAppearance(false);
  setAutomaticallyAdjustsScrollViewInsets(true);
}

// Reading the view loads it; the strip is added after the pager, so it lies
// above it. The strip's controller stays outside the containment tree.
void VXResultSwitchViewController::loadUI() { view()->addSubview(panTypeCollectVC()->view()); }

void VXResultSwitchViewController::setKeyWord(const std::string& keyWord) {
  keyWord_ = keyWord;
  navigationItem()->setTitle(keyWord_);
}

const std::shared_ptr<VXPanTypeSelectViewController>& VXResultSwitchViewController::panTypeCollectVC() {
  if (!panTypeCollectVC_) {
    panTypeCollectVC_ = make<VXPanTypeSelectViewController>(&VXPanTypeSelectViewController::init);
    panTypeCollectVC_->setDelegate(
        std::weak_ptr<VXPanTypeSelectViewControllerDelegate>(self<VXResultSwitchViewController>()));
  }
  return panTypeCollectVC_;
}

// Pages

std::int64_t VXResultSwitchViewController::numberOfSwitchViewController() {
  return static_cast<std::int64_t>(VXEndpoints::kPanTypeCount);
}

std::shared_ptr<UIViewController> VXResultSwitchViewController::switchViewControllerDidGetViewControllerAtIndex(
    std::uint64_t index) {
  std::shared_ptr<VXResultViewController> page;
  // An index with no entry, or with an empty entry, falls through to making a new page.
  if (const auto* cached = VXDictionary::safeObjectForKey(vcCache_, index)) page = *cached;
  if (!page) {
    page = make<VXResultViewController>(&VXResultViewController::init);
    vcCache_[index] = page;
  }
  // These are set on every request, cached or new, so a cached page carries the screen's current
  // keyword, source and type.
  page->setKeyWord(keyWord_);
  page->setSouceType(souceType_);
  page->setPanType(static_cast<std::size_t>(index));
  return page;
}

// The strip and the pager

void VXResultSwitchViewController::switchViewControllerDidStopAtIndex(std::int64_t index) {
  // setSelectIndex does not notify its delegate, so this never calls back into setShowingIndex.
  panTypeCollectVC()->setSelectIndex(index);
}

void VXResultSwitchViewController::panTypeSelectViewControllerDidSelected(std::int64_t index) {
  // The strip has already centred the tapped item before it calls here.
  setShowingIndex(index, true);
}
