/*
 * Runs a table view. loadData asks the data source and delegate for every count and height and
 * keeps cumulative y edges per section in sections_. Content size, row rectangles and point
 * lookups come from those edges by binary search. layoutSubviews queues the cells of rows that
 * left the bounds, moves the rest, and asks for cells and band views that came into view. Those
 * callbacks may reload the table, so each request compares loadGeneration_ before and after and
 * abandons the pass if it changed. The touch methods keep a pending tap and select its row when
 * the finger lifts over it.
 */
#include "platform/uikit/scrolling/UITableView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/NSLog.h"
#include "platform/uikit/views/UITapGestureRecognizer.h"
#include "platform/uikit/views/UITouch.h"

NS_DEFINE_CLASS(UITableView, UIScrollView);

namespace {

// Counts and heights come from other code: negative, infinite or NaN ones
// count as 0.
std::int64_t countOrZero(std::int64_t count) { return std::max<std::int64_t>(count, 0); }
// NaN fails isfinite, so it gives 0, as do negative heights.
CGFloat heightOrZero(CGFloat height) { return std::isfinite(height) && height > 0 ? height : 0; }

// Whether the vertical span of `rect` meets the visible part of the content.
bool meetsVisible(const CGRect& rect, const CGRect& visible) {
  // The comparisons are strict: a row from 0 to 44 does not meet a visible span from 44 to 544.
  return CGRectGetMinY(rect) < CGRectGetMaxY(visible) && CGRectGetMaxY(rect) > CGRectGetMinY(visible);
}

}  // namespace

void UITableView::initWithFrame(const CGRect& frame) { initWithFrame(frame, UITableViewStyle::Plain); }

void UITableView::initWithFrame(const CGRect& frame, UITableViewStyle style) {
  UIScrollView::initWithFrame(frame);
  style_ = style;
  setBackgroundColor(UIColor::whiteColor());
  setAlwaysBounceVertical(true);  // so that an empty table can be pulled
}

void UITableView::setDataSource(const std::weak_ptr<UITableViewDataSource>& dataSource) {
  dataSource_ = dataSource;
  // The load waits for the next layout, so several settings in a row load only once.
  needsReload_ = true;
  setNeedsLayout();
}

std::shared_ptr<UITableViewDelegate> UITableView::tableDelegate() const {
  return std::dynamic_pointer_cast<UITableViewDelegate>(delegate());
}

void UITableView::setSeparatorStyle(UITableViewCellSeparatorStyle style) {
  separatorStyle_ = style;
  // Only cells on the table are updated; showRow sets the flag on each cell it adds later.
  for (const auto& [indexPath, cell] : shownCells_) cell->showsSeparator_ = showsSeparatorBelow(indexPath);
}

// Loading

void UITableView::reloadData() {
  // Loads now so contentSize is right on return; the layout pass then asks for the cells.
  loadData();
  setNeedsLayout();
}

void UITableView::loadData() {
  needsReload_ = false;
  // A request waiting on a callback compares this counter to learn that the table was reloaded
  // meanwhile.
  ++loadGeneration_;
  takeOffAllViews();
  selectedIndexPath_.reset();
  pendingTap_.reset();
  std::vector<SectionGeometry> sections;
  if (auto source = dataSource()) {
    // A data source that gives no section count gets one section.
    std::int64_t count = countOrZero(source->numberOfSectionsInTableView(self<UITableView>()).value_or(1));
    CGFloat top = 0;
    for (std::int64_t section = 0; section < count; ++section) {
      sections.push_back(loadSection(*source, section, top));
      // Sections stack: each starts at the previous one's bottom.
      top = sections.back().bottom();
    }
  }
  // sections_ is replaced only after every section has loaded.
  sections_ = std::move(sections);
  // For one section with a 20-point header, three 44-point rows and no footer, the edges are 20,
  // 64, 108, 152 and the content is 152 high.
  setContentSize({bounds().size.width, sections_.empty() ? 0 : sections_.back().bottom()});
}

