/*
 * Shows a data source's items as cells placed by a UICollectionViewFlowLayout inside a scroll
 * view. reloadData only marks the counts and the cells stale. loadCountsIfNeeded refills the
 * counts, prepareLayoutIfNeeded feeds them to the layout and sets the content size, and
 * layoutCells then brings the cell subviews in line with the bounds. Cells that leave the bounds
 * go into per-identifier reuse queues, and dequeueReusableCellWithReuseIdentifier hands them out
 * again. A touch is tracked from began to ended, and if it lands in a visible cell it selects that
 * cell's item.
 */
#include "platform/uikit/scrolling/UICollectionView.h"

#include <algorithm>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"
#include "platform/uikit/scrolling/UICollectionViewDelegateFlowLayout.h"
#include "platform/uikit/views/UITouch.h"

NS_DEFINE_CLASS(UICollectionView, UIScrollView);

namespace {

constexpr const char* kInconsistency = "NSInternalInconsistencyException";

// None counts as vertical here, but scrollToItemAtIndexPath returns before asking about it.
bool movesHorizontally(UICollectionViewScrollPosition position) {
  return position == UICollectionViewScrollPosition::Left ||
         position == UICollectionViewScrollPosition::CenteredHorizontally ||
         position == UICollectionViewScrollPosition::Right;
}

// Where the offset puts the item as `position` says, along that position's axis.
CGFloat offsetFor(UICollectionViewScrollPosition position, const CGRect& item, const CGSize& bounds) {
  // Example: CenteredHorizontally on an item spanning x 300 to 400 in bounds 200 wide returns 350
  // - 100 = 250.
  switch (position) {
    case UICollectionViewScrollPosition::Left:
      return CGRectGetMinX(item);
    case UICollectionViewScrollPosition::CenteredHorizontally:
      return CGRectGetMidX(item) - bounds.width / 2;
    case UICollectionViewScrollPosition::Right:
      return CGRectGetMaxX(item) - bounds.width;
    case UICollectionViewScrollPosition::Top:
      return CGRectGetMinY(item);
    case UICollectionViewScrollPosition::CenteredVertically:
      return CGRectGetMidY(item) - bounds.height / 2;
    case UICollectionViewScrollPosition::Bottom:
      return CGRectGetMaxY(item) - bounds.height;
    case UICollectionViewScrollPosition::None:
      break;
  }
  return 0;
}

}  // namespace

void UICollectionView::initWithFrame(const CGRect& frame) {
  auto layout = make<UICollectionViewFlowLayout>(&UICollectionViewFlowLayout::init);
  initWithFrame(frame, layout);
}

void UICollectionView::initWithFrame(const CGRect& frame, std::shared_ptr<UICollectionViewFlowLayout> layout) {
  UIScrollView::initWithFrame(frame);
  setBackgroundColor(UIColor::blackColor());
  // A null layout is replaced by a new flow layout, so layout_ is never null after init.
  if (!layout) {
    layout = make<UICollectionViewFlowLayout>(&UICollectionViewFlowLayout::init);
  }
  layout_ = std::move(layout);
  // The callback is stored by the layout that this view owns, so it captures a weak reference; a
  // strong capture would keep the view alive through its own layout. setCollectionView also
  // invalidates at once, which calls the callback.
  std::weak_ptr<UICollectionView> weakSelf = self<UICollectionView>();
  layout_->setCollectionView(weakSelf, [weakSelf] {
    if (auto view = weakSelf.lock()) view->setNeedsLayout();
  });
}

void UICollectionView::setDataSource(const std::weak_ptr<UICollectionViewDataSource>& dataSource) {
  dataSource_ = dataSource;
  reloadData();
}

void UICollectionView::setDelegate(const std::weak_ptr<UIScrollViewDelegate>& delegate) {
  UIScrollView::setDelegate(delegate);
  // A delegate that is not a UICollectionViewDelegate leaves collectionDelegate_ empty. Selection
  // and flow-layout questions then go unanswered, while scrolling calls still reach it through the
  // base class.
  collectionDelegate_ = std::dynamic_pointer_cast<UICollectionViewDelegate>(delegate.lock());
  if (layout_) layout_->invalidateLayout();  // sizes may come from the new delegate
}

