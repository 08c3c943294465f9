/*
 * Builds and shows a modal tip box over the whole screen. Initialisation runs loadSetting, which
 * works out default frames for a 200-wide box, and then loadUI, which makes each subview lazily
 * from those frames and nests it in the box. showInViewWithTitle then fills in the texts, resizes
 * everything for the title's measured width, wires the three buttons to ok, iKnow and cancel,
 * stores the block and adds the tip to a window. The lazy getters read the frame fields, so those
 * fields must be set before any getter first runs.
 */
#include "toolkit/controls/VXIKnowTipView.h"

#include <algorithm>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/layers/CALayer.h"
#include "platform/uikit/text/NSStringDrawing.h"
#include "platform/uikit/views/UIApplication.h"
#include "platform/uikit/views/UIWindow.h"
#include "toolkit/quick-setup/VXButton.h"
#include "toolkit/quick-setup/VXLabel.h"

NS_DEFINE_CLASS(VXIKnowTipView, UIView);

namespace {

constexpr CGFloat kBoxWidth = 200;
constexpr CGFloat kBoxHeight = 109;
// The shown box is taller than the 109-point default, which leaves room for the rows that
// layOutForTitle moves lower.
constexpr CGFloat kShownBoxHeight = 125;
constexpr CGFloat kMinimumShownBoxWidth = 214;
// The button row is laid out for the 200-point box.
constexpr CGFloat kButtonRowWidth = 200;

CGFloat screenWidth() { return UIScreen::mainScreen().bounds().size.width; }

// The box's top follows the screen's width, not its height.
CGFloat boxTop(CGFloat screenWidth) { return (screenWidth + 88 - kBoxHeight) / 2; }

std::shared_ptr<UIColor> dimmingColor() { return UIColor::colorWithWhite(0, 0.6); }

std::shared_ptr<UIButton> customButton(const CGRect& frame) {
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setFrame(frame);
  return button;
}

std::shared_ptr<UILabel> label(const CGRect& frame) { return make<UILabel>(&UILabel::initWithFrame, frame); }

}  // namespace

void VXIKnowTipView::initWithFrame(const CGRect& frame) {
  UIView::initWithFrame(frame);
  loadSetting();
  loadUI();
}

// The frames for a box 200 wide, from the main screen's width.
void VXIKnowTipView::loadSetting() {
  CGFloat width = screenWidth();
  // On a 320-point screen the box sits at x 60 and y (320 + 88 − 109) / 2 = 149.5.
  boxImageViewRect_ = CGRectMake((width - kBoxWidth) / 2, boxTop(width), kBoxWidth, kBoxHeight);
  CGFloat boxWidth = boxImageViewRect_.size.width;
  // The 46 is two 23-point side margins; on the 200-point box this gives buttons 77 wide, with
  // cancel at x 100.
  CGFloat buttonWidth = (boxWidth - 46) / 2;
  titleLabelRect_ = CGRectMake(0, 21, boxWidth, 14);
  iKnowBtnRect_ = CGRectMake(17, 39, 24, 24);
  iKnowLabelRect_ = CGRectMake(41, 45, boxWidth - 41, 12);
  okBtnRect_ = CGRectMake(23, 77, buttonWidth, 20);
  cancelBtnRect_ = CGRectMake(boxWidth - buttonWidth - 23, 77, buttonWidth, 20);
}

// Dims the view and adds the box and, inside it, the title, check box, its
// text, confirm and cancel.
void VXIKnowTipView::loadUI() {
  setBackgroundColor(dimmingColor());
  addSubview(boxImageView());
  boxImageView_->addSubview(titleLabel());
  boxImageView_->addSubview(iKnowBtn());
  boxImageView_->addSubview(iKnowLabel());
  boxImageView_->addSubview(okBtn());
  boxImageView_->addSubview(cancelBtn());
}

// Subviews

const std::shared_ptr<UIView>& VXIKnowTipView::boxImageView() {
  if (!boxImageView_) {
    boxImageView_ = make<UIView>(&UIView::initWithFrame, boxImageViewRect_);
    // The box reuses the dimming colour, so it shows darker over the dimmed backdrop around it.
    boxImageView_->setBackgroundColor(dimmingColor());
    // Clipping keeps the children inside the 5-point rounded corners.
    boxImageView_->setClipsToBounds(true);
    boxImageView_->layer()->setCornerRadius(5);
    boxImageView_->setUserInteractionEnabled(true);
  }
  return boxImageView_;
}

const std::shared_ptr<UILabel>& VXIKnowTipView::titleLabel() {
  if (!titleLabel_) {
    titleLabel_ = label(titleLabelRect_);
    VXLabel::quicklySetFontPoint(titleLabel_, 14, "ffffff", 1);
  }
  return titleLabel_;
}

const std::shared_ptr<UIButton>& VXIKnowTipView::iKnowBtn() {
  if (!iKnowBtn_) {
    iKnowBtn_ = customButton(iKnowBtnRect_);
    VXButton::quicklySetNormalImageNamed(iKnowBtn_, "劳资兹盗啦_.png", std::nullopt, "劳资兹盗啦_s.png");
  }
  return iKnowBtn_;
}

const std::shared_ptr<UILabel>& VXIKnowTipView::iKnowLabel() {
  if (!iKnowLabel_) {
    iKnowLabel_ = label(iKnowLabelRect_);
    VXLabel::quicklySetFontPoint(iKnowLabel_, 12, "989898", 0);
  }
  return iKnowLabel_;
}

