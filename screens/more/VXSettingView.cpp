/*
 * Fills the view with one pull table whose frame is the view's bounds at init, with its content
 * inset 34 points from the top. loadSetting runs before loadUI so the table is made with that
 * frame.
 */
#include "screens/more/VXSettingView.h"

#include "platform/foundation/NSClassRegistry.h"

NS_DEFINE_CLASS(VXSettingView, UIView);

void VXSettingView::initWithFrame(const CGRect& frame) {
  UIView::initWithFrame(frame);
  loadSetting();
  loadUI();
}

void VXSettingView::loadSetting() {
  detailTableViewRect_ = CGRectMake(0, 0, bounds().size.width, bounds().size.height);
}

void VXSettingView::loadUI() { addSubview(detailTableView()); }

const std::shared_ptr<DragListView>& VXSettingView::detailTableView() {
  if (!detailTableView_) {
    detailTableView_ =
        make<DragListView, const CGRect&, bool, bool>(&DragListView::initWithFrame, detailTableViewRect_, false, false);
    detailTableView_->setContentInset(UIEdgeInsetsMake(kTableTopInset, 0, 0, 0));
  }
  return detailTableView_;
}