// Reuse

void UICollectionView::registerClass(Class cellClass, const std::string& identifier) {
  // Unregistering also drops every cell queued under the identifier.
  if (!cellClass) {
    registeredClasses_.erase(identifier);
    reuseQueues_.erase(identifier);
    return;
  }
  if (!cellClass->isSubclassOfClass(UICollectionViewCell::staticClass())) {
    throw NSException(NSInvalidArgumentException, "cannot register " + cellClass->name() +
                                                      ", not a UICollectionViewCell, as \"" + identifier + "\"");
  }
  registeredClasses_[identifier] = cellClass;
}

std::shared_ptr<UICollectionViewCell> UICollectionView::dequeueReusableCellWithReuseIdentifier(
    const std::string& identifier, const NSIndexPath& indexPath) {
  auto registered = registeredClasses_.find(identifier);
  if (registered == registeredClasses_.end()) {
    throw NSException(kInconsistency, "no cell class registered as \"" + identifier + "\"");
  }
  // An index path the layout does not know gives a zero frame rather than failing.
  CGRect frame = frameForItemAtIndexPath(indexPath).value_or(CGRectZero);
  auto& queue = reuseQueues_[identifier];
  // The queue is last-in, first-out.
  if (!queue.empty()) {
    auto cell = queue.back();
    queue.pop_back();
    cell->prepareForReuse();
    cell->setFrame(frame);
    return cell;
  }
  auto cell = registered->second->make<UICollectionViewCell>(&UICollectionViewCell::initWithFrame, frame);
  if (!cell) throw NSException(kInconsistency, "cannot make a cell of class " + registered->second->name());
  cell->setReuseIdentifier(identifier);
  return cell;
}

// Data

void UICollectionView::reloadData() {
  // Both flags are needed: the counts are re-asked on the next query, and the next layout pass
  // throws out every shown cell.
  countsStale_ = true;
  cellsStale_ = true;
  setNeedsLayout();
}

void UICollectionView::loadCountsIfNeeded() {
  if (!countsStale_) return;
  // The flag is cleared before the data source is asked, so a data source that queries the counts
  // meanwhile sees the partial list instead of recursing.
  countsStale_ = false;
  itemCounts_.clear();
  if (auto source = dataSource()) {
    auto self = this->self<UICollectionView>();
    // No answer means one section; negative answers become 0, so -3 sections gives an empty list.
    std::int64_t sections = std::max<std::int64_t>(source->numberOfSectionsInCollectionView(self).value_or(1), 0);
    for (std::int64_t section = 0; section < sections; ++section) {
      itemCounts_.push_back(std::max<std::int64_t>(source->numberOfItemsInSection(self, section), 0));
    }
  }
  // A selection past its section's new count is dropped; a section that no longer exists counts 0
  // items, so any item in it is dropped.
  if (selectedItem_ && selectedItem_->item() >= numberOfItemsInSection(selectedItem_->section)) selectedItem_.reset();
  // Invalidation reaches setNeedsLayout through the layout's callback.
  layout_->invalidateLayout();
}

std::int64_t UICollectionView::numberOfSections() {
  loadCountsIfNeeded();
  return static_cast<std::int64_t>(itemCounts_.size());
}

std::int64_t UICollectionView::numberOfItemsInSection(std::int64_t section) {
  loadCountsIfNeeded();
  if (section < 0 || section >= static_cast<std::int64_t>(itemCounts_.size())) return 0;
  return itemCounts_[static_cast<std::size_t>(section)];
}

