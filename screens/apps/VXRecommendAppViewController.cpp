/*
 * Runs the recommended-apps screen. loadSetting fixes the layout flags at init. viewDidLoad builds
 * the list view and then asks the service for the list. The table's callbacks read rows straight
 * from the service's apps, with this controller as the table's delegate, data source and pull
 * delegate. A load failure shows a full-screen error only while the screen is visible, which
 * offScreen_ tracks from the appear and disappear callbacks; these also open and close the
 * analytics page view. A row's button is mapped back to its row to open that app's link.
 */
#include "screens/apps/VXRecommendAppViewController.h"

#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/NSURL.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/StatusOverlay.h"
#include "platform/uikit/views/UIApplication.h"
#include "screens/apps/VXRecommendAppCell.h"
#include "screens/apps/VXRecommendAppView.h"
#include "screens/common/TopBarsInset.h"
#include "screens/common/VXAnalyticsKeys.h"
#include "screens/common/VXStatusTexts.h"
#include "toolkit/quick-setup/VXTableView.h"

NS_DEFINE_CLASS(VXRecommendAppViewController, UIViewController);

namespace {

constexpr const char* kTitle = "精选推荐";

}  // namespace

void VXRecommendAppViewController::initWithNibName(const std::optional<std::string>& nibName,
                                                   const std::optional<std::string>& bundle) {
  UIViewController::initWithNibName(nibName, bundle);
  loadSetting();
}

// startBelowTopBars later checks two of these flags: the top edge in edgesForExtendedLayout and
// automaticallyAdjustsScrollViewInsets.
void VXRecommendAppViewController::loadSetting() {
  setExtendedLayoutIncludesOpaqueBars(false);
  setEdgesForExtendedLayout(UIRectEdgeTop);
  setModalPresentationCapturesStatusBarAppearance(false);
  setAutomaticallyAdjustsScrollViewInsets(true);
  setHidesBottomBarWhenPushed(true);
}

void VXRecommendAppViewController::viewDidLoad() {
  UIViewController::viewDidLoad();
  // The view is built first, so the success callback of loadAppList can find mainView_ and its
  // table.
  loadUI();
  loadAppList();
}

void VXRecommendAppViewController::loadUI() {
  CGRect frame = view()->frame();
  // The main view starts at the origin with the controller view's current size.
  mainView_ = make<VXRecommendAppView>(&VXRecommendAppView::initWithFrame,
                                       CGRectMake(0, 0, frame.size.width, frame.size.height));
  const auto& table = mainView_->appsTableView();
  // A shared pointer to this controller, handed to the table in its three roles below.
  auto controller = self<VXRecommendAppViewController>();
  table->setDelegate(std::static_pointer_cast<UITableViewDelegate>(controller));
  table->setDataSource(std::static_pointer_cast<UITableViewDataSource>(controller));
  table->setPullDelegate(std::static_pointer_cast<DragListViewDelegate>(controller));
  navigationItem()->setTitle(kTitle);
  view()->addSubview(mainView_);
  // The list covers the whole screen whatever size the navigation controller
  // gives the view later, and its first row starts below the top bars.
  mainView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
  table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
  // Runs once the list is in place. It shifts the table only when this screen sits directly in a
  // navigation controller with translucent bars.
  startBelowTopBars(*this, table);
}

const std::shared_ptr<VXRecommendAppService>& VXRecommendAppViewController::appService() {
  if (!appService_) {
    appService_ = make<VXRecommendAppService>(&VXRecommendAppService::init);
  }
  return appService_;
}

void VXRecommendAppViewController::loadAppList() {
  auto controller = self<VXRecommendAppViewController>();
  std::weak_ptr<VXRecommendAppViewController> weakController = controller;
  // The success callback holds the controller strongly, so the controller lives until the reload
  // runs. The failure callback holds it weakly and does nothing once the controller is gone.
  appService()->loadAppListWithSuccess([controller] { controller->mainView_->appsTableView()->reloadData(); },
                                       [weakController](const std::optional<NSError>&) {
                                         if (auto shown = weakController.lock()) shown->showLoadFailure();
                                       });
}

