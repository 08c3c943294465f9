/*
 * Checks the type strip by its colours: each visible cell must be a VXPanTypeSelectCell whose
 * title is white if it is the selected item and grey otherwise. The first cell that breaks this
 * ends the check with a message.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "platform/uikit/drawing/UIColor.h"
#include "platform/uikit/scrolling/UICollectionView.h"
#include "platform/uikit/views/UILabel.h"
#include "screens/results/VXPanTypeSelectCell.h"
#include "toolkit/quick-setup/VXColor.h"

// What a person sees of the type strip's selection: among the shown items
// exactly `selected` has a white title, every other one grey.
inline ::testing::AssertionResult onlyItemWhite(const std::shared_ptr<UICollectionView>& items, std::int64_t selected) {
  auto shown = items->visibleCells();
  if (shown.empty()) return ::testing::AssertionFailure() << "no item shown";
  auto white = VXColor::colorWithHex("ffffff");
  auto grey = VXColor::colorWithHex("999999");
  for (const auto& cell : shown) {
    auto item = std::dynamic_pointer_cast<VXPanTypeSelectCell>(cell);
    // The item is found from the cell's centre, so a shown cell whose centre maps to no index path
    // fails the check.
    auto indexPath = items->indexPathForItemAtPoint(cell->center());
    if (!item || !indexPath) return ::testing::AssertionFailure() << "a shown cell that is no item";
    auto expected = indexPath->item() == selected ? white : grey;
    if (!UIColorEqual(item->titleLabel()->textColor(), expected)) {
      return ::testing::AssertionFailure() << "item " << indexPath->item() << " has the wrong colour";
    }
  }
  return ::testing::AssertionSuccess();
}