UITableView::SectionGeometry UITableView::loadSection(UITableViewDataSource& source, std::int64_t section,
                                                      CGFloat top) {
  auto self = this->self<UITableView>();
  auto delegate = tableDelegate();
  std::int64_t rows = countOrZero(source.numberOfRowsInSection(self, section));
  SectionGeometry geometry;
  geometry.top = top;
  // Without a delegate, headers and footers are 0 high and every row is rowHeight_.
  if (delegate) geometry.headerHeight = heightOrZero(delegate->heightForHeaderInSection(self, section).value_or(0));
  geometry.rowEdges.reserve(static_cast<std::size_t>(rows) + 1);
  // rowEdges holds rows + 1 entries, and the first is the header's bottom.
  geometry.rowEdges.push_back(top + geometry.headerHeight);
  for (std::int64_t row = 0; row < rows; ++row) {
    std::optional<CGFloat> answer;
    if (delegate) answer = delegate->heightForRowAtIndexPath(self, NSIndexPath::indexPathForRow(row, section));
    // When the delegate gives no height, rowHeight_ is used, and it is also turned to 0 when
    // negative or not finite.
    geometry.rowEdges.push_back(geometry.rowEdges.back() + heightOrZero(answer.value_or(rowHeight_)));
  }
  if (delegate) geometry.footerHeight = heightOrZero(delegate->heightForFooterInSection(self, section).value_or(0));
  return geometry;
}

std::int64_t UITableView::numberOfRowsInSection(std::int64_t section) const {
  // A section outside the last load has 0 rows.
  return section >= 0 && section < numberOfSections() ? sections_[section].rows() : 0;
}

// Cells and their queues

std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
  auto queue = reuseQueues_.find(identifier);
  if (queue == reuseQueues_.end() || queue->second.empty()) return nullptr;
  // Last in, first out: the cell queued most recently comes back first.
  auto cell = queue->second.back();
  queue->second.pop_back();
  cell->prepareForReuse();
  return cell;
}

void UITableView::enqueueCell(const std::shared_ptr<UITableViewCell>& cell) {
  // A cell with no reuse identifier is taken off the table but not queued.
  if (cell->superview().get() == this) cell->removeFromSuperview();
  if (const auto& identifier = cell->reuseIdentifier()) reuseQueues_[*identifier].push_back(cell);
}

std::vector<std::shared_ptr<UITableViewCell>> UITableView::visibleCells() const {
  std::vector<std::shared_ptr<UITableViewCell>> cells;
  for (const auto& [indexPath, cell] : shownCells_) cells.push_back(cell);
  return cells;
}

std::shared_ptr<UITableViewCell> UITableView::cellForRowAtIndexPath(const NSIndexPath& indexPath) const {
  auto found = shownCells_.find(indexPath);
  return found == shownCells_.end() ? nullptr : found->second;
}

// Geometry

CGRect UITableView::rectForRowAtIndexPath(const NSIndexPath& indexPath) const {
  // numberOfRowsInSection gives 0 for an unknown section, so this one check also rejects a bad
  // section.
  if (indexPath.row < 0 || indexPath.row >= numberOfRowsInSection(indexPath.section)) return CGRectZero;
  const auto& edges = sections_[indexPath.section].rowEdges;
  CGFloat top = edges[indexPath.row];
  // The height is the gap between the row's two edges.
  return CGRectMake(0, top, bounds().size.width, edges[indexPath.row + 1] - top);
}

// Expects a section from the last load; it indexes sections_ without a check.
CGRect UITableView::bandRect(Band band, std::int64_t section) const {
  const SectionGeometry& geometry = sections_[section];
  return band == Band::Header ? CGRectMake(0, geometry.top, bounds().size.width, geometry.headerHeight)
                              : CGRectMake(0, geometry.rowsEnd(), bounds().size.width, geometry.footerHeight);
}

std::optional<NSIndexPath> UITableView::indexPathForRowAtPoint(const CGPoint& point) const {
  // Written negated so that a NaN x gives nothing.
  if (!(point.x >= 0 && point.x < bounds().size.width)) return std::nullopt;
  // The last section starting at or above the point is the only one whose rows can hold it.
  auto after = std::upper_bound(sections_.begin(), sections_.end(), point.y,
                                [](CGFloat y, const SectionGeometry& section) { return y < section.top; });
  // The point lies above the first section, for example at a negative y.
  if (after == sections_.begin()) return std::nullopt;
  const SectionGeometry& section = *(after - 1);
  // Points over the header or footer band of the section give nothing.
  if (!(point.y >= section.rowEdges.front() && point.y < section.rowsEnd())) return std::nullopt;
  auto edge = std::upper_bound(section.rowEdges.begin(), section.rowEdges.end(), point.y);
  // With edges 20, 64, 108, 152 and y = 70, upper_bound stops at 108, index 2, so the row is 1.
  return NSIndexPath::indexPathForRow(edge - section.rowEdges.begin() - 1, after - 1 - sections_.begin());
}

bool UITableView::showsSeparatorBelow(const NSIndexPath& indexPath) const {
  // The last row of a section gets no separator.
  return separatorStyle_ == UITableViewCellSeparatorStyle::SingleLine &&
         indexPath.row + 1 < numberOfRowsInSection(indexPath.section);
}