void UICollectionView::prepareLayoutIfNeeded() {
  loadCountsIfNeeded();
  if (preparingLayout_) return;  // a delegate asking while its sizes are read
  // Nothing is redone while the layout is valid and was prepared for this bounds size and content
  // inset.
  if (!layout_->isInvalid() && preparedSize_ == bounds().size && preparedInset_ == contentInset()) return;
  // The guard clears the flag on scope exit, even if prepareLayout throws.
  struct Preparing {
    bool& running;
    explicit Preparing(bool& flag) : running(flag) { running = true; }
    ~Preparing() { running = false; }
  } preparing(preparingLayout_);
  preparedSize_ = bounds().size;
  preparedInset_ = contentInset();
  layout_->prepareLayout({itemCounts_, preparedSize_, preparedInset_,
                          std::dynamic_pointer_cast<UICollectionViewDelegateFlowLayout>(delegate())});
  setContentSize(layout_->collectionViewContentSize());
}

// Geometry

std::optional<CGRect> UICollectionView::frameForItemAtIndexPath(const NSIndexPath& indexPath) {
  prepareLayoutIfNeeded();
  return layout_->frameForItemAtIndexPath(indexPath);
}

std::optional<NSIndexPath> UICollectionView::indexPathForItemAtPoint(const CGPoint& point) {
  prepareLayoutIfNeeded();
  // Only items whose frames overlap a 1×1 rect at the point are tested, in index order, and the
  // first frame that holds the point wins.
  for (const auto& indexPath : layout_->indexPathsForItemsInRect(CGRectMake(point.x, point.y, 1, 1))) {
    if (CGRectContainsPoint(*layout_->frameForItemAtIndexPath(indexPath), point)) return indexPath;
  }
  return std::nullopt;
}

std::vector<std::shared_ptr<UICollectionViewCell>> UICollectionView::visibleCells() const {
  std::vector<std::shared_ptr<UICollectionViewCell>> cells;
  for (const auto& [indexPath, cell] : visibleCells_) cells.push_back(cell);
  return cells;
}

std::shared_ptr<UICollectionViewCell> UICollectionView::cellForItemAtIndexPath(const NSIndexPath& indexPath) const {
  auto found = visibleCells_.find(indexPath);
  return found == visibleCells_.end() ? nullptr : found->second;
}

void UICollectionView::scrollToItemAtIndexPath(const NSIndexPath& indexPath, UICollectionViewScrollPosition position,
                                               bool animated) {
  auto item = frameForItemAtIndexPath(indexPath);
  // If the index path is bad or the position is None, the offset is left as it is.
  if (!item || position == UICollectionViewScrollPosition::None) return;
  CGPoint target = contentOffset();
  CGFloat along = offsetFor(position, *item, bounds().size);
  if (movesHorizontally(position)) {
    // Only the axis the position names is changed and clamped; the other axis keeps the current
    // offset.
    target.x = clampedContentOffset({along, target.y}).x;
  } else {
    target.y = clampedContentOffset({target.x, along}).y;
  }
  setContentOffset(target, animated);
}

// Layout

bool UICollectionView::isAnimatedScrollMoving() const {
  return isScrollAnimating() && !isDragging() && !isDecelerating();
}

void UICollectionView::layoutSubviews() {
  UIScrollView::layoutSubviews();
  // While an animated scroll is moving, cells are left as they are unless a reload is pending.
  // notifyDidEndScrollingAnimation lays them out instead.
  if (isAnimatedScrollMoving() && !cellsStale_) return;  // its end lays out the destination
  layoutCells();
}

void UICollectionView::didMoveToWindow() {
  UIScrollView::didMoveToWindow();
  if (window()) setNeedsLayout();  // cells wait for a window
}

void UICollectionView::notifyDidEndScrollingAnimation() {
  // Cells are laid out before the base class notifies, so the delegate already sees the
  // destination's cells.
  layoutCells();
  UIScrollView::notifyDidEndScrollingAnimation();
}

