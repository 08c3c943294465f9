/*
 * Creates the cell with a content view that fills it, resizes with it through flexible width and
 * height, and has its selection cleared when the cell is reused.
 */
#include "platform/uikit/scrolling/UICollectionViewCell.h"

#include "platform/foundation/NSClassRegistry.h"

NS_DEFINE_CLASS(UICollectionViewCell, UIView);

void UICollectionViewCell::initWithFrame(const CGRect& frame) {
  UIView::initWithFrame(frame);
  // Sized to the cell's bounds, so it starts covering the whole cell.
  contentView_ = make<UIView>(&UIView::initWithFrame, bounds());
  contentView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
  addSubview(contentView_);
}

void UICollectionViewCell::prepareForReuse() { setSelected(false); }
