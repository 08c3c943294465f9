/*
 * Builds a horizontal strip of type cells: a collection view one screen wide and one cell tall,
 * with no gaps between items. initWithFrame runs loadSetting first to work out the strip's rect,
 * then loadUI, which reads the rect through the collection view's getter. That getter builds the
 * view only once and keeps it.
 */
#include "screens/VXPanTypeSelectView.h"

#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/scrolling/UICollectionViewFlowLayout.h"
#include "screens/VXPanTypeSelectCell.h"

NS_DEFINE_CLASS(VXPanTypeSelectView, UIView);

void VXPanTypeSelectView::initWithFrame(const CGRect& frame) {
  UIView::initWithFrame(frame);
  // Must come before loadUI, because the getter builds the collection view from
  // panTypeCollectViewRect_.
  loadSetting();
  loadUI();
}

void VXPanTypeSelectView::loadSetting() {
  // The width comes from the screen, not from the frame passed in, so the strip is as wide as the
  // screen even in a narrower view.
  CGFloat width = UIScreen::mainScreen().bounds().size.width;
  panTypeCollectViewRect_ = CGRectMake(0, 0, width, VXPanTypeSelectCell::cellSize().height);
}

// The getter has added it already; adding it again leaves it in place.
void VXPanTypeSelectView::loadUI() { addSubview(panTypeCollectView()); }

const std::shared_ptr<UICollectionView>& VXPanTypeSelectView::panTypeCollectView() {
  if (panTypeCollectView_) return panTypeCollectView_;
  auto layout = alloc<UICollectionViewFlowLayout>();
  layout->init();
  layout->setScrollDirection(UICollectionViewScrollDirection::Horizontal);
  // With both spacings at zero, the cells sit edge to edge along the scroll direction.
  layout->setMinimumLineSpacing(0);
  layout->setMinimumInteritemSpacing(0);
  panTypeCollectView_ = alloc<UICollectionView>();
  panTypeCollectView_->initWithFrame(panTypeCollectViewRect_, layout);
  panTypeCollectView_->setShowsVerticalScrollIndicator(false);
  panTypeCollectView_->setShowsHorizontalScrollIndicator(false);
  addSubview(panTypeCollectView_);
  return panTypeCollectView_;
}
