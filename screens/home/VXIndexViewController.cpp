/*
 * Drives the home page. It fills the source button's title after the view loads, wires the search
 * button and the keyboard's return key to search, and logs the page's visibility to the analytics
 * client. search builds a fresh result screen from the field's current text and pushes it. Without
 * a loaded view or a navigation controller, search does nothing.
 */
#include "screens/home/VXIndexViewController.h"

#include <string>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/uikit/controllers/UINavigationController.h"
#include "screens/home/VXIndexView.h"
#include "screens/results/VXResultSwitchViewController.h"

NS_DEFINE_CLASS(VXIndexViewController, VXBaseViewController);

namespace {

constexpr const char* kPageName = "主页";
constexpr const char* kSouceTitlePrefix = "：";
// Searches from the home page always use the first data source.
constexpr int kSearchSouceType = 0;

}  // namespace

std::shared_ptr<VXIndexView> VXIndexViewController::indexView() {
  // dynamic_pointer_cast also gives nullptr when the main view is not a VXIndexView, so every
  // caller checks the result.
  return isViewLoaded() ? std::dynamic_pointer_cast<VXIndexView>(mainView()) : nullptr;
}

void VXIndexViewController::loadUI() { reloadSouceType(); }

void VXIndexViewController::loadTarget() {
  auto view = indexView();
  if (!view) return;
  view->searchBtn()->addTarget(self<VXIndexViewController>(), UIControlAction("search", &VXIndexViewController::search),
                               UIControlEventTouchUpInside);
  view->keyWorldTextField()->setDelegate(std::static_pointer_cast<UITextFieldDelegate>(self<VXIndexViewController>()));
}

void VXIndexViewController::search() {
  auto view = indexView();
  auto navigation = navigationController();
  if (!view || !navigation) return;
  auto result = make<VXResultSwitchViewController>(&VXResultSwitchViewController::init);
  result->setKeyWord(view->keyWorldTextField()->text());
  result->setSouceType(kSearchSouceType);
  navigation->pushViewController(result, true);
}

void VXIndexViewController::reloadSouceType() {
  auto view = indexView();
  // The index is checked against the labels before they are read. For example, souceType_ 2 gives
  // the title "：必应搜索", while -1 or 5 leaves the button as it was.
  if (!view || souceType_ < 0 || souceType_ >= static_cast<int>(kSouceTypeLabels.size())) return;
  std::string title = std::string(kSouceTitlePrefix) + std::string(kSouceTypeLabels[souceType_]);
  view->selectSouceBtn()->setTitle(title, UIControlStateNormal);
}

std::optional<bool> VXIndexViewController::textFieldShouldReturn(const std::shared_ptr<UITextField>& textField) {
  textField->resignFirstResponder();
  search();
  return true;
}

void VXIndexViewController::viewWillAppear(bool animated) {
  VXBaseViewController::viewWillAppear(animated);
  AnalyticsClient::beginLogPageView(kPageName);
}

void VXIndexViewController::viewWillDisappear(bool animated) {
  VXBaseViewController::viewWillDisappear(animated);
  // Drops the keyboard so it does not stay up while the page leaves.
  if (auto view = indexView()) view->keyWorldTextField()->resignFirstResponder();
  AnalyticsClient::endLogPageView(kPageName);
}
