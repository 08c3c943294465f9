/*
 * Builds the recommended-apps list view: a pale background under a pull table that fills the
 * bounds. initWithFrame calls loadUI, which sets the colour and adds the table. The table's getter
 * builds it on first read.
 */
#include "screens/apps/VXRecommendAppView.h"

#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/drawing/UIColor.h"

NS_DEFINE_CLASS(VXRecommendAppView, UIView);

void VXRecommendAppView::initWithFrame(const CGRect& frame) {
  UIView::initWithFrame(frame);
  loadUI();
}

void VXRecommendAppView::loadUI() {
  setBackgroundColor(UIColor::colorWithRed(0.98, 0.99, 0.99, 1));
  addSubview(appsTableView());
}

const std::shared_ptr<DragListView>& VXRecommendAppView::appsTableView() {
  if (appsTableView_) return appsTableView_;
  // The explicit template arguments select the initWithFrame overload that takes a frame and two
  // flags. During loadUI, bounds have the size of the frame passed to initWithFrame.
  appsTableView_ = make<DragListView, const CGRect&, bool, bool>(&DragListView::initWithFrame, bounds(), true, false);
  appsTableView_->setBackgroundColor(UIColor::clearColor());
  return appsTableView_;
}
