#pragma once

#include <optional>
#include <string>

#include "platform/uikit/scrolling/UITableViewCell.h"

// The base of the application's table cells: no selection highlight and a
// clear background, so a selected row looks like any other. Selection itself
// works as for every cell.
class VXCell : public UITableViewCell {
 public:
  void initWithStyle(UITableViewCellStyle style, const std::optional<std::string>& reuseIdentifier) override;

  NS_DECLARE_CLASS(VXCell)
};