void VXRecommendAppViewController::showLoadFailure() {
  // The error covers the whole screen; once the user has left, it would
  // cover another one.
  if (offScreen_) return;
  StatusOverlay::showErrorWithStatus(VXStatusTexts::kNetworkError, StatusOverlayMaskType::Black);
}

void VXRecommendAppViewController::viewWillAppear(bool animated) {
  UIViewController::viewWillAppear(animated);
  // Cleared on each appearance, so a failure that arrives while the screen is visible shows the
  // error again.
  offScreen_ = false;
  AnalyticsClient::beginLogPageView(kPageName);
}

void VXRecommendAppViewController::viewWillDisappear(bool animated) {
  UIViewController::viewWillDisappear(animated);
  // Set before the page view closes, so any failure after this point stays quiet.
  offScreen_ = true;
  AnalyticsClient::endLogPageView(kPageName);
}

// Returns nullptr outside the list. For example, with 5 apps, row 5 or row -1 gives nullptr rather
// than reading past the vector.
std::shared_ptr<VXRecommendApp> VXRecommendAppViewController::appAtRow(std::int64_t row) {
  const auto& apps = appService()->apps();
  if (row < 0 || static_cast<std::size_t>(row) >= apps.size()) return nullptr;
  return apps[static_cast<std::size_t>(row)];
}

void VXRecommendAppViewController::download(const std::shared_ptr<UIButton>& sender) {
  // The event is recorded before the lookup, so every tap counts, even one whose row is not found.
  AnalyticsClient::event(VXAnalyticsKeys::kAppDownloadEvent);
  if (!mainView_) return;
  // Finds the row whose cell holds the tapped button, or nothing when the button is in no visible
  // cell.
  auto indexPath = VXTableView::indexPathForCellElement(mainView_->appsTableView(), sender);
  auto app = indexPath ? appAtRow(indexPath->row) : nullptr;
  if (!app) return;
  // An app link that does not parse opens nothing.
  auto url = NSURL::URLWithString(app->url());
  if (url) UIApplication::sharedApplication()->openURL(url);
}

std::int64_t VXRecommendAppViewController::numberOfRowsInSection(const std::shared_ptr<UITableView>& /*tableView*/,
                                                                 std::int64_t /*section*/) {
  // The section is ignored, so every section reports the full app count.
  return static_cast<std::int64_t>(appService()->apps().size());
}

std::optional<CGFloat> VXRecommendAppViewController::heightForRowAtIndexPath(
    const std::shared_ptr<UITableView>& /*tableView*/, const NSIndexPath& /*indexPath*/) {
  // A fixed 70 points, matching the cell's layout, whose separator sits at y 69.
  return kRowHeight;
}

std::shared_ptr<UITableViewCell> VXRecommendAppViewController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) {
  auto cell =
      std::dynamic_pointer_cast<VXRecommendAppCell>(tableView->dequeueReusableCellWithIdentifier(kCellIdentifier));
  if (!cell) {
    cell = make<VXRecommendAppCell>(&VXRecommendAppCell::initWithStyle, UITableViewCellStyle::Default, kCellIdentifier);
    // Only a new cell gets the action; a reused one keeps its own.
    cell->downloadButton()->addTarget(self<VXRecommendAppViewController>(),
                                      UIControlAction("download:", &VXRecommendAppViewController::download),
                                      UIControlEventTouchUpInside);
  }
  // A service set after the last reload may list fewer apps.
  if (auto app = appAtRow(indexPath.row)) {
    cell->setAppDesc(app->appDesc());
    cell->setAppName(app->appName());
    cell->setAppIconURL(app->appIcon());
  }
  return cell;
}

void VXRecommendAppViewController::dragListViewDidTriggerLoadMore(const std::shared_ptr<DragListView>& dragListView) {
  // Passing false ends the footer's loading state in the same call that started it.
  dragListView->setPullTableIsLoadingMore(false);
}
