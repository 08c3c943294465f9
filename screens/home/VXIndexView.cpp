/*
 * Lays out the home page's fixed controls. loadSetting computes every frame from the main screen's
 * size, then loadUI makes each control through its lazy getter and adds it. The order matters:
 * each getter builds its view with its frame field as it is at that moment, so a getter run before
 * loadSetting would keep a zero frame. The logo and the two rows are placed against the screen,
 * and the pieces of each row against each other.
 */
#include "screens/home/VXIndexView.h"

#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/drawing/UIImage.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "toolkit/quick-setup/VXButton.h"
#include "toolkit/quick-setup/VXLabel.h"

NS_DEFINE_CLASS(VXIndexView, UIView);

namespace {

constexpr CGFloat kLogoWidth = 79;
constexpr CGFloat kLogoHeight = 49;
constexpr CGFloat kFieldWidth = 200;
constexpr CGFloat kRowHeight = 30;
// The field and the button are 260 wide together but centred as if 250 wide,
// so the group sits 5 points right of the centre line.
constexpr CGFloat kGroupWidth = 250;
constexpr CGFloat kGap = 10;
constexpr CGFloat kSearchBtnWidth = 50;
constexpr CGFloat kSourceLineGap = 20;
constexpr CGFloat kSourceLabelWidth = 70;
constexpr CGFloat kSourceBtnWidth = 160;

}  // namespace

void VXIndexView::initWithFrame(const CGRect& frame) {
  UIView::initWithFrame(frame);
  loadSetting();
  loadUI();
}

void VXIndexView::loadSetting() {
  CGSize screen = UIScreen::mainScreen().bounds().size;
  // Left edge shared by the field and the source label. On a 320-wide screen it is (320 - 250) / 2
  // = 35.
  CGFloat left = (screen.width - kGroupWidth) * 0.5;
  // The logo's top scales with screen height: 50 points on a 480-high screen, and 50 * 568 / 480 ≈
  // 59.2 on a 568-high one.
  logoImageViewRect_ = CGRectMake((screen.width - kLogoWidth) * 0.5, screen.height * 50 / 480, kLogoWidth, kLogoHeight);
  // The field row's top sits 100 points above the vertical centre. On a 480-high screen it is (480
  // - 200) / 2 = 140.
  keyWorldTextFieldRect_ = CGRectMake(left, (screen.height - 200) * 0.5, kFieldWidth, kRowHeight);
  // The button follows the field after a 10-point gap. On a 320-wide screen it starts at 35 + 200
  // + 10 = 245 and ends at 295.
  searchBtnRect_ = CGRectMake(CGRectGetMaxX(keyWorldTextFieldRect_) + kGap, CGRectGetMinY(keyWorldTextFieldRect_),
                              kSearchBtnWidth, kRowHeight);
  // The source row starts 20 points below the field row, at 140 + 30 + 20 = 190 on a 480-high
  // screen.
  CGFloat sourceLineTop = CGRectGetMaxY(keyWorldTextFieldRect_) + kSourceLineGap;
  selectSouceLabelRect_ = CGRectMake(left, sourceLineTop, kSourceLabelWidth, kRowHeight);
  selectSouceBtnRect_ =
      CGRectMake(CGRectGetMaxX(selectSouceLabelRect_) + kGap, sourceLineTop, kSourceBtnWidth, kRowHeight);
}

void VXIndexView::loadUI() {
  addSubview(logoImageView());
  addSubview(keyWorldTextField());
  addSubview(searchBtn());
  addSubview(selectSouceLabel());
  addSubview(selectSouceBtn());
}

const std::shared_ptr<UIImageView>& VXIndexView::logoImageView() {
  if (!logoImageView_) {
    logoImageView_ = make<UIImageView>(&UIImageView::initWithFrame, logoImageViewRect_);
    // The square icon, whole and centred in the wider frame.
    logoImageView_->setContentMode(UIViewContentMode::ScaleAspectFit);
    logoImageView_->setImage(UIImage::imageNamed(kLogoImageName));
  }
  return logoImageView_;
}

const std::shared_ptr<VXSearchBar>& VXIndexView::keyWorldTextField() {
  if (!keyWorldTextField_) {
    keyWorldTextField_ = make<VXSearchBar>(&VXSearchBar::initWithFrame, keyWorldTextFieldRect_);
  }
  return keyWorldTextField_;
}

const std::shared_ptr<UIButton>& VXIndexView::searchBtn() {
  if (!searchBtn_) {
    searchBtn_ = UIButton::buttonWithType<UIButton>(UIButtonType::Custom);
    searchBtn_->setFrame(searchBtnRect_);
    VXButton::quicklySetFontPoint(searchBtn_, 14, "313746", 1, "搜索");
    VXButton::quicklySetNormalBackgroundImageNamed(searchBtn_, "button.png", std::nullopt, std::nullopt);
  }
  return searchBtn_;
}

const std::shared_ptr<UILabel>& VXIndexView::selectSouceLabel() {
  if (!selectSouceLabel_) {
    selectSouceLabel_ = make<UILabel>(&UILabel::initWithFrame, selectSouceLabelRect_);
    VXLabel::quicklySetFontPoint(selectSouceLabel_, 12, "313746", 2, "数据源");
  }
  return selectSouceLabel_;
}

const std::shared_ptr<UIButton>& VXIndexView::selectSouceBtn() {
  if (!selectSouceBtn_) {
    selectSouceBtn_ = UIButton::buttonWithType<UIButton>(UIButtonType::Custom);
    selectSouceBtn_->setFrame(selectSouceBtnRect_);
    VXButton::quicklySetFontPoint(selectSouceBtn_, 12, "000099", 0, "");
  }
  return selectSouceBtn_;
}
