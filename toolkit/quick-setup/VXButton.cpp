/*
 * Sets up UIButtons in one call: the font, normal title colour, alignment and title; per-state
 * title colours, images and background images; an image-over-title layout; and a copy of a button.
 * The font forms build on one another. The plain-font forms run the bold form and then replace its
 * font, and each form with a title sets it after the rest. The per-state helpers pair their three
 * arguments with kPerStateOrder by position.
 */
#include "toolkit/quick-setup/VXButton.h"

#include "platform/foundation/NSString.h"
#include "platform/uikit/text/NSStringDrawing.h"
#include "platform/uikit/text/UIFont.h"
#include "toolkit/controls/StretchableImage.h"
#include "toolkit/quick-setup/VXColor.h"

namespace VXButton {

namespace {

// Codes 0, 1 and 2 give left, centre and right; any other code, such as 3 or -1, gives fill.
UIControlContentHorizontalAlignment contentAlignment(int code) {
  switch (code) {
    case 0:
      return UIControlContentHorizontalAlignment::Left;
    case 1:
      return UIControlContentHorizontalAlignment::Center;
    case 2:
      return UIControlContentHorizontalAlignment::Right;
    default:
      return UIControlContentHorizontalAlignment::Fill;
  }
}

constexpr UIControlState kPerStateOrder[] = {UIControlStateNormal, UIControlStateHighlighted, UIControlStateSelected};

}  // namespace

void quicklySetBoldFontPoint(const std::shared_ptr<UIButton>& button, CGFloat fontPoint, const Hex& hex,
                             int textAlignment) {
  button->titleLabel()->setFont(UIFont::boldSystemFontOfSize(fontPoint));
  // The colour changes only for a hex of exactly six units; otherwise the button keeps its normal
  // title colour.
  if (hex && NSString::length(*hex) == 6) button->setTitleColor(VXColor::colorWithHex(hex), UIControlStateNormal);
  button->setContentHorizontalAlignment(contentAlignment(textAlignment));
}

void quicklySetBoldFontPoint(const std::shared_ptr<UIButton>& button, CGFloat fontPoint, const Hex& hex,
                             int textAlignment, const std::optional<std::string>& title) {
  quicklySetBoldFontPoint(button, fontPoint, hex, textAlignment);
  button->setTitle(title, UIControlStateNormal);
}

void quicklySetBoldFontPoint(const std::shared_ptr<UIButton>& button, CGFloat fontPoint, int textAlignment,
                             const std::optional<std::string>& title) {
  // No hex is passed, so only the font, alignment and title change.
  quicklySetBoldFontPoint(button, fontPoint, std::nullopt, textAlignment, title);
}

void quicklySetFontPoint(const std::shared_ptr<UIButton>& button, CGFloat fontPoint, const Hex& hex,
                         int textAlignment) {
  quicklySetBoldFontPoint(button, fontPoint, hex, textAlignment);
  // Replaces the bold font just set, keeping the colour and alignment from the bold form.
  button->titleLabel()->setFont(UIFont::systemFontOfSize(fontPoint));
}

void quicklySetFontPoint(const std::shared_ptr<UIButton>& button, CGFloat fontPoint, const Hex& hex, int textAlignment,
                         const std::optional<std::string>& title) {
  quicklySetFontPoint(button, fontPoint, hex, textAlignment);
  button->setTitle(title, UIControlStateNormal);
}

void quicklySetFontPoint(const std::shared_ptr<UIButton>& button, CGFloat fontPoint, int textAlignment,
                         const std::optional<std::string>& title) {
  quicklySetFontPoint(button, fontPoint, std::nullopt, textAlignment, title);
}

void quicklySetNormalTextColorHex(const std::shared_ptr<UIButton>& button, const Hex& normal, const Hex& highlighted,
                                  const Hex& selected) {
  const Hex* colours[] = {&normal, &highlighted, &selected};
  // Argument i goes to kPerStateOrder[i]: normal, highlighted, selected.
  for (int i = 0; i < 3; ++i) button->setTitleColor(VXColor::colorWithHex(*colours[i]), kPerStateOrder[i]);
}

void quicklySetNormalImageNamed(const std::shared_ptr<UIButton>& button, const std::optional<std::string>& normal,
                                const std::optional<std::string>& highlighted,
                                const std::optional<std::string>& selected) {
  const std::optional<std::string>* names[] = {&normal, &highlighted, &selected};
  for (int i = 0; i < 3; ++i) button->setImage(UIImage::imageNamed(*names[i]), kPerStateOrder[i]);
}

void quicklySetNormalBackgroundImageNamed(const std::shared_ptr<UIButton>& button,
                                          const std::optional<std::string>& normal,
                                          const std::optional<std::string>& highlighted,
                                          const std::optional<std::string>& selected) {
  const std::optional<std::string>* names[] = {&normal, &highlighted, &selected};
  // Backgrounds go through stretchableImageNamed, unlike the plain images above.
  for (int i = 0; i < 3; ++i) button->setBackgroundImage(stretchableImageNamed(*names[i]), kPerStateOrder[i]);
}

void quicklyTopImageBottomTitleType(const std::shared_ptr<UIButton>& button, int, int padding, CGFloat topY) {
  CGFloat height = button->bounds().size.height;
  auto image = button->imageForState(UIControlStateNormal);
  // A button without a normal image is laid out as if its image had zero size.
  CGSize imageSize = image ? image->size() : CGSizeZero;
  CGSize titleSize = NSString::sizeWithFont(button->titleForState(UIControlStateNormal), button->titleLabel()->font());
  // Insets shrink the rect that the centred content sits in, so a top inset alone moves it by
  // half; doubling moves it the full amount. With height 80, image 40 and topY 10, the centred top
  // is 20, the inset 2 * (10 - 20) = -20, and the image top lands at 10. A title 16 high with
  // padding 4 gets 2 * (4 + 40 + 10 - 32) = 44, so its top lands at 54. The negative side insets
  // add the width the other part holds.
  button->setImageEdgeInsets(UIEdgeInsetsMake(2 * (topY - (height - imageSize.height) / 2), 0, 0, -titleSize.width));
  button->setTitleEdgeInsets(UIEdgeInsetsMake(2 * (padding + imageSize.height + topY - (height - titleSize.height) / 2),
                                              -imageSize.width, 0, 0));
}

std::shared_ptr<UIButton> copy(const std::shared_ptr<UIButton>& button) {
  // dynamicClass makes the copy the same class as the original, subclasses included.
  auto made = UIButton::buttonWithType(button->dynamicClass(), button->buttonType());
  constexpr UIControlState kStates[] = {UIControlStateNormal,   UIControlStateHighlighted, UIControlStateApplication,
                                       UIControlStateDisabled, UIControlStateReserved,    UIControlStateSelected};
  for (UIControlState state : kStates) {
    // A state without a value of its own falls back to normal on the copy as well.
    bool normal = state == UIControlStateNormal;
    // Normal is always copied; any other state is copied only when the original has its own value,
    // else it is set null. A title set only for normal therefore leaves the copy's highlighted
    // title empty, so it follows normal.
    auto own = [&](bool hasOwn) { return normal || hasOwn; };
    made->setTitle(own(button->hasOwnTitleForState(state)) ? button->titleForState(state) : std::nullopt, state);
    made->setBackgroundImage(
        own(button->hasOwnBackgroundImageForState(state)) ? button->backgroundImageForState(state) : nullptr, state);
    made->setImage(own(button->hasOwnImageForState(state)) ? button->imageForState(state) : nullptr, state);
    made->setTitleColor(own(button->hasOwnTitleColorForState(state)) ? button->titleColorForState(state) : nullptr,
                        state);
    made->setTitleShadowColor(
        own(button->hasOwnTitleShadowColorForState(state)) ? button->titleShadowColorForState(state) : nullptr, state);
    // The edge insets do not depend on the state, so every pass sets the same values.
    made->setTitleEdgeInsets(button->titleEdgeInsets());
    made->setImageEdgeInsets(button->imageEdgeInsets());
  }
  // Targets and actions are not copied here, and the copy is not added to any superview.
  made->setEnabled(button->isEnabled());
  made->titleLabel()->setFont(button->titleLabel()->font());
  made->setContentVerticalAlignment(button->contentVerticalAlignment());
  made->setContentHorizontalAlignment(button->contentHorizontalAlignment());
  made->setFrame(button->frame());
  made->setHidden(button->isHidden());
  return made;
}

}  // namespace VXButton
