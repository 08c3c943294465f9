/*
 * Builds the keyword field on top of VXTextField. initWithFrame sets the stretchable background,
 * the text and placeholder colours and fonts, and the Search return key. It also installs the
 * magnifier and the clear button, which are each built on first read and kept in a member. The
 * clear button sends clearText to this control.
 */
#include "toolkit/controls/VXSearchBar.h"

#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/uikit/drawing/UIImage.h"
#include "toolkit/quick-setup/VXColor.h"

NS_DEFINE_CLASS(VXSearchBar, VXTextField);

namespace {

constexpr CGFloat kIconSide = 30;
constexpr CGFloat kMagnifierShift = 5;

std::shared_ptr<UIImage> searchBackground() {
  auto image = UIImage::imageNamed("搜索底框_.png");
  // The cap insets (15.5 top and bottom, 20.5 left and right) keep the image's edges from
  // stretching while its middle fills the field; if the image is not found, nullptr is passed on.
  return image ? image->resizableImageWithCapInsets(UIEdgeInsetsMake(15.5, 20.5, 15.5, 20.5)) : nullptr;
}

}  // namespace

void VXSearchBar::initWithFrame(const CGRect& frame) {
  VXTextField::initWithFrame(frame);
  setBackground(searchBackground());
  setTextColor(VXColor::colorWithHex("62707d"));
  setLeftViewMode(UITextFieldViewMode::Always);
  setLeftView(searchIcon());
  setRightView(deleteIcon());
  setRightViewMode(UITextFieldViewMode::WhileEditing);
  setPlaceholderFont(UIFont::boldSystemFontOfSize(14));
  setFont(UIFont::boldSystemFontOfSize(14));
  setReturnKeyType(UIReturnKeyType::Search);
  setPlaceholderColor(VXColor::colorWithHex("b6bec6"));
}

CGRect VXSearchBar::leftViewRectForBounds(const CGRect& bounds) const {
  // Example: a platform rectangle at x 0 becomes x 5, with the same width and height.
  return CGRectOffset(VXTextField::leftViewRectForBounds(bounds), kMagnifierShift, 0);
}

const std::shared_ptr<UIImageView>& VXSearchBar::searchIcon() {
  if (!searchIcon_) {
    // y centres the icon on the height at this first read: a 44-point field gives (44 - 30) / 2 =
    // 7. Later height changes do not move it.
    searchIcon_ = make<UIImageView>(&UIImageView::initWithFrame,
                                    CGRectMake(0, (bounds().size.height - kIconSide) / 2, kIconSide, kIconSide));
    searchIcon_->setImage(UIImage::imageNamed("放大镜_.png"));
    // Center shows the image at its own size inside the 30 x 30 box rather than scaling it.
    searchIcon_->setContentMode(UIViewContentMode::Center);
  }
  return searchIcon_;
}

const std::shared_ptr<UIButton>& VXSearchBar::deleteIcon() {
  if (!deleteIcon_) {
    deleteIcon_ = UIButton::buttonWithType(UIButtonType::Custom);
    deleteIcon_->setImage(UIImage::imageNamed("搜索框内的叉号_.png"), UIControlStateNormal);
    deleteIcon_->setFrame(CGRectMake(0, 0, kIconSide, kIconSide));
    // clearText runs when a touch that began on the button ends inside it.
    deleteIcon_->addTarget(self<VXSearchBar>(), UIControlAction("clearText", &VXSearchBar::clearText),
                           UIControlEventTouchUpInside);
  }
  return deleteIcon_;
}

void VXSearchBar::clearText() {
  setText("");
  // Posting the change lets whatever listens for typing also see the field emptied.
  NSNotificationCenter::defaultCenter().postNotificationName(UITextFieldTextDidChangeNotification, self<VXSearchBar>());
}
