/*
 * After the base initialiser, turns off the selection highlight and clears the background of each
 * cell made through initWithStyle.
 */
#include "toolkit/controls/VXCell.h"

#include "platform/foundation/NSClassRegistry.h"

NS_DEFINE_CLASS(VXCell, UITableViewCell);

void VXCell::initWithStyle(UITableViewCellStyle style, const std::optional<std::string>& reuseIdentifier) {
  UITableViewCell::initWithStyle(style, reuseIdentifier);
  setSelectionStyle(UITableViewCellSelectionStyle::None);
  setBackgroundColor(UIColor::clearColor());
}