const std::shared_ptr<UIButton>& VXIKnowTipView::okBtn() {
  if (!okBtn_) {
    okBtn_ = customButton(okBtnRect_);
    VXButton::quicklySetFontPoint(okBtn_, 14, "ffffff", 0, "确认");
  }
  return okBtn_;
}

const std::shared_ptr<UIButton>& VXIKnowTipView::cancelBtn() {
  if (!cancelBtn_) {
    cancelBtn_ = customButton(cancelBtnRect_);
    VXButton::quicklySetFontPoint(cancelBtn_, 14, "ffffff", 2, "取消");
  }
  return cancelBtn_;
}

// Showing

void VXIKnowTipView::showInViewWithTitle(const std::optional<std::string>& title,
                                         const std::optional<std::string>& iKnowDesc, FinishBlock successBlock) {
  CGRect screen = UIScreen::mainScreen().bounds();
  auto tip =
      make<VXIKnowTipView>(&VXIKnowTipView::initWithFrame, CGRectMake(0, 0, screen.size.width, screen.size.height));
  // fill must run first, because layOutForTitle measures the title text that fill sets.
  tip->fill(title, iKnowDesc);
  tip->layOutForTitle();
  tip->connectActions();
  tip->setFinishBlock(std::move(successBlock));
  auto windows = UIApplication::sharedApplication()->windows();
  // Only the first of the application's windows receives the tip.
  if (!windows.empty()) windows.front()->addSubview(tip);
}

void VXIKnowTipView::fill(const std::optional<std::string>& title, const std::optional<std::string>& iKnowDesc) {
  bool noChoice = iKnowDesc.value_or("").empty();
  iKnowBtn()->setHidden(noChoice);
  iKnowLabel()->setHidden(noChoice);
  titleLabel()->setText(title.value_or(""));
  iKnowLabel()->setText(iKnowDesc);
}

void VXIKnowTipView::layOutForTitle() {
  CGFloat width = screenWidth();
  // The side inset scales with the screen width from 23 points on a 320-point screen, giving about
  // 27 on a 375-point screen.
  CGFloat inset = width / 320 * 23;
  // The box grows with the title but stays within the screen less an inset
  // on each side; a longer title is cut to the room left inside the box.
  CGFloat widest = std::max<CGFloat>(width - 2 * inset, 0);
  CGFloat measured = NSString::sizeWithFont(titleLabel()->text(), titleLabel()->font()).width;
  // With width 320, the inset is 23 and the widest box 274. A 100-point title gives max(146, 214)
  // = 214 with the title at x 57. A 300-point title gives 274, and the title is cut to 228 at x
  // 23.
  CGFloat boxWidth = std::min(std::max(measured + 2 * inset, kMinimumShownBoxWidth), widest);
  CGFloat titleWidth = std::min(measured, std::max<CGFloat>(boxWidth - 2 * inset, 0));
  CGFloat titleX = (boxWidth - titleWidth) / 2;
  // The button width comes from the fixed 200-point row, so at inset 23 each button is 77 wide
  // whatever the box width; cancel ends one inset from the box's right edge.
  CGFloat buttonWidth = std::max<CGFloat>((kButtonRowWidth - 2 * inset) / 2, 0);

  boxImageView()->setFrame(CGRectMake((width - boxWidth) / 2, boxTop(width), boxWidth, kShownBoxHeight));
  titleLabel()->setFrame(CGRectMake(titleX, 21, titleWidth, 14));
  // The check box starts 5 points left of the title, and its text begins at the check box's right
  // edge.
  iKnowBtn()->setFrame(CGRectMake(titleX - 5, 41, 24, 24));
  iKnowLabel()->setFrame(CGRectMake(CGRectGetMaxX(iKnowBtn()->frame()), 47, boxWidth - 41, 12));
  okBtn()->setFrame(CGRectMake(inset, 80, buttonWidth, 24));
  cancelBtn()->setFrame(CGRectMake(boxWidth - buttonWidth - inset, 80, buttonWidth, 24));
}

void VXIKnowTipView::connectActions() {
  auto tip = self<VXIKnowTipView>();
  okBtn()->addTarget(tip, UIControlAction("ok", &VXIKnowTipView::ok), UIControlEventTouchUpInside);
  iKnowBtn()->addTarget(tip, UIControlAction("iKnow", &VXIKnowTipView::iKnow), UIControlEventTouchUpInside);
  cancelBtn()->addTarget(tip, UIControlAction("cancel", &VXIKnowTipView::cancel), UIControlEventTouchUpInside);
}

// Actions

void VXIKnowTipView::ok() {
  auto tip = self<VXIKnowTipView>();  // the block may drop the last other owner
  FinishBlock block = finishBlock_;   // and may replace itself while it runs
  if (block) block(tip);
  // Removal comes after the block, so the block sees the tip still on screen and can read its
  // check box state.
  removeFromSuperview();
}

// The block given to showInViewWithTitle can read this state through iKnowBtn() when ok hands it
// the tip.
void VXIKnowTipView::iKnow() { iKnowBtn()->setSelected(!iKnowBtn()->isSelected()); }

void VXIKnowTipView::cancel() {
  auto tip = self<VXIKnowTipView>();  // the window may hold the last reference
  removeFromSuperview();
}
