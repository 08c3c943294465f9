#pragma once

#include <memory>

#include "platform/uikit/views/UIView.h"
#include "toolkit/pull-table/DragListView.h"

// The recommended apps' list view: a pale background under the pull table,
// which has a load-more footer and no refresh header.
class VXRecommendAppView : public UIView {
 public:
  NS_DECLARE_CLASS(VXRecommendAppView)

  void initWithFrame(const CGRect& frame) override;
  void loadUI();

  // Made on first read with the view's bounds at that moment.
  const std::shared_ptr<DragListView>& appsTableView();
  void setAppsTableView(const std::shared_ptr<DragListView>& table) { appsTableView_ = table; }

 private:
  std::shared_ptr<DragListView> appsTableView_;
};
