#pragma once

#include <memory>

#include "platform/uikit/views/UIView.h"
#include "toolkit/pull-table/DragListView.h"

// The more page's main view: one pull table, without header or footer,
// filling it.
class VXSettingView : public UIView {
 public:
  NS_DECLARE_CLASS(VXSettingView)

  // Space above the first row.
  static constexpr CGFloat kTableTopInset = 34;

  void initWithFrame(const CGRect& frame) override;

  // Made with detailTableViewRect on first use and kept.
  const std::shared_ptr<DragListView>& detailTableView();
  const CGRect& detailTableViewRect() const { return detailTableViewRect_; }

 protected:
  // Set-up: loadSetting fixes values and frames before any view is made; loadUI then makes and adds the views.
  virtual void loadSetting();
  virtual void loadUI();

 private:
  CGRect detailTableViewRect_ = CGRectZero;
  std::shared_ptr<DragListView> detailTableView_;
};