void UICollectionView::layoutCells() {
  if (!window()) return;
  auto keepAlive = self<UICollectionView>();  // data-source calls may drop the last outside reference
  prepareLayoutIfNeeded();
  if (cellsStale_) {
    cellsStale_ = false;
    while (!visibleCells_.empty()) queueCell(visibleCells_.begin()->first);
  }
  // binary_search below needs `wanted` sorted, and indexPathsForItemsInRect yields it section by
  // section, item by item.
  auto wanted = layout_->indexPathsForItemsInRect(bounds());
  // The paths are collected first because queueCell erases from visibleCells_, and erasing while
  // looping over it would break the iteration.
  std::vector<NSIndexPath> gone;
  for (const auto& [indexPath, cell] : visibleCells_) {
    if (!std::binary_search(wanted.begin(), wanted.end(), indexPath)) gone.push_back(indexPath);
  }
  for (const auto& indexPath : gone) queueCell(indexPath);
  for (const auto& indexPath : wanted) {
    // A cell that is already shown is only moved to its current frame.
    if (auto shown = cellForItemAtIndexPath(indexPath)) {
      shown->setFrame(*layout_->frameForItemAtIndexPath(indexPath));
    } else {
      showCell(indexPath);
    }
  }
}

void UICollectionView::queueCell(const NSIndexPath& indexPath) {
  auto found = visibleCells_.find(indexPath);
  if (found == visibleCells_.end()) return;
  auto cell = found->second;
  visibleCells_.erase(found);
  cell->removeFromSuperview();
  // Cells with no reuse identifier are dropped instead of queued.
  if (auto identifier = cell->reuseIdentifier()) reuseQueues_[*identifier].push_back(cell);
}

void UICollectionView::showCell(const NSIndexPath& indexPath) {
  auto source = dataSource();
  if (!source) return;
  auto cell = source->cellForItemAtIndexPath(self<UICollectionView>(), indexPath);
  auto frame = layout_->frameForItemAtIndexPath(indexPath);
  if (!cell) {
    NSLog("UICollectionView: no cell for item " + NSStringFromIndexPath(indexPath));
    return;
  }
  if (!frame) return;  // the data source reloaded while asked
  cell->setFrame(*frame);
  // A new or reused cell takes the current selection state of its item.
  cell->setSelected(selectedItem_ == indexPath);
  visibleCells_[indexPath] = cell;
  addSubview(cell);
}

// Selection

void UICollectionView::touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& /*event*/) {
  // Only the first touch is tracked, and it is held weakly.
  trackedTouch_ = touches.empty() ? nullptr : *touches.begin();
}

void UICollectionView::touchesMoved(const UITouchSet& /*touches*/, const std::shared_ptr<UIEvent>& /*event*/) {}

void UICollectionView::touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& /*event*/) {
  auto tracked = trackedTouch_.lock();
  trackedTouch_.reset();
  // The touch must be the one that began here; a cancel or a new began in between clears it.
  if (!tracked || !touches.contains(tracked)) return;
  if (auto indexPath = itemHoldingView(tracked->view())) selectItem(*indexPath);
}

void UICollectionView::touchesCancelled(const UITouchSet& /*touches*/, const std::shared_ptr<UIEvent>& /*event*/) {
  trackedTouch_.reset();
}

std::optional<NSIndexPath> UICollectionView::itemHoldingView(std::shared_ptr<UIView> view) const {
  while (view && view->superview().get() != this) view = view->superview();
  if (!view) return std::nullopt;
  for (const auto& [indexPath, cell] : visibleCells_) {
    if (cell == view) return indexPath;
  }
  return std::nullopt;
}

void UICollectionView::selectItem(const NSIndexPath& indexPath) {
  // The previous cell is deselected only for a different item; selecting the same item again still
  // tells the delegate.
  if (selectedItem_ && *selectedItem_ != indexPath) {
    if (auto previous = cellForItemAtIndexPath(*selectedItem_)) previous->setSelected(false);
  }
  selectedItem_ = indexPath;
  if (auto cell = cellForItemAtIndexPath(indexPath)) cell->setSelected(true);
  if (auto delegate = this->delegate()) delegate->didSelectItemAtIndexPath(self<UICollectionView>(), indexPath);
}
