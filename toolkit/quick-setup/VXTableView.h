#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/NSIndexPath.h"
#include "platform/uikit/scrolling/UITableView.h"

// Helpers on tables.
namespace VXTableView {

// The row whose cell holds `element` (a button in a row, say): the row under
// the element's centre in the table's coordinates, or, when the table has a
// transform other than the identity, under the element's top-left corner.
// Nothing when no row lies there (an element outside the table's rows) or
// without an element.
std::optional<NSIndexPath> indexPathForCellElement(const std::shared_ptr<UITableView>& table,
                                                   const std::shared_ptr<UIView>& element);

}  // namespace VXTableView
