#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/foundation/NSIndexPath.h"
#include "platform/uikit/geometry/CGGeometry.h"
#include "platform/uikit/scrolling/UICollectionViewDelegate.h"

class UICollectionView;
class UICollectionViewFlowLayout;

// A flow layout asks the collection view's delegate for these first; an
// unanswered one (nullopt) leaves the layout's own value.
class UICollectionViewDelegateFlowLayout : public virtual UICollectionViewDelegate {
 public:
  virtual std::optional<CGSize> sizeForItemAtIndexPath(const std::shared_ptr<UICollectionView>& /*collectionView*/,
                                                       const std::shared_ptr<UICollectionViewFlowLayout>& /*layout*/,
                                                       const NSIndexPath& /*indexPath*/) {
    return std::nullopt;
  }
  virtual std::optional<UIEdgeInsets> insetForSectionAtIndex(
      const std::shared_ptr<UICollectionView>& /*collectionView*/,
      const std::shared_ptr<UICollectionViewFlowLayout>& /*layout*/, std::int64_t /*section*/) {
    return std::nullopt;
  }
  virtual std::optional<CGFloat> minimumLineSpacingForSectionAtIndex(
      const std::shared_ptr<UICollectionView>& /*collectionView*/,
      const std::shared_ptr<UICollectionViewFlowLayout>& /*layout*/, std::int64_t /*section*/) {
    return std::nullopt;
  }
  virtual std::optional<CGFloat> minimumInteritemSpacingForSectionAtIndex(
      const std::shared_ptr<UICollectionView>& /*collectionView*/,
      const std::shared_ptr<UICollectionViewFlowLayout>& /*layout*/, std::int64_t /*section*/) {
    return std::nullopt;
  }
};
