#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/VXSearchService.h"
#include "platform/uikit/controllers/UIViewController.h"
#include "platform/uikit/scrolling/UITableViewDataSource.h"
#include "platform/uikit/scrolling/UITableViewDelegate.h"
#include "screens/common/VXStatusTexts.h"
#include "toolkit/pull-table/DragListViewDelegate.h"

class VXResultView;

// The hits of one cloud-drive type for one keyword, in a pull table. The
// first search runs when the view loads and again on each pull; scrolling
// past the end fetches the next page. The list lives in the page's own
// search service. Main thread only.
class VXResultViewController : public UIViewController,
                               public UITableViewDataSource,
                               public UITableViewDelegate,
                               public DragListViewDelegate {
 public:
  NS_DECLARE_CLASS(VXResultViewController)

  // The failure text, as the command line reads it.
  static constexpr const char* kErrorText = VXStatusTexts::kNetworkError;

  // Set by the pushing screen before the view loads.
  const std::string& keyWord() const { return keyWord_; }
  void setKeyWord(const std::string& keyWord) { keyWord_ = keyWord; }
  int souceType() const { return souceType_; }
  void setSouceType(int souceType) { souceType_ = souceType; }
  std::size_t panType() const { return panType_; }
  void setPanType(std::size_t panType) { panType_ = panType; }

  // Made on first use: the view with the screen's size less the status bar,
  // this page as its table's data source, delegate and pull delegate.
  const std::shared_ptr<VXResultView>& mainView();
  void setMainView(const std::shared_ptr<VXResultView>& mainView) { mainView_ = mainView; }
  // Made on first use and kept for the page's life.
  const std::shared_ptr<VXSearchService>& searchService();
  void setSearchService(const std::shared_ptr<VXSearchService>& service) { searchService_ = service; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // Page 1, in the refreshing state (entered here unless a pull did).
  void firstSearchResult();
  // The next page; the footer entered the loading-more state itself.
  void moreSearchResult();

  // DragListViewDelegate.
  void dragListViewDidTriggerRefresh(const std::shared_ptr<DragListView>& dragListView) override;
  void dragListViewDidTriggerLoadMore(const std::shared_ptr<DragListView>& dragListView) override;

  // UITableViewDataSource.
  std::int64_t numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, std::int64_t section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                         const NSIndexPath& indexPath) override;

  // UITableViewDelegate.
  std::optional<CGFloat> heightForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                 const NSIndexPath& indexPath) override;
  // A blank band after the last row.
  std::optional<CGFloat> heightForFooterInSection(const std::shared_ptr<UITableView>& tableView,
                                                  std::int64_t section) override;
  // Opens the hit in the web page.
  void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;

 private:
  // The page's list in its service; nullptr before the first success.
  const VXSearchService::ResultList* results();
  std::shared_ptr<VXSearchResult> resultAt(std::int64_t row);
  void showFailure();

  std::string keyWord_;
  int souceType_ = 0;
  std::size_t panType_ = 0;
  std::shared_ptr<VXResultView> mainView_;
  std::shared_ptr<VXSearchService> searchService_;
};
