/*
 * A fixed 60 by 40 cell that shows one type's name on black. loadSetting sizes the label to
 * cellSize, and loadUI sets the background and adds the label. setType later writes the name and
 * colours it white when selected, grey otherwise.
 */
#include "screens/results/VXPanTypeSelectCell.h"

#include "core/VXPanTypeString.h"
#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/drawing/UIColor.h"
#include "toolkit/quick-setup/VXColor.h"
#include "toolkit/quick-setup/VXLabel.h"

NS_DEFINE_CLASS(VXPanTypeSelectCell, UICollectionViewCell);

namespace {

constexpr const char* kSelectedHex = "ffffff";
constexpr const char* kUnselectedHex = "999999";
constexpr CGFloat kTitleFontPoint = 12;
constexpr int kCentred = 1;

}  // namespace

CGSize VXPanTypeSelectCell::cellSize() { return CGSizeMake(60, 40); }

void VXPanTypeSelectCell::initWithFrame(const CGRect& frame) {
  UICollectionViewCell::initWithFrame(frame);
  loadSetting();
  loadUI();
}

void VXPanTypeSelectCell::loadSetting() {
  CGSize size = cellSize();
  // The label's frame comes from cellSize, not from the frame passed in, so it stays 60 by 40
  // whatever size the collection view gives the cell.
  titleLabelRect_ = CGRectMake(0, 0, size.width, size.height);
}

// The label lies on the cell itself, above the content view.
void VXPanTypeSelectCell::loadUI() {
  setBackgroundColor(UIColor::blackColor());
  addSubview(titleLabel());
}

const std::shared_ptr<UILabel>& VXPanTypeSelectCell::titleLabel() {
  if (!titleLabel_) {
    titleLabel_ = make<UILabel>(&UILabel::initWithFrame, titleLabelRect_);
    VXLabel::quicklySetFontPoint(titleLabel_, kTitleFontPoint, kSelectedHex, kCentred);
  }
  return titleLabel_;
}

void VXPanTypeSelectCell::setType(std::size_t type, bool isSelected) {
  titleLabel()->setText(VXPanTypeString::stringFromPanType(type));
  titleLabel()->setTextColor(VXColor::colorWithHex(isSelected ? kSelectedHex : kUnselectedHex));
}
