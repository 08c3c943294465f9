#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/foundation/NSIndexPath.h"

class UICollectionView;
class UICollectionViewCell;

// What a collection view shows: the number of items of each section and a
// cell for each item, usually dequeued from the collection view itself.
class UICollectionViewDataSource {
 public:
  virtual ~UICollectionViewDataSource() = default;

  virtual std::int64_t numberOfItemsInSection(const std::shared_ptr<UICollectionView>& collectionView,
                                              std::int64_t section) = 0;
  // Asked by the layout pass for each item coming into the bounds.
  virtual std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(
      const std::shared_ptr<UICollectionView>& collectionView, const NSIndexPath& indexPath) = 0;
  // Optional; unanswered (nullopt): one section.
  virtual std::optional<std::int64_t> numberOfSectionsInCollectionView(
      const std::shared_ptr<UICollectionView>& /*collectionView*/) {
    return std::nullopt;
  }
};
