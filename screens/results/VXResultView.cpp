/*
 * Builds the result page's single pull table, sized to this view.
 */
#include "screens/results/VXResultView.h"

#include "platform/foundation/NSClassRegistry.h"
#include "toolkit/pull-table/DragListView.h"

NS_DEFINE_CLASS(VXResultView, UIView);

void VXResultView::initWithFrame(const CGRect& frame) {
  UIView::initWithFrame(frame);
  loadSetting();
  loadUI();
}

// Runs after UIView::initWithFrame, so bounds already hold the frame's size and the table covers
// the whole view from its top-left corner.
void VXResultView::loadSetting() { detailTableViewRect_ = CGRectMake(0, 0, bounds().size.width, bounds().size.height); }

void VXResultView::loadUI() { addSubview(detailTableView()); }

const std::shared_ptr<DragListView>& VXResultView::detailTableView() {
  if (!detailTableView_) {
    detailTableView_ = make<DragListView, const CGRect&, bool, bool, UITableViewStyle>(
        &DragListView::initWithFrame, detailTableViewRect_, true, true, UITableViewStyle::Plain);
    // The top inset keeps the first row 70 points below the table's top.
    detailTableView_->setContentInset(UIEdgeInsetsMake(kTableTopInset, 0, 0, 0));
  }
  return detailTableView_;
}
