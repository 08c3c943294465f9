/*
 * Builds a custom right bar button for a view controller in one of two styles (a text title with
 * optional state colours, or a normal and optional highlighted image) and plays a layer transition
 * on the application's first window. Both builders follow the same order: makeRightButton sets the
 * frame and action, the builder sets the content and clears background images, the font is set,
 * setWidth resizes the frame to the measured title or image, and becomeRightItem installs the
 * button. The font must be set before the title width is measured.
 */
#include "toolkit/quick-setup/VXViewController.h"

#include "platform/foundation/NSString.h"
#include "platform/uikit/controllers/UIBarButtonItem.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/text/NSStringDrawing.h"
#include "platform/uikit/views/UIApplication.h"
#include "platform/uikit/views/UIWindow.h"
#include "toolkit/quick-setup/VXColor.h"
#include "toolkit/quick-setup/VXView.h"

namespace VXViewController {

namespace {

// Distance of the button's left edge from the screen's right edge; on a 320-point-wide screen x =
// 320 - 64 = 256.
constexpr CGFloat kRightButtonInset = 64;
constexpr CGFloat kRightButtonY = 7;
// Only a starting width: setWidth replaces it, except when a title builder gets no title.
constexpr CGFloat kRightButtonWidth = 48;
constexpr CGFloat kRightButtonHeight = 28;
constexpr CGFloat kRightButtonFontSize = 15;
// Set by setWidth after every width change, with -12 on the right side only.
const UIEdgeInsets kRightButtonTitleInsets = UIEdgeInsetsMake(0, 0, 0, -12);

// Steps 1-3 shared by both builders: the frame, the action, and no normal
// image nor background images.
std::shared_ptr<UIButton> makeRightButton(const std::shared_ptr<UIViewController>& controller,
                                          const UIControlAction& action) {
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  // The x position is computed once, from the main screen's width at the moment the button is
  // created.
  button->setFrame(CGRectMake(UIScreen::mainScreen().bounds().size.width - kRightButtonInset, kRightButtonY,
                              kRightButtonWidth, kRightButtonHeight));
  // The controller is the target, and the action fires only on touch-up-inside.
  button->addTarget(controller, action, UIControlEventTouchUpInside);
  return button;
}

void clearBackgroundImages(const std::shared_ptr<UIButton>& button) {
  // Both the normal and the highlighted backgrounds are cleared, so neither builder shows a
  // background image.
  button->setBackgroundImage(nullptr, UIControlStateNormal);
  button->setBackgroundImage(nullptr, UIControlStateHighlighted);
}

void setTitleColorIfSixCharacters(const std::shared_ptr<UIButton>& button, const Hex& hex, UIControlState state) {
  // A colour is applied only when the value is present and its length is exactly 6. An absent
  // value, or a text such as "#fff" or "ffffff80", leaves that state's title colour unset.
  if (hex && NSString::length(*hex) == 6) button->setTitleColor(VXColor::colorWithHex(hex), state);
}

void setWidth(const std::shared_ptr<UIButton>& button, CGFloat width) {
  // Only the width changes. The origin and height from makeRightButton stay, so the button keeps
  // its left edge and grows or shrinks to the right.
  CGRect frame = button->frame();
  frame.size.width = width;
  button->setFrame(frame);
  button->setTitleEdgeInsets(kRightButtonTitleInsets);
}

void becomeRightItem(const std::shared_ptr<UIViewController>& controller, const std::shared_ptr<UIButton>& button) {
  // The button becomes the custom view of a new bar button item, which replaces any right item the
  // navigation item already had.
  auto item = make<UIBarButtonItem>(&UIBarButtonItem::initWithCustomView, button);
  controller->navigationItem()->setRightBarButtonItem(item);
}

}  // namespace

std::shared_ptr<UIButton> quicklyCreateRightItemWithTitle(const std::shared_ptr<UIViewController>& controller,
                                                          const std::optional<std::string>& title,
                                                          const Hex& titleColorHex, const Hex& titleHighlightedColorHex,
                                                          const UIControlAction& action) {
  auto button = makeRightButton(controller, action);
  button->setTitle(title, UIControlStateNormal);
  button->setImage(nullptr, UIControlStateNormal);
  clearBackgroundImages(button);
  setTitleColorIfSixCharacters(button, titleColorHex, UIControlStateNormal);
  setTitleColorIfSixCharacters(button, titleHighlightedColorHex, UIControlStateHighlighted);
  button->titleLabel()->setFont(UIFont::systemFontOfSize(kRightButtonFontSize));
  // The title is measured with the label's font, set on the line above. For example, a title
  // measuring 30 points gives a 30-point-wide frame; without a title the 48-point width stays.
  if (title) setWidth(button, NSString::sizeWithFont(title, button->titleLabel()->font()).width);
  becomeRightItem(controller, button);
  return button;
}

std::shared_ptr<UIButton> quicklyCreateRightButtonWithImageName(const std::shared_ptr<UIViewController>& controller,
                                                                const std::optional<std::string>& imageName,
                                                                const std::optional<std::string>& highlightedImageName,
                                                                const UIControlAction& action) {
  auto button = makeRightButton(controller, action);
  auto image = UIImage::imageNamed(imageName);
  button->setImage(image, UIControlStateNormal);
  // An empty highlighted name is skipped rather than looked up.
  if (highlightedImageName && !highlightedImageName->empty()) {
    button->setImage(UIImage::imageNamed(highlightedImageName), UIControlStateHighlighted);
  }
  clearBackgroundImages(button);
  button->titleLabel()->setFont(UIFont::systemFontOfSize(kRightButtonFontSize));
  // Without a loaded normal image the width becomes 0; a highlighted image never affects the
  // width.
  setWidth(button, image ? image->size().width : 0);
  becomeRightItem(controller, button);
  return button;
}

void animationWithAnimationType(const std::shared_ptr<UIViewController>& /*controller*/,
                                const std::optional<std::string>& type, const std::optional<std::string>& subtype,
                                double duration) {
  // The controller argument is ignored; only the application's first window is animated.
  auto windows = UIApplication::sharedApplication()->windows();
  // With no windows, the function returns without animating.
  if (windows.empty()) return;
  VXView::playAnimationWithAnimationType(windows[0], type, subtype, duration);
}

}  // namespace VXViewController
