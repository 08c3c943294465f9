/*
 * Drives one result page: mainView builds the table and makes this page its data source and both
 * delegates, the search service fetches hits, and the table reads them back by row from the
 * service's results under panType_. firstSearchResult and moreSearchResult start requests, and
 * their replies end the table's refreshing or loading-more state and reload it. Tapping a row
 * pushes a web page for that hit.
 */
#include "screens/results/VXResultViewController.h"

#include "core/VXArray.h"
#include "core/VXDictionary.h"
#include "platform/foundation/NSClassRegistry.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/StatusOverlay.h"
#include "platform/uikit/controllers/UINavigationController.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "screens/common/VXAnalyticsKeys.h"
#include "screens/results/VXResultCell.h"
#include "screens/results/VXResultView.h"
#include "screens/web/VXWebViewController.h"
#include "toolkit/pull-table/DragListView.h"

NS_DEFINE_CLASS(VXResultViewController, UIViewController);

namespace {

constexpr CGFloat kStatusBarHeight = 20;
constexpr CGFloat kFooterHeight = 50;

}  // namespace

const std::shared_ptr<VXResultView>& VXResultViewController::mainView() {
  if (!mainView_) {
    CGRect screen = UIScreen::mainScreen().bounds();
    mainView_ = make<VXResultView>(&VXResultView::initWithFrame,
                                   CGRectMake(0, 0, screen.size.width, screen.size.height - kStatusBarHeight));
    auto page = self<VXResultViewController>();
    const auto& table = mainView_->detailTableView();
    table->setDataSource(std::static_pointer_cast<UITableViewDataSource>(page));
    table->setDelegate(std::static_pointer_cast<UITableViewDelegate>(page));
    table->setPullDelegate(std::static_pointer_cast<DragListViewDelegate>(page));
  }
  return mainView_;
}

const std::shared_ptr<VXSearchService>& VXResultViewController::searchService() {
  if (!searchService_) {
    searchService_ = make<VXSearchService>(&VXSearchService::init);
  }
  return searchService_;
}

void VXResultViewController::loadView() { setView(mainView()); }

void VXResultViewController::viewDidLoad() {
  UIViewController::viewDidLoad();
  // Runs once the view loads, so keyWord_, souceType_ and panType_ must already be set; the search
  // uses them as they are now.
  firstSearchResult();
  navigationItem()->setTitle(keyWord_);
}

void VXResultViewController::viewWillAppear(bool animated) {
  UIViewController::viewWillAppear(animated);
  // Paired with endLogPageView in viewWillDisappear under the same page name.
  AnalyticsClient::beginLogPageView(VXAnalyticsKeys::kResultPageName);
}

void VXResultViewController::viewWillDisappear(bool animated) {
  UIViewController::viewWillDisappear(animated);
  AnalyticsClient::endLogPageView(VXAnalyticsKeys::kResultPageName);
}

// The handlers hold the page until they have run, so a late reply still ends
// the state of the page's own table.
void VXResultViewController::firstSearchResult() {
  const auto& table = mainView()->detailTableView();
  // A pull has already set the state; only the load from viewDidLoad sets it here.
  if (!table->pullTableIsRefreshing()) table->setPullTableIsRefreshing(true);
  auto page = self<VXResultViewController>();
  searchService()->firstSearchWithSouceType(
      souceType_, panType_, keyWord_,
      [page] {
        const auto& refreshed = page->mainView()->detailTableView();
        refreshed->setPullTableIsRefreshing(false);
        // On success the rows are read again from the service's results through results().
        refreshed->reloadData();
      },
      [page](const std::optional<NSError>&) {
        // The error itself is not read; every failure shows the same text.
        page->showFailure();
        page->mainView()->detailTableView()->setPullTableIsRefreshing(false);
      });
}

void VXResultViewController::moreSearchResult() {
  auto page = self<VXResultViewController>();
  searchService()->moreSearchWithSouceType(
      souceType_, panType_, keyWord_,
      [page] {
        const auto& extended = page->mainView()->detailTableView();
        // Mirrors the first search, ending the loading-more state instead of the refreshing one.
        extended->setPullTableIsLoadingMore(false);
        extended->reloadData();
      },
      [page](const std::optional<NSError>&) {
        page->showFailure();
        page->mainView()->detailTableView()->setPullTableIsLoadingMore(false);
      });
}

// A page that has left the screen by the time its reply fails does not
// cover whatever screen shows now.
void VXResultViewController::showFailure() {
  // isViewLoaded is checked first because reading view() on an unloaded page would load it.
  if (!isViewLoaded() || !view()->window()) return;
  StatusOverlay::showErrorWithStatus(kErrorText, StatusOverlayMaskType::Black);
}

void VXResultViewController::dragListViewDidTriggerRefresh(const std::shared_ptr<DragListView>&) {
  firstSearchResult();
}

void VXResultViewController::dragListViewDidTriggerLoadMore(const std::shared_ptr<DragListView>&) {
  moreSearchResult();
}

const VXSearchService::ResultList* VXResultViewController::results() {
  // Each page reads only its own type's list, keyed by panType_.
  return VXDictionary::safeObjectForKey(searchService()->results(), panType_);
}

std::shared_ptr<VXSearchResult> VXResultViewController::resultAt(std::int64_t row) {
  const auto* list = results();
  // A negative row is refused before the cast, where it would wrap to a huge index; rows past the
  // end are left to safeObjectAtIndex.
  if (!list || row < 0) return nullptr;
  return VXArray::safeObjectAtIndex(*list, static_cast<std::size_t>(row));
}

std::int64_t VXResultViewController::numberOfRowsInSection(const std::shared_ptr<UITableView>&, std::int64_t) {
  const auto* list = results();
  // No list yet means no rows.
  return list ? static_cast<std::int64_t>(list->size()) : 0;
}

std::shared_ptr<UITableViewCell> VXResultViewController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<VXResultCell>(
      tableView->dequeueReusableCellWithIdentifier(VXResultCell::kCellIdentifier));
  if (!cell) {
    // When no cell is free for reuse, one is made with the reuse identifier so later dequeues can
    // return it.
    cell = make<VXResultCell>(&VXResultCell::initWithStyle, UITableViewCellStyle::Default,
                              std::string(VXResultCell::kCellIdentifier));
  }
  // A missing hit still fills the cell, through loadResult's handling of an absent result.
  cell->loadResult(resultAt(indexPath.row), keyWord_);
  return cell;
}

std::optional<CGFloat> VXResultViewController::heightForRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                                                       const NSIndexPath&) {
  return VXResultCell::cellHeight();
}

// A blank band after the last row.
std::optional<CGFloat> VXResultViewController::heightForFooterInSection(const std::shared_ptr<UITableView>&,
                                                                        std::int64_t) {
  return kFooterHeight;
}

void VXResultViewController::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                                     const NSIndexPath& indexPath) {
  auto result = resultAt(indexPath.row);
  auto navigation = navigationController();
  // A row with no hit, or a page outside a navigation controller, does nothing on tap.
  if (!result || !navigation) return;
  auto webPage = make<VXWebViewController>(&VXWebViewController::init);
  webPage->setWebURL(result->url());
  webPage->setContentString(result->title());
  navigation->pushViewController(webPage, true);
}
