/*
 * Builds the two-tab switch drawn in the navigation bar's title area. Construction first fixes
 * every frame from the main screen's width and the box constants. It then creates the box, the
 * divider and the buttons through their lazy getters and stacks them. Each tab is a custom button
 * whose title colours per state mark the chosen tab, so the owning controller only flips selected.
 * The getters must not run before loadSetting, because each one reads a frame that is still zero
 * until then.
 */
#include "screens/root/VXTabSwitchView.h"

#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "toolkit/quick-setup/VXButton.h"
#include "toolkit/quick-setup/VXColor.h"
#include "toolkit/quick-setup/VXView.h"

NS_DEFINE_CLASS(VXTabSwitchView, UIView);

namespace {

constexpr CGFloat kBoxWidth = 120;
constexpr CGFloat kBoxHeight = 30;
constexpr CGFloat kBoxTop = 7;
// Each tab takes half the box, 60 points, so the second tab and the divider both start at x = 60.
constexpr CGFloat kTabWidth = kBoxWidth / 2;
// One grey serves as the box's border, the divider's fill and the unmarked title colour.
constexpr const char* kFrameHex = "cccccc";
constexpr const char* kMarkedHex = "313746";

}  // namespace

void VXTabSwitchView::initWithFrame(const CGRect& frame) {
  UIView::initWithFrame(frame);
  // loadSetting must come before loadUI, because the getters that loadUI calls build their views
  // from the rect fields, which are zero-sized until then.
  loadSetting();
  loadUI();
}

// The four frames, from the main screen's width.
void VXTabSwitchView::loadSetting() {
  CGFloat screenWidth = UIScreen::mainScreen().bounds().size.width;
  // Centred on the screen's width, not on this view's bounds; for example, a 375-point screen
  // gives x = (375 - 120) / 2 = 127.5.
  backgroundViewRect_ = CGRectMake((screenWidth - kBoxWidth) * 0.5, kBoxTop, kBoxWidth, kBoxHeight);
  // A half-point line at the box's midpoint, in the box's own coordinates, as high as the box.
  lineViewRect_ = CGRectMake(kTabWidth, 0, 0.5, backgroundViewRect_.size.height);
  indexBtnRect_ = CGRectMake(0, 0, kTabWidth, kBoxHeight);
  // The button frames are relative to the box, not to this view, because the buttons are added to
  // the box.
  settingBtnRect_ = CGRectMake(kTabWidth, 0, kTabWidth, kBoxHeight);
}

// The box on this view; the divider, then the two buttons, on the box, so
// the divider lies under the buttons.
void VXTabSwitchView::loadUI() {
  addSubview(backgroundView());
  backgroundView()->addSubview(lineView());
  backgroundView()->addSubview(indexBtn());
  backgroundView()->addSubview(settingBtn());
}

const std::shared_ptr<UIView>& VXTabSwitchView::backgroundView() {
  if (!backgroundView_) {
    backgroundView_ = make<UIView>(&UIView::initWithFrame, backgroundViewRect_);
    VXView::setBackgroundColorHex(backgroundView_, "F8F8F8");
    backgroundView_->layer()->setBorderWidth(1.0);
    backgroundView_->layer()->setBorderColor(VXColor::colorWithHex(kFrameHex));
    backgroundView_->layer()->setCornerRadius(4.0);
    // With clipping off, subviews are not cut to the rounded corners.
    backgroundView_->setClipsToBounds(false);
  }
  return backgroundView_;
}

const std::shared_ptr<UIView>& VXTabSwitchView::lineView() {
  if (!lineView_) {
    lineView_ = make<UIView>(&UIView::initWithFrame, lineViewRect_);
    VXView::setBackgroundColorHex(lineView_, kFrameHex);
  }
  return lineView_;
}

const std::shared_ptr<UIButton>& VXTabSwitchView::indexBtn() {
  if (!indexBtn_) indexBtn_ = makeTabButton(indexBtnRect_, "主页");
  return indexBtn_;
}

const std::shared_ptr<UIButton>& VXTabSwitchView::settingBtn() {
  if (!settingBtn_) settingBtn_ = makeTabButton(settingBtnRect_, "更多");
  return settingBtn_;
}

std::shared_ptr<UIButton> VXTabSwitchView::makeTabButton(const CGRect& frame, const char* title) {
  auto button = UIButton::buttonWithType<UIButton>(UIButtonType::Custom);
  button->setFrame(frame);
  VXButton::quicklySetFontPoint(button, 14, 1, title);
  VXButton::quicklySetNormalTextColorHex(button, kFrameHex, kMarkedHex, kMarkedHex);
  // A finger on the marked tab would otherwise fall back to the normal grey
  // and flash the mark away.
  button->setTitleColor(VXColor::colorWithHex(kMarkedHex), UIControlStateSelected | UIControlStateHighlighted);
  return button;
}
