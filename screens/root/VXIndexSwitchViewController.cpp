/*
 * Runs the root pager's two pages and keeps the tabs in the title bar in step with it. viewDidLoad
 * puts the tab view into the navigation item and wires its buttons. A tap asks the base pager for
 * an animated move, and the pager's stop callback then sets each button's selected state. The page
 * controllers are made on first request and handed to the pager by index, so the same instances
 * serve every later request unless a setter replaces them. The appearance callbacks re-mark the
 * tabs and show or remove the banner when isSmallScreen holds.
 */
#include "screens/root/VXIndexSwitchViewController.h"

#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "screens/common/VXAdsController.h"

NS_DEFINE_CLASS(VXIndexSwitchViewController, VXSwitchViewController);

namespace {

// Height of the tab view made in tabSwitchView; with the screen's width it gives, for example, a
// 320 by 44 frame on a 320-point-wide screen.
constexpr CGFloat kTabsHeight = 44;

}  // namespace

void VXIndexSwitchViewController::viewDidLoad() {
  VXSwitchViewController::viewDidLoad();
  // Calling tabSwitchView here creates the tab view if no setter supplied one, so loadTarget below
  // wires the same instance that the bar shows.
  navigationItem()->setTitleView(tabSwitchView());
  loadTarget();
}

void VXIndexSwitchViewController::loadTarget() {
  const auto& tabs = tabSwitchView();
  // Marked before the pager reports any stop; viewDidAppear later re-marks from showingIndex, so
  // the marks still match if the pager shows a different page.
  tabs->indexBtn()->setSelected(true);
  // The controller is the target of both buttons; each action pairs a name with the member
  // function to call.
  auto target = self<VXIndexSwitchViewController>();
  tabs->indexBtn()->addTarget(target, UIControlAction("selectIndexVC", &VXIndexSwitchViewController::selectIndexVC),
                              UIControlEventTouchUpInside);
  tabs->settingBtn()->addTarget(target,
                                UIControlAction("selectSettingVC", &VXIndexSwitchViewController::selectSettingVC),
                                UIControlEventTouchUpInside);
}

// Index 0 must stay in step with switchViewControllerDidGetViewControllerAtIndex, which hands back
// indexVC for 0.
void VXIndexSwitchViewController::selectIndexVC() { setShowingIndex(0, true); }

// Index 1 is the settingVC page in the pager's lookup below.
void VXIndexSwitchViewController::selectSettingVC() { setShowingIndex(1, true); }

// Properties

// The bar places its title view itself, so only the size matters here; the
// view is not read, so reading the tabs never loads it.
const std::shared_ptr<VXTabSwitchView>& VXIndexSwitchViewController::tabSwitchView() {
  // The screen width is read once, here, on first access; the frame is not recomputed afterwards
  // by this code.
  if (!tabSwitchView_) {
    tabSwitchView_ = make<VXTabSwitchView>(&VXTabSwitchView::initWithFrame,
                                           CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, kTabsHeight));
  }
  return tabSwitchView_;
}

const std::shared_ptr<VXIndexViewController>& VXIndexSwitchViewController::indexVC() {
  // init runs on first access, which is at the latest when the pager first asks for page 0.
  if (!indexVC_) {
    indexVC_ = make<VXIndexViewController>(&VXIndexViewController::init);
  }
  return indexVC_;
}

const std::shared_ptr<VXSettingViewController>& VXIndexSwitchViewController::settingVC() {
  if (!settingVC_) {
    settingVC_ = make<VXSettingViewController>(&VXSettingViewController::init);
  }
  return settingVC_;
}

// Pages

std::shared_ptr<UIViewController> VXIndexSwitchViewController::switchViewControllerDidGetViewControllerAtIndex(
    std::uint64_t index) {
  // The index is unsigned, so only 0 and 1 map to pages.
  if (index == 0) return indexVC();
  if (index == 1) return settingVC();
  return nullptr;
}

void VXIndexSwitchViewController::switchViewControllerDidStopAtIndex(std::int64_t index) {
  const auto& tabs = tabSwitchView();
  // Both buttons are set on every stop, so exactly one is selected for index 0 or 1; for any other
  // index, such as -1, neither is.
  tabs->indexBtn()->setSelected(index == 0);
  tabs->settingBtn()->setSelected(index == 1);
}

// Appearance

void VXIndexSwitchViewController::viewDidAppear(bool animated) {
  VXSwitchViewController::viewDidAppear(animated);
  // Reads the base pager's current index and reuses the stop handler, so the marking rule lives in
  // one place.
  switchViewControllerDidStopAtIndex(showingIndex());
}

void VXIndexSwitchViewController::viewWillAppear(bool animated) {
  VXSwitchViewController::viewWillAppear(animated);
  // Paired with viewWillDisappear: both test the same condition, so a banner shown here is removed
  // there.
  if (VXAdsController::isSmallScreen()) VXAdsController::showAdsBanner();
}

void VXIndexSwitchViewController::viewWillDisappear(bool animated) {
  VXSwitchViewController::viewWillDisappear(animated);
  if (VXAdsController::isSmallScreen()) VXAdsController::removeAdsBanner();
}
