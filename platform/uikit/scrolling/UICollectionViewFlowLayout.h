#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/NSIndexPath.h"
#include "platform/foundation/NSObject.h"
#include "platform/uikit/geometry/CGGeometry.h"

class UICollectionView;
class UICollectionViewDelegateFlowLayout;

enum class UICollectionViewScrollDirection { Vertical = 0, Horizontal = 1 };

// Places a collection view's items in lines: rows that scroll vertically, or
// columns that scroll horizontally. A line fills from the section's start
// (top for columns, left for rows), items minimumInteritemSpacing apart, until
// the next item would pass the available extent (the bounds less the content
// and section insets); lines are minimumLineSpacing apart and as thick as
// their thickest item. An item too large for the available extent still gets
// a line of its own. Sections follow each other along the scroll direction.
// Sizes, insets and spacings come from the collection view's delegate when it
// answers (UICollectionViewDelegateFlowLayout), else from these properties.
class UICollectionViewFlowLayout : public NSObject {
 public:
  NS_DECLARE_CLASS(UICollectionViewFlowLayout)

  UICollectionViewScrollDirection scrollDirection() const { return scrollDirection_; }
  void setScrollDirection(UICollectionViewScrollDirection direction);
  CGSize itemSize() const { return itemSize_; }
  void setItemSize(const CGSize& size);
  CGFloat minimumLineSpacing() const { return minimumLineSpacing_; }
  void setMinimumLineSpacing(CGFloat spacing);
  CGFloat minimumInteritemSpacing() const { return minimumInteritemSpacing_; }
  void setMinimumInteritemSpacing(CGFloat spacing);
  UIEdgeInsets sectionInset() const { return sectionInset_; }
  void setSectionInset(const UIEdgeInsets& insets);

  // The collection view laid out (weak). It sets itself when it takes the
  // layout, with what to run when the layout becomes out of date.
  std::shared_ptr<UICollectionView> collectionView() const { return collectionView_.lock(); }
  void setCollectionView(const std::weak_ptr<UICollectionView>& collectionView, std::function<void()> didInvalidate);

  // The frames are out of date: the collection view prepares the layout again
  // before it next reads them, and lays itself out.
  void invalidateLayout();
  bool isInvalid() const { return invalid_; }

  // What the layout reads of its collection view, which gathers it.
  struct Input {
    std::vector<std::int64_t> itemCounts;  // by section
    CGSize boundsSize;
    UIEdgeInsets contentInset;
    // Asked first for sizes, insets and spacings, with collectionView().
    std::shared_ptr<UICollectionViewDelegateFlowLayout> delegate;
  };
  // Computes every item's frame.
  virtual void prepareLayout(const Input& input);

  // Along the scroll direction, the lines' extent; across it, the larger of
  // the available extent and the longest line, section insets included.
  CGSize collectionViewContentSize() const { return contentSize_; }
  // In content coordinates; nullopt for an index path with no item.
  std::optional<CGRect> frameForItemAtIndexPath(const NSIndexPath& indexPath) const;
  // The items whose frames overlap `rect` (touching is not overlapping), in index order.
  std::vector<NSIndexPath> indexPathsForItemsInRect(const CGRect& rect) const;

 private:
  // Lays out one section from `start` along the scroll direction; returns
  // where the next section starts.
  CGFloat prepareSection(const Input& input, std::int64_t section, CGFloat start);

  UICollectionViewScrollDirection scrollDirection_ = UICollectionViewScrollDirection::Vertical;
  CGSize itemSize_{50, 50};
  CGFloat minimumLineSpacing_ = 10;
  CGFloat minimumInteritemSpacing_ = 10;
  UIEdgeInsets sectionInset_;
  std::weak_ptr<UICollectionView> collectionView_;
  std::function<void()> didInvalidate_;
  bool invalid_ = true;
  std::vector<std::vector<CGRect>> frames_;
  CGSize contentSize_;
};
