#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSIndexPath.h"
#include "platform/uikit/scrolling/UICollectionViewCell.h"
#include "platform/uikit/scrolling/UICollectionViewDataSource.h"
#include "platform/uikit/scrolling/UICollectionViewDelegate.h"
#include "platform/uikit/scrolling/UICollectionViewFlowLayout.h"
#include "platform/uikit/scrolling/UICollectionViewScrollPosition.h"
#include "platform/uikit/scrolling/UIScrollView.h"

// A scroll view of items placed by a flow layout, each shown by a cell from
// the data source. Black unless set.
//
// Cells are made only by the layout pass of a view in a window: reloadData
// does nothing at once; the next pass queues and removes the visible cells
// and asks for a cell for each item overlapping the bounds, in index order.
// After that each pass removes and queues the cells scrolled fully out and
// asks for the items come in. An animated scroll lays out nothing on its way:
// the cells at its destination are laid out when it ends, just before
// scrollViewDidEndScrollingAnimation.
//
// Counts are asked for when first needed after a reload (a query, a scroll to
// an item or the layout pass), the layout prepared from them when first read.
class UICollectionView : public UIScrollView {
 public:
  // With a new flow layout.
  void initWithFrame(const CGRect& frame) override;
  void initWithFrame(const CGRect& frame, std::shared_ptr<UICollectionViewFlowLayout> layout);

  NS_DECLARE_CLASS(UICollectionView)

  const std::shared_ptr<UICollectionViewFlowLayout>& collectionViewLayout() const { return layout_; }

  std::shared_ptr<UICollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
  // Reloads at the next layout pass.
  void setDataSource(const std::weak_ptr<UICollectionViewDataSource>& dataSource);
  // The scroll view's delegate, also heard as a collection delegate (and as a
  // flow-layout delegate) when it is one.
  std::shared_ptr<UICollectionViewDelegate> delegate() const { return collectionDelegate_.lock(); }
  void setDelegate(const std::weak_ptr<UIScrollViewDelegate>& delegate) override;

  // `cellClass` must be a kind of UICollectionViewCell (NSInvalidArgumentException
  // otherwise); nullptr removes the registration.
  void registerClass(Class cellClass, const std::string& identifier);
  // Always a cell: the one queued last under `identifier`, after
  // prepareForReuse, else a new one of the registered class made by
  // initWithFrame at the item's frame. An identifier never registered raises
  // NSInternalInconsistencyException.
  std::shared_ptr<UICollectionViewCell> dequeueReusableCellWithReuseIdentifier(const std::string& identifier,
                                                                               const NSIndexPath& indexPath);

  void reloadData();

  std::int64_t numberOfSections();
  // 0 for a section out of range.
  std::int64_t numberOfItemsInSection(std::int64_t section);

  // The item whose frame holds `point` (content coordinates); nothing between items.
  std::optional<NSIndexPath> indexPathForItemAtPoint(const CGPoint& point);
  // The item's frame in content coordinates; nothing for a bad index path.
  std::optional<CGRect> frameForItemAtIndexPath(const NSIndexPath& indexPath);
  // Shown cells in index order.
  std::vector<std::shared_ptr<UICollectionViewCell>> visibleCells() const;
  // The shown cell of the item, if any.
  std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(const NSIndexPath& indexPath) const;

  // Moves the offset so the item stands where `position` says, clamped to the
  // range: Left, CenteredHorizontally and Right move x only, Top,
  // CenteredVertically and Bottom y only. A bad index path does nothing.
  void scrollToItemAtIndexPath(const NSIndexPath& indexPath, UICollectionViewScrollPosition position, bool animated);

  void layoutSubviews() override;
  void didMoveToWindow() override;

  // A touch that lands in a cell (not in a control, which keeps its touches)
  // and lifts without being cancelled (a drag cancels it) selects the cell's
  // item: the cell is selected, the one before deselected, then
  // didSelectItemAtIndexPath. The selection outlives reloads that keep its
  // item. Touches stop here.
  void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesCancelled(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;

 protected:
  void notifyDidEndScrollingAnimation() override;

 private:
  // Asks the data source for the counts when a reload is pending.
  void loadCountsIfNeeded();
  // Prepares the layout when it is out of date; sets the content size.
  void prepareLayoutIfNeeded();
  // Brings the shown cells in line with the bounds (a pending reload first);
  // only in a window.
  void layoutCells();
  void queueCell(const NSIndexPath& indexPath);
  void showCell(const NSIndexPath& indexPath);
  // Whether an animated setContentOffset (not a drag or its settling) is moving the content.
  bool isAnimatedScrollMoving() const;
  void selectItem(const NSIndexPath& indexPath);
  // The visible item whose cell holds `view`.
  std::optional<NSIndexPath> itemHoldingView(std::shared_ptr<UIView> view) const;

  std::shared_ptr<UICollectionViewFlowLayout> layout_;
  std::weak_ptr<UICollectionViewDataSource> dataSource_;
  std::weak_ptr<UICollectionViewDelegate> collectionDelegate_;
  std::map<std::string, Class> registeredClasses_;
  std::map<std::string, std::vector<std::shared_ptr<UICollectionViewCell>>> reuseQueues_;
  std::map<NSIndexPath, std::shared_ptr<UICollectionViewCell>> visibleCells_;
  std::vector<std::int64_t> itemCounts_;
  bool countsStale_ = true;
  bool cellsStale_ = true;
  bool preparingLayout_ = false;
  // What the layout was prepared for: it depends on the bounds size and insets.
  CGSize preparedSize_;
  UIEdgeInsets preparedInset_;
  std::optional<NSIndexPath> selectedItem_;
  std::weak_ptr<UITouch> trackedTouch_;
};
