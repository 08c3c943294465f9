/*
 * Builds the flow layout that lines up the pager's items: horizontal scrolling with zero line and
 * item spacing, so items sit edge to edge.
 */
#include "toolkit/pager/HorizontalFlowLayout.h"

std::shared_ptr<UICollectionViewFlowLayout> makeHorizontalFlowLayout() {
  auto layout = make<UICollectionViewFlowLayout>(&UICollectionViewFlowLayout::init);
  layout->setScrollDirection(UICollectionViewScrollDirection::Horizontal);
  layout->setMinimumLineSpacing(0);
  layout->setMinimumInteritemSpacing(0);
  return layout;
}