// Layout

void UITableView::layoutSubviews() {
  UIScrollView::layoutSubviews();
  // Loads before anything below reads sections_.
  if (needsReload_) loadData();
  CGFloat width = bounds().size.width;
  // The content is kept as wide as the table.
  if (contentSize().width != width) setContentSize({width, contentSize().height});
  CGRect visible = bounds();
  // Leaving cells are queued before new rows are asked for, so the data source can dequeue them
  // again in the same pass.
  takeOffViewsOutside(visible);
  placeShownViews();
  showViewsInside(visible);
}

std::map<std::int64_t, std::shared_ptr<UIView>>& UITableView::bandViews(Band band) {
  return band == Band::Header ? headerViews_ : footerViews_;
}

// Views are taken off after the bookkeeping, since moving a view runs its
// callbacks, which may reload the table.
void UITableView::takeOffAllViews() {
  // The maps are emptied before any view is removed, so a reload from a callback finds nothing
  // left to take off.
  auto cells = std::exchange(shownCells_, {});
  auto headers = std::exchange(headerViews_, {});
  auto footers = std::exchange(footerViews_, {});
  for (const auto& [indexPath, cell] : cells) enqueueCell(cell);
  // Entries may hold nullptr for bands the delegate gave no view; takeOffBandView checks for it.
  for (const auto* views : {&headers, &footers}) {
    for (const auto& [section, view] : *views) takeOffBandView(view);
  }
}

void UITableView::takeOffBandView(const std::shared_ptr<UIView>& view) {
  if (view && view->superview().get() == this) view->removeFromSuperview();
}

void UITableView::takeOffViewsOutside(const CGRect& visible) {
  std::vector<std::shared_ptr<UITableViewCell>> leavingCells;
  for (auto shown = shownCells_.begin(); shown != shownCells_.end();) {
    if (meetsVisible(rectForRowAtIndexPath(shown->first), visible)) {
      ++shown;
    } else {
      leavingCells.push_back(shown->second);
      shown = shownCells_.erase(shown);
    }
  }
  std::vector<std::shared_ptr<UIView>> leavingBands;
  for (Band band : {Band::Header, Band::Footer}) {
    auto& views = bandViews(band);
    for (auto shown = views.begin(); shown != views.end();) {
      if (meetsVisible(bandRect(band, shown->first), visible)) {
        ++shown;
      } else {
        leavingBands.push_back(shown->second);
        shown = views.erase(shown);
      }
    }
  }
  // Cells are queued only after both loops have finished changing the maps.
  for (const auto& cell : leavingCells) enqueueCell(cell);
  for (const auto& view : leavingBands) takeOffBandView(view);
}

void UITableView::placeShownViews() {
  // Walks copies of the maps, since setting a frame may run code that changes them.
  auto cells = shownCells_;
  for (const auto& [indexPath, cell] : cells) cell->setFrame(rectForRowAtIndexPath(indexPath));
  for (Band band : {Band::Header, Band::Footer}) {
    auto views = bandViews(band);
    for (const auto& [section, view] : views) {
      if (view) view->setFrame(bandRect(band, section));
    }
  }
}

bool UITableView::showViewsInside(const CGRect& visible) {
  // Sections end in order, so those ending above the visible part come first.
  auto first = std::partition_point(sections_.begin(), sections_.end(), [&](const SectionGeometry& section) {
    // partition_point needs the sections ordered by bottom, which holds because they stack.
    return section.bottom() <= CGRectGetMinY(visible);
  });
  for (auto section = first - sections_.begin(); section < numberOfSections(); ++section) {
    // Sections that start below the visible part are not looked at.
    if (sections_[section].top >= CGRectGetMaxY(visible)) break;
    if (!showBand(Band::Header, section, visible)) return false;
    const auto& edges = sections_[section].rowEdges;
    // Finds the first row whose bottom edge is past the top of the view. With edges 20, 64, 108,
    // 152 and a visible top of 70, the search over 64, 108, 152 stops at 108, so row 1 (64 to 108)
    // comes first.
    auto row = std::upper_bound(edges.begin() + 1, edges.end(), CGRectGetMinY(visible)) - (edges.begin() + 1);
    // Stops at the first row whose top is at or below the bottom of the view.
    for (; row < sections_[section].rows() && edges[row] < CGRectGetMaxY(visible); ++row) {
      if (!showRow(NSIndexPath::indexPathForRow(row, section), visible)) return false;
    }
    if (!showBand(Band::Footer, section, visible)) return false;
  }
  return true;
}

