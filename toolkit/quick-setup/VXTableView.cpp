/*
 * Maps a subview to its table row by converting the element's origin into table coordinates and
 * asking the table for the row at that point.
 */
#include "toolkit/quick-setup/VXTableView.h"

namespace VXTableView {

std::optional<NSIndexPath> indexPathForCellElement(const std::shared_ptr<UITableView>& table,
                                                   const std::shared_ptr<UIView>& element) {
  if (!table || !element) return std::nullopt;
  CGPoint point = element->convertRectToView(CGRectZero, table).origin;
  if (table->transform() == CGAffineTransformIdentity) {
    // Example: origin (10, 100) and size 40×20 give the point (30, 110).
    point.x += element->bounds().size.width / 2;
    point.y += element->bounds().size.height / 2;
  }
  return table->indexPathForRowAtPoint(point);
}

}  // namespace VXTableView
