#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/VXRecommendAppService.h"
#include "platform/uikit/controllers/UIViewController.h"
#include "platform/uikit/controls/UIButton.h"
#include "platform/uikit/scrolling/UITableViewDataSource.h"
#include "platform/uikit/scrolling/UITableViewDelegate.h"
#include "toolkit/pull-table/DragListViewDelegate.h"

class VXRecommendAppView;

// The list of recommended apps with their download buttons. Loads the list
// once, when its view loads; the rows are the service's apps in their order.
// The list has a single page, so a load-more the table starts ends at once.
// Main thread only.
class VXRecommendAppViewController : public UIViewController,
                                     public UITableViewDataSource,
                                     public UITableViewDelegate,
                                     public DragListViewDelegate {
 public:
  NS_DECLARE_CLASS(VXRecommendAppViewController)

  static constexpr const char* kPageName = "应用推荐页";
  static constexpr const char* kCellIdentifier = "cellId";
  static constexpr CGFloat kRowHeight = 70;

  // The inherited initialiser, then loadSetting.
  void initWithNibName(const std::optional<std::string>& nibName, const std::optional<std::string>& bundle) override;
  void loadSetting();
  void viewDidLoad() override;
  void loadUI();
  void loadAppList();

  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // Made on first read and kept for the screen's life.
  const std::shared_ptr<VXRecommendAppService>& appService();
  void setAppService(const std::shared_ptr<VXRecommendAppService>& service) { appService_ = service; }

  // The action of every row's "下载" button: records the event, then opens
  // the link of the app in the button's row, when it finds one.
  void download(const std::shared_ptr<UIButton>& sender);

  // UITableViewDataSource and UITableViewDelegate.
  std::int64_t numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, std::int64_t section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                         const NSIndexPath& indexPath) override;
  std::optional<CGFloat> heightForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                 const NSIndexPath& indexPath) override;

  // DragListViewDelegate: there is no further page, so loading more ends
  // as soon as the footer starts it.
  void dragListViewDidTriggerLoadMore(const std::shared_ptr<DragListView>& dragListView) override;

 private:
  std::shared_ptr<VXRecommendApp> appAtRow(std::int64_t row);
  void showLoadFailure();

  std::shared_ptr<VXRecommendAppView> mainView_;
  std::shared_ptr<VXRecommendAppService> appService_;
  // Between leaving the screen and coming back: a late failure stays quiet.
  bool offScreen_ = false;
};
