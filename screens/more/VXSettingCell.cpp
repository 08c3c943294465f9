/*
 * Builds a settings row of fixed height. loadSetting computes the frames from the screen width and
 * cellHeight, then loadUI adds the title and the bottom line and sets the disclosure indicator.
 * The frames must exist before the lazy getters run, since each view takes its frame when first
 * made.
 */
#include "screens/more/VXSettingCell.h"

#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "toolkit/quick-setup/VXLabel.h"
#include "toolkit/quick-setup/VXView.h"

NS_DEFINE_CLASS(VXSettingCell, VXCell);

void VXSettingCell::initWithStyle(UITableViewCellStyle style, const std::optional<std::string>& reuseIdentifier) {
  VXCell::initWithStyle(style, reuseIdentifier);
  loadSetting();
  loadUI();
}

void VXSettingCell::loadSetting() {
  CGFloat width = UIScreen::mainScreen().bounds().size.width;
  // Both span the screen less 7 points on each side; a 320-wide screen gives 306. The line takes
  // the row's last point, at y = 43.
  titleLabelRect_ = CGRectMake(7, 0, width - 14, cellHeight());
  lineViewRect_ = CGRectMake(7, cellHeight() - 1, width - 14, 1);
}

void VXSettingCell::loadUI() {
  addSubview(titleLabel());
  addSubview(lineView());
  setAccessoryType(UITableViewCellAccessoryType::DisclosureIndicator);
}

const std::shared_ptr<UILabel>& VXSettingCell::titleLabel() {
  if (!titleLabel_) {
    titleLabel_ = make<UILabel>(&UILabel::initWithFrame, titleLabelRect_);
    VXLabel::quicklySetFontPoint(titleLabel_, 14, "313746", 0);
  }
  return titleLabel_;
}

const std::shared_ptr<UIView>& VXSettingCell::lineView() {
  if (!lineView_) {
    lineView_ = make<UIView>(&UIView::initWithFrame, lineViewRect_);
    VXView::setBackgroundColorHex(lineView_, "eeeeee");
  }
  return lineView_;
}
