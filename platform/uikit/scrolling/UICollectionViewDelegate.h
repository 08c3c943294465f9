#pragma once

#include <memory>

#include "platform/foundation/NSIndexPath.h"
#include "platform/uikit/scrolling/UIScrollViewDelegate.h"

class UICollectionView;

// What a collection view tells its delegate besides scrolling; every call is
// optional.
class UICollectionViewDelegate : public virtual UIScrollViewDelegate {
 public:
  // After a tap on the item's cell, also when it was selected already.
  virtual void didSelectItemAtIndexPath(const std::shared_ptr<UICollectionView>& /*collectionView*/,
                                        const NSIndexPath& /*indexPath*/) {}
};
