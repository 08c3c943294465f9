/*
 * Builds the strip's one subview, a horizontal collection view, in two steps: loadSetting sizes
 * its rectangle from the screen width and the item height, then loadUI makes it through
 * panTypeCollectView and adds it. The getter reads that rectangle, so it must first run after
 * loadSetting.
 */
#include "screens/results/VXPanTypeSelectView.h"

#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "screens/results/VXPanTypeSelectCell.h"
#include "toolkit/pager/HorizontalFlowLayout.h"

NS_DEFINE_CLASS(VXPanTypeSelectView, UIView);

void VXPanTypeSelectView::initWithFrame(const CGRect& frame) {
  UIView::initWithFrame(frame);
  loadSetting();
  loadUI();
}

void VXPanTypeSelectView::loadSetting() {
  CGFloat width = UIScreen::mainScreen().bounds().size.width;
  // For a 375-point screen and 40-point items this gives (0, 0, 375, 40).
  panTypeCollectViewRect_ = CGRectMake(0, 0, width, VXPanTypeSelectCell::cellSize().height);
}

void VXPanTypeSelectView::loadUI() { addSubview(panTypeCollectView()); }

const std::shared_ptr<UICollectionView>& VXPanTypeSelectView::panTypeCollectView() {
  if (panTypeCollectView_) return panTypeCollectView_;
  panTypeCollectView_ = make<UICollectionView, const CGRect&, std::shared_ptr<UICollectionViewFlowLayout>>(
      &UICollectionView::initWithFrame, panTypeCollectViewRect_, makeHorizontalFlowLayout());
  panTypeCollectView_->setShowsVerticalScrollIndicator(false);
  panTypeCollectView_->setShowsHorizontalScrollIndicator(false);
  return panTypeCollectView_;
}
