#pragma once

#include <memory>

#include "platform/uikit/views/UIView.h"

class DragListView;

// The result page's view: one pull table filling it, with the refresh header
// and the load-more footer.
class VXResultView : public UIView {
 public:
  NS_DECLARE_CLASS(VXResultView)

  // Space left above the rows for the refresh header at rest.
  static constexpr CGFloat kTableTopInset = 70;

  void initWithFrame(const CGRect& frame) override;

  // Made with the view's bounds on first use and kept.
  const std::shared_ptr<DragListView>& detailTableView();

 protected:
  // Set-up: loadSetting fixes values and frames before any view is made; loadUI then makes and adds the views.
  virtual void loadSetting();
  virtual void loadUI();

 private:
  CGRect detailTableViewRect_ = CGRectZero;
  std::shared_ptr<DragListView> detailTableView_;
};
