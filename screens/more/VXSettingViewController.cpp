/*
 * Runs the more page's table from a two-level list of titles. loadSetting fills the titles, loadUI
 * makes this controller the table's delegate and data source, and the data-source methods read
 * sections and rows straight from that list. A selection is routed by the row's title text, not
 * its position, to one of four actions: the recommended apps, the bundled disclaimer page, the
 * store review page, or the share sheet. Every index read is bounds-checked, so an out-of-range
 * path yields no title and no action.
 */
#include "screens/more/VXSettingViewController.h"

#include <utility>

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSURL.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/uikit/controllers/UINavigationController.h"
#include "platform/uikit/views/UIApplication.h"
#include "screens/apps/VXRecommendAppViewController.h"
#include "screens/common/ShareSheetEntries.h"
#include "screens/common/TopBarsInset.h"
#include "screens/more/VXSettingCell.h"
#include "screens/more/VXSettingView.h"
#include "screens/web/VXWebViewController.h"
#include "toolkit/share-sheet/VXButtonActionSheet.h"

NS_DEFINE_CLASS(VXSettingViewController, VXBaseViewController);

namespace {

constexpr const char* kPageName = "设置页";
constexpr const char* kCellIdentifier = "VXSettingCell";

constexpr const char* kRecommendTitle = "精选推荐";
constexpr const char* kDisclaimerTitle = "免责声明";
constexpr const char* kRateTitle = "给我们打个分";
constexpr const char* kShareTitle = "把我们分享给好友";

}  // namespace

std::string VXSettingViewController::reviewPageURL() {
  // Both store addresses are assembled from kStoreHost and kStoreIdentifier, so changing either
  // constant changes both addresses.
  return std::string("http://") + kStoreHost +
         "/WebObjects/MZStore.woa/wa/viewContentsUserReviews?id=" + kStoreIdentifier +
         "&pageNumber=0&sortOrdering=2&type=Purple+Software&mt=8";
}

std::string VXSettingViewController::storeLinkURL() {
  return std::string("itms-apps://") + kStoreHost + "/app/id" + kStoreIdentifier;
}

std::shared_ptr<VXSettingView> VXSettingViewController::mainView() {
  // dynamic_pointer_cast yields nullptr whenever the base's main view is not a VXSettingView.
  return std::dynamic_pointer_cast<VXSettingView>(VXBaseViewController::mainView());
}

// Section 0 holds the recommendation row and section 1 the other three. These same constants are
// the keys kActions matches on, so any title that is not one of them gets no action.
void VXSettingViewController::loadSetting() { titles_ = {{kRecommendTitle}, {kDisclaimerTitle, kRateTitle, kShareTitle}}; }

void VXSettingViewController::loadUI() {
  auto view = mainView();
  if (!view) return;
  auto page = self<VXSettingViewController>();
  view->detailTableView()->setDelegate(std::static_pointer_cast<UITableViewDelegate>(page));
  view->detailTableView()->setDataSource(std::static_pointer_cast<UITableViewDataSource>(page));
  startBelowTopBars(*this, view->detailTableView());
}

void VXSettingViewController::viewWillAppear(bool animated) {
  VXBaseViewController::viewWillAppear(animated);
  AnalyticsClient::beginLogPageView(kPageName);
}

void VXSettingViewController::viewWillDisappear(bool animated) {
  VXBaseViewController::viewWillDisappear(animated);
  AnalyticsClient::endLogPageView(kPageName);
}

std::optional<std::string> VXSettingViewController::titleAtIndexPath(const NSIndexPath& indexPath) const {
  // Negative and too-large sections and rows both return nothing. For example, section 1 row 3 is
  // past the three titles there.
  if (indexPath.section < 0 || static_cast<std::size_t>(indexPath.section) >= titles_.size()) return std::nullopt;
  const auto& section = titles_[static_cast<std::size_t>(indexPath.section)];
  if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= section.size()) return std::nullopt;
  return section[static_cast<std::size_t>(indexPath.row)];
}

std::optional<std::int64_t> VXSettingViewController::numberOfSectionsInTableView(
    const std::shared_ptr<UITableView>& /*tableView*/) {
  return static_cast<std::int64_t>(titles_.size());
}

std::int64_t VXSettingViewController::numberOfRowsInSection(const std::shared_ptr<UITableView>& /*tableView*/,
                                                            std::int64_t section) {
  // An unknown section has zero rows rather than failing.
  if (section < 0 || static_cast<std::size_t>(section) >= titles_.size()) return 0;
  return static_cast<std::int64_t>(titles_[static_cast<std::size_t>(section)].size());
}

std::shared_ptr<UITableViewCell> VXSettingViewController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) {
  // Reuses a queued cell when the table has one of this type. Otherwise it makes a new one under
  // the same identifier.
  auto cell = std::dynamic_pointer_cast<VXSettingCell>(tableView->dequeueReusableCellWithIdentifier(kCellIdentifier));
  if (!cell) {
    cell = make<VXSettingCell>(&VXSettingCell::initWithStyle, UITableViewCellStyle::Default, kCellIdentifier);
  }
  // For an out-of-range path the label's text is set to nothing.
  cell->titleLabel()->setText(titleAtIndexPath(indexPath));
  return cell;
}

std::optional<CGFloat> VXSettingViewController::heightForRowAtIndexPath(
    const std::shared_ptr<UITableView>& /*tableView*/, const NSIndexPath& /*indexPath*/) {
  return VXSettingCell::cellHeight();
}

void VXSettingViewController::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& /*tableView*/,
                                                      const NSIndexPath& indexPath) {
  // A static table pairing each title with the member to run, built once on the first selection.
  static const std::pair<const char*, void (VXSettingViewController::*)()> kActions[] = {
      {kRecommendTitle, &VXSettingViewController::showRecommendedApps},
      {kDisclaimerTitle, &VXSettingViewController::showDisclaimer},
      {kRateTitle, &VXSettingViewController::openReviewPage},
      {kShareTitle, &VXSettingViewController::showShareSheet},
  };
  auto title = titleAtIndexPath(indexPath);
  if (!title) return;
  // The first matching title wins. A title with no entry, such as one given through setTitles,
  // does nothing.
  for (const auto& [actionTitle, action] : kActions) {
    if (*title == actionTitle) {
      (this->*action)();
      return;
    }
  }
}

void VXSettingViewController::showRecommendedApps() {
  auto navigation = navigationController();
  // Without a navigation controller nothing is pushed; showDisclaimer keeps the same guard.
  if (!navigation) return;
  auto apps = make<VXRecommendAppViewController>(&VXRecommendAppViewController::init);
  navigation->pushViewController(apps, true);
}

void VXSettingViewController::showDisclaimer() {
  auto navigation = navigationController();
  if (!navigation) return;
  auto path = NSBundle::mainBundle().pathForResource("about", "html");
  if (!path) {
    // A bundle without its disclaimer shows nothing rather than an empty page.
    NSLog("VXSettingViewController: the bundle has no about.html");
    return;
  }
  auto page = make<VXWebViewController>(&VXWebViewController::init);
  page->setIsLocationFile(true);
  page->setWebURL(NSURL::fileURLWithPath(*path)->absoluteString());
  navigation->pushViewController(page, true);
}

void VXSettingViewController::openReviewPage() {
  UIApplication::sharedApplication()->openURL(NSURL::URLWithString(reviewPageURL()));
}

void VXSettingViewController::showShareSheet() {
  auto sheet = VXButtonActionSheet::sheetWithTitle("");
  addShareEntries(*sheet, storeLinkURL(), kShareText, "QQ");
  sheet->showInView(nullptr);
}