bool UITableView::showBand(Band band, std::int64_t section, const CGRect& visible) {
  CGRect rect = bandRect(band, section);
  auto delegate = tableDelegate();
  // A band already asked for, even one with no view, is not asked for again; bands 0 high are
  // never asked for.
  if (!delegate || rect.size.height <= 0 || !meetsVisible(rect, visible) || bandViews(band).count(section)) {
    return true;
  }
  std::uint64_t generation = loadGeneration_;
  auto self = this->self<UITableView>();
  auto view = band == Band::Header ? delegate->viewForHeaderInSection(self, section)
                                   : delegate->viewForFooterInSection(self, section);
  // A reload during the callback made `section` stale. The view is dropped and the whole pass
  // ends.
  if (generation != loadGeneration_) return false;
  bandViews(band)[section] = view;  // no view is remembered too, until the band leaves the bounds
  if (!view) return true;
  view->setFrame(rect);
  // Index 0 puts the band behind the table's other subviews.
  insertSubview(view, 0);
  return true;
}

bool UITableView::showRow(const NSIndexPath& indexPath, const CGRect& visible) {
  CGRect rect = rectForRowAtIndexPath(indexPath);
  auto source = dataSource();
  // Rows that already have a cell are skipped.
  if (!source || !meetsVisible(rect, visible) || shownCells_.count(indexPath)) return true;
  std::uint64_t generation = loadGeneration_;
  auto cell = source->cellForRowAtIndexPath(self<UITableView>(), indexPath);
  if (generation != loadGeneration_) return false;
  if (!cell) {
    // The row stays empty, and because nothing is recorded, the next layout asks for it again.
    NSLog("UITableView: the data source gave no cell for row " + NSStringFromIndexPath(indexPath));
    return true;
  }
  cell->showsSeparator_ = showsSeparatorBelow(indexPath);
  bool selected = selectedIndexPath_ == indexPath;
  // The selection state changes without animation, and only when it differs.
  if (cell->isSelected() != selected) cell->setSelected(selected, false);
  cell->setFrame(rect);
  insertSubview(cell, 0);
  shownCells_[indexPath] = cell;
  return true;
}

// Selection

std::optional<NSIndexPath> UITableView::rowUnderTouch(const UITouchSet& touches) const {
  if (touches.empty()) return std::nullopt;
  // The table's own coordinates are content coordinates, which indexPathForRowAtPoint expects.
  return indexPathForRowAtPoint((*touches.begin())->locationInView(self<UIView>()));
}

void UITableView::touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& /*event*/) {
  pendingTap_.reset();
  // The start is stored in window coordinates, so content scrolling under a still finger does not
  // count as the finger moving.
  if (auto row = rowUnderTouch(touches)) pendingTap_ = PendingTap{*row, (*touches.begin())->locationInView(nullptr)};
}

void UITableView::touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& /*event*/) {
  forgetTapMovedAway(touches);
}

void UITableView::forgetTapMovedAway(const UITouchSet& touches) {
  if (!pendingTap_ || touches.empty()) return;
  CGPoint location = (*touches.begin())->locationInView(nullptr);
  // The limit applies to the straight-line distance, so for example a move of (6, 8) counts as 10
  // points.
  if (std::hypot(location.x - pendingTap_->start.x, location.y - pendingTap_->start.y) >
      UITapGestureRecognizer::kAllowableMovement) {
    pendingTap_.reset();
  }
}

void UITableView::touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& /*event*/) {
  forgetTapMovedAway(touches);
  // The pending tap is cleared whether or not it selects a row.
  auto pending = std::exchange(pendingTap_, std::nullopt);
  // The finger must lift over the same row it came down on.
  if (pending && rowUnderTouch(touches) == pending->indexPath) selectRowByTap(pending->indexPath);
}

void UITableView::touchesCancelled(const UITouchSet& /*touches*/, const std::shared_ptr<UIEvent>& /*event*/) {
  pendingTap_.reset();
}

void UITableView::selectRowByTap(const NSIndexPath& indexPath) {
  // Tapping the row that is already selected deselects nothing, but still calls the delegate.
  if (selectedIndexPath_ && *selectedIndexPath_ != indexPath) {
    if (auto previous = cellForRowAtIndexPath(*selectedIndexPath_)) previous->setSelected(false, false);
  }
  selectedIndexPath_ = indexPath;
  if (auto cell = cellForRowAtIndexPath(indexPath)) cell->setSelected(true, false);
  // The delegate is called after both cells have been updated.
  if (auto delegate = tableDelegate()) delegate->didSelectRowAtIndexPath(self<UITableView>(), indexPath);
}
