/*
 * Computes and stores one frame per item, row by row when scrolling vertically and column by
 * column when scrolling horizontally. prepareLayout walks the sections in order, and each
 * prepareSection call starts where the previous one ended, using the layout's own sizes or the
 * values a UICollectionViewDelegateFlowLayout gives for that section or item. Every setter marks
 * the layout invalid and calls the collection view's callback, and the collection view prepares it
 * again when next read. The frame and rect queries only read the stored frames.
 */
#include "platform/uikit/scrolling/UICollectionViewFlowLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/scrolling/UICollectionViewDelegateFlowLayout.h"

NS_DEFINE_CLASS(UICollectionViewFlowLayout, NSObject);

namespace {

// Sizes from a delegate: a negative or undefined extent counts as none.
CGFloat extent(CGFloat value) { return std::isfinite(value) ? std::max<CGFloat>(value, 0) : 0; }

}  // namespace

void UICollectionViewFlowLayout::setScrollDirection(UICollectionViewScrollDirection direction) {
  scrollDirection_ = direction;
  invalidateLayout();
}

void UICollectionViewFlowLayout::setItemSize(const CGSize& size) {
  itemSize_ = size;
  invalidateLayout();
}

void UICollectionViewFlowLayout::setMinimumLineSpacing(CGFloat spacing) {
  minimumLineSpacing_ = spacing;
  invalidateLayout();
}

void UICollectionViewFlowLayout::setMinimumInteritemSpacing(CGFloat spacing) {
  minimumInteritemSpacing_ = spacing;
  invalidateLayout();
}

void UICollectionViewFlowLayout::setSectionInset(const UIEdgeInsets& insets) {
  sectionInset_ = insets;
  invalidateLayout();
}

void UICollectionViewFlowLayout::setCollectionView(const std::weak_ptr<UICollectionView>& collectionView,
                                                   std::function<void()> didInvalidate) {
  collectionView_ = collectionView;
  didInvalidate_ = std::move(didInvalidate);
  invalidateLayout();
}

void UICollectionViewFlowLayout::invalidateLayout() {
  invalid_ = true;
  if (didInvalidate_) didInvalidate_();
}

// The flag is cleared first, so later setter calls made during preparation mark the layout invalid
// again.
void UICollectionViewFlowLayout::prepareLayout(const Input& input) {
  invalid_ = false;
  frames_.clear();
  contentSize_ = CGSizeZero;
  CGFloat start = 0;
  for (std::size_t section = 0; section < input.itemCounts.size(); ++section) {
    start = prepareSection(input, static_cast<std::int64_t>(section), start);
  }
  // The scrolling extent is where the last section ended; the cross extent was widened by each
  // section.
  if (scrollDirection_ == UICollectionViewScrollDirection::Horizontal) {
    contentSize_.width = start;
  } else {
    contentSize_.height = start;
  }
}

