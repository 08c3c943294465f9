#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/scrolling/UITableViewDataSource.h"
#include "platform/uikit/scrolling/UITableViewDelegate.h"
#include "toolkit/controllers/VXBaseViewController.h"

class VXSettingView;

// The more page: a table of two sections leading to the recommended apps, the
// disclaimer, the store's review page and a sheet that copies or shares the
// app's store link. A selection acts at once and keeps no state. Main thread
// only.
class VXSettingViewController : public VXBaseViewController, public UITableViewDataSource, public UITableViewDelegate {
 public:
  NS_DECLARE_CLASS(VXSettingViewController)

  // Where the store addresses point: the store's host and this app's id in it.
  static constexpr const char* kStoreHost = "itunes.apple.com";
  static constexpr const char* kStoreIdentifier = "1479306235";
  // The text every share of the app carries.
  static constexpr const char* kShareText = "好东西，网盘搜索神器，强烈推荐！";

  // The store's review page, opened outside the app.
  static std::string reviewPageURL();
  // The app's page in the store: copied and shared, never opened.
  static std::string storeLinkURL();

  // One array of row titles per section; filled at init.
  const std::vector<std::vector<std::string>>& titles() const { return titles_; }
  void setTitles(std::vector<std::vector<std::string>> titles) { titles_ = std::move(titles); }

  // The main view with its own type; nullptr before the view loads.
  std::shared_ptr<VXSettingView> mainView();

  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // UITableViewDataSource.
  std::optional<std::int64_t> numberOfSectionsInTableView(const std::shared_ptr<UITableView>& tableView) override;
  std::int64_t numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, std::int64_t section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                         const NSIndexPath& indexPath) override;
  // UITableViewDelegate.
  std::optional<CGFloat> heightForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                 const NSIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;

 protected:
  // Set-up: loadSetting fixes values and frames before any view is made; loadUI then makes and adds the views.
  void loadSetting() override;
  void loadUI() override;

 private:
  // The title of the row, or nothing for a row the titles lack.
  std::optional<std::string> titleAtIndexPath(const NSIndexPath& indexPath) const;
  void showRecommendedApps();
  void showDisclaimer();
  void openReviewPage();
  void showShareSheet();

  std::vector<std::vector<std::string>> titles_;
};
