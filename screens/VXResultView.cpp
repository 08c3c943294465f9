/*
 * Holds one DragListView that fills the view's bounds as they are during initWithFrame. The getter
 * makes the list on first use, and loadUI adds it as a subview.
 */
#include "screens/VXResultView.h"

#include "platform/foundation/NSClassRegistry.h"
#include "toolkit/DragListView.h"

NS_DEFINE_CLASS(VXResultView, UIView);

void VXResultView::initWithFrame(const CGRect& frame) {
  UIView::initWithFrame(frame);
  loadUI();
}

void VXResultView::loadUI() { addSubview(detailTableView()); }

const std::shared_ptr<DragListView>& VXResultView::detailTableView() {
  if (!detailTableView_) {
    detailTableView_ = alloc<DragListView>();
    detailTableView_->initWithFrame(bounds(), true, true, UITableViewStyle::Plain);
    // Only the top edge gets an inset, so the first row starts kTableTopInset points below the
    // view's top.
    detailTableView_->setContentInset(UIEdgeInsetsMake(kTableTopInset, 0, 0, 0));
  }
  return detailTableView_;
}