// Works in line coordinates: `along` runs in the scroll direction (x for
// columns), `across` within a line (y for columns); frames are turned back at
// the end.
CGFloat UICollectionViewFlowLayout::prepareSection(const Input& input, std::int64_t section, CGFloat start) {
  auto layout = self<UICollectionViewFlowLayout>();
  auto view = collectionView();
  const auto& delegate = input.delegate;
  UIEdgeInsets inset = sectionInset_;
  CGFloat lineSpacing = minimumLineSpacing_, itemSpacing = minimumInteritemSpacing_;
  // The delegate's section answers replace the layout's values for this section only.
  if (delegate) {
    inset = delegate->insetForSectionAtIndex(view, layout, section).value_or(inset);
    lineSpacing = delegate->minimumLineSpacingForSectionAtIndex(view, layout, section).value_or(lineSpacing);
    itemSpacing = delegate->minimumInteritemSpacingForSectionAtIndex(view, layout, section).value_or(itemSpacing);
  }
  bool columns = scrollDirection_ == UICollectionViewScrollDirection::Horizontal;
  UIEdgeInsets viewInset = input.contentInset;
  CGSize bounds = input.boundsSize;
  CGFloat insetBefore = columns ? inset.left : inset.top, insetAfter = columns ? inset.right : inset.bottom;
  CGFloat crossBefore = columns ? inset.top : inset.left, crossAfter = columns ? inset.bottom : inset.right;
  // Example: vertical scrolling, bounds 320 wide, no content inset and section insets of 10 on
  // each side leave 300 for each row.
  CGFloat available = columns ? bounds.height - viewInset.top - viewInset.bottom - crossBefore - crossAfter
                              : bounds.width - viewInset.left - viewInset.right - crossBefore - crossAfter;

  std::vector<CGRect> frames;
  CGFloat lineStart = start + insetBefore, lineThickness = 0, lineLength = 0, longestLine = 0;
  bool lineHasItems = false;
  for (std::int64_t item = 0; item < input.itemCounts[static_cast<std::size_t>(section)]; ++item) {
    CGSize size = itemSize_;
    if (delegate) size = delegate->sizeForItemAtIndexPath(view, layout, {section, item}).value_or(size);
    size = {extent(size.width), extent(size.height)};
    CGFloat along = columns ? size.width : size.height, across = columns ? size.height : size.width;
    // A line wraps only when it already holds an item, so an item wider than `available` still
    // gets a line to itself. Example with 100-point items, spacing 10 and available 300: items
    // land at 0 and 110, and a third would end at 320, which is more than 300, so it starts a new
    // line.
    if (lineHasItems && lineLength + itemSpacing + across > available) {
      lineStart += lineThickness + lineSpacing;
      lineThickness = lineLength = 0;
      lineHasItems = false;
    }
    CGFloat position = lineHasItems ? lineLength + itemSpacing : 0;
    frames.push_back(columns ? CGRectMake(lineStart, crossBefore + position, size.width, size.height)
                             : CGRectMake(crossBefore + position, lineStart, size.width, size.height));
    lineLength = position + across;
    // A line is as thick as its thickest item, and the next line starts past it plus the line
    // spacing.
    lineThickness = std::max(lineThickness, along);
    longestLine = std::max(longestLine, lineLength);
    lineHasItems = true;
  }
  frames_.push_back(std::move(frames));

  // The cross extent is never less than the space available. Example: 10 + max(300, 210) + 10 =
  // 320.
  CGFloat crossExtent = crossBefore + std::max(available, longestLine) + crossAfter;
  if (columns) {
    contentSize_.height = std::max(contentSize_.height, crossExtent);
  } else {
    contentSize_.width = std::max(contentSize_.width, crossExtent);
  }
  // No line spacing follows the last line. An empty section still adds both of its insets.
  return lineStart + lineThickness + insetAfter;
}

std::optional<CGRect> UICollectionViewFlowLayout::frameForItemAtIndexPath(const NSIndexPath& indexPath) const {
  // Out-of-range sections or items, negatives included, give nothing.
  if (indexPath.section < 0 || indexPath.section >= static_cast<std::int64_t>(frames_.size())) return std::nullopt;
  const auto& section = frames_[static_cast<std::size_t>(indexPath.section)];
  if (indexPath.item() < 0 || indexPath.item() >= static_cast<std::int64_t>(section.size())) return std::nullopt;
  return section[static_cast<std::size_t>(indexPath.item())];
}

// A linear scan over every frame, so the results come out in section, then item order.
std::vector<NSIndexPath> UICollectionViewFlowLayout::indexPathsForItemsInRect(const CGRect& rect) const {
  std::vector<NSIndexPath> found;
  for (std::size_t section = 0; section < frames_.size(); ++section) {
    for (std::size_t item = 0; item < frames_[section].size(); ++item) {
      if (CGRectIntersectsRect(frames_[section][item], rect)) {
        found.push_back(
            NSIndexPath::indexPathForItem(static_cast<std::int64_t>(item), static_cast<std::int64_t>(section)));
      }
    }
  }
  return found;
}
