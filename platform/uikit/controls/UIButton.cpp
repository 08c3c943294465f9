/*
 * Implements a button's per-state content and its layout. Each setter writes one field of a
 * state's StateContent in content_ and calls updateContent. Reads fall back from the requested
 * state to Normal and then to a default. updateContent pushes the current title, colours and image
 * into the label and image subviews and marks layout. layoutSubviews then sizes and places those
 * subviews inside the bounds less contentEdgeInsets. Control state changes arrive through
 * controlStateDidChange and refresh the content.
 */
#include "platform/uikit/controls/UIButton.h"

#include <algorithm>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/text/NSStringDrawing.h"

NS_DEFINE_CLASS(UIButton, UIControl);

namespace {

// The platform's tint for system buttons.
std::shared_ptr<UIColor> systemTint() { return UIColor::colorWithRed(0, 122.0 / 255, 1, 1); }

// One item's place and length along an axis of the content rectangle.
struct Span {
  // Along x the origin is the left edge; along y it is the top edge.
  CGFloat origin, length;
};

// Takes the content rect already inset by contentEdgeInsets; the item's own insets shift or shrink
// it further.
Span placeVertically(UIControlContentVerticalAlignment alignment, const CGRect& content, CGFloat height,
                     const UIEdgeInsets& insets) {
  CGFloat top = CGRectGetMinY(content), bottom = CGRectGetMaxY(content);
  switch (alignment) {
    case UIControlContentVerticalAlignment::Top:
      return {top + insets.top, height};
    case UIControlContentVerticalAlignment::Bottom:
      return {bottom - height - insets.bottom, height};
    case UIControlContentVerticalAlignment::Fill:
      return {top + insets.top, content.size.height - insets.top - insets.bottom};
    default:
      // Centred, with the offset being half the inset difference. Example: content top 0, height
      // 44, item height 20, top inset 4, bottom inset 0 gives 0 + 12 + 2 = 14.
      return {top + (content.size.height - height) / 2 + (insets.top - insets.bottom) / 2, height};
  }
}

// The image and then the title side by side.
std::pair<Span, Span> placeHorizontally(UIControlContentHorizontalAlignment alignment, const CGRect& content,
                                        CGFloat imageWidth, CGFloat titleWidth, const UIEdgeInsets& imageInsets,
                                        const UIEdgeInsets& titleInsets) {
  CGFloat left = CGRectGetMinX(content), right = CGRectGetMaxX(content);
  switch (alignment) {
    case UIControlContentHorizontalAlignment::Left:
      // Only the title's inset moves the title; the image's left inset does not push the title
      // along.
      return {{left + imageInsets.left, imageWidth}, {left + imageWidth + titleInsets.left, titleWidth}};
    case UIControlContentHorizontalAlignment::Right:
      return {{right - titleWidth - imageWidth - imageInsets.right, imageWidth},
              {right - titleWidth - titleInsets.right, titleWidth}};
    case UIControlContentHorizontalAlignment::Fill: {
      CGFloat titleLeft = left + imageWidth + titleInsets.left;
      // Fill keeps the image at its own width and stretches the title from its left edge to the
      // right edge less the title's right inset.
      return {{left + imageInsets.left, imageWidth}, {titleLeft, right - titleInsets.right - titleLeft}};
    }
    default: {
      // Start of the image-plus-title group centred in the content. Example: left 0, width 100,
      // image 20, title 40 gives group 20, image at 20 and title at 40 before insets.
      CGFloat group = left + (content.size.width - imageWidth - titleWidth) / 2;
      return {{group + (imageInsets.left - imageInsets.right) / 2, imageWidth},
              {group + imageWidth + (titleInsets.left - titleInsets.right) / 2, titleWidth}};
    }
  }
}

}  // namespace

std::shared_ptr<UIButton> UIButton::buttonWithType(Class buttonClass, UIButtonType type) {
  auto button = buttonClass ? buttonClass->alloc<UIButton>() : nullptr;
  if (!button) return nullptr;
  // The type is set before initWithFrame, so the updateContent inside it already picks the
  // matching default title colour.
  button->buttonType_ = type;
  button->initWithFrame(CGRectZero);
  return button;
}

void UIButton::initWithFrame(const CGRect& frame) {
  UIControl::initWithFrame(frame);
  imageView_ = make<UIImageView>(&UIImageView::initWithFrame, CGRectZero);
  addSubview(imageView_);
  titleLabel_ = make<UILabel>(&UILabel::initWithFrame, CGRectZero);
  titleLabel_->setFont(UIFont::systemFontOfSize(15));
  titleLabel_->setLineBreakMode(NSLineBreakMode::ByTruncatingMiddle);
  addSubview(titleLabel_);
  // Earlier calls, such as state changes during UIControl::initWithFrame, return early because
  // titleLabel_ was still null.
  updateContent();
}

std::shared_ptr<UIColor> UIButton::defaultTitleColor() const {
  return buttonType_ == UIButtonType::Custom ? UIColor::whiteColor() : systemTint();
}

// Per-state values

template <class Value>
Value UIButton::lookUp(Value StateContent::*member, UIControlState state) const {
  // When state is already Normal, the same entry is checked twice, with the same result.
  for (UIControlState candidate : {state, UIControlStateNormal}) {
    auto found = content_.find(candidate);
    // A value counts as set when it tests true: an optional holding a string, or a non-null
    // pointer.
    if (found != content_.end() && found->second.*member) return found->second.*member;
  }
  return Value();
}

template <class Value>
bool UIButton::hasOwn(Value StateContent::*member, UIControlState state) const {
  auto found = content_.find(state);
  return found != content_.end() && static_cast<bool>(found->second.*member);
}

template <class Value>
void UIButton::store(Value StateContent::*member, Value value, UIControlState state) {
  // operator[] creates the state's entry if needed. Storing nullopt or nullptr leaves the entry in
  // place but makes hasOwn false, so reads fall back to Normal.
  content_[state].*member = std::move(value);
  updateContent();
}

void UIButton::setTitle(const std::optional<std::string>& title, UIControlState state) {
  store(&StateContent::title, title, state);
}

std::optional<std::string> UIButton::titleForState(UIControlState state) const {
  return lookUp(&StateContent::title, state);
}

void UIButton::setTitleColor(std::shared_ptr<UIColor> color, UIControlState state) {
  store(&StateContent::titleColor, std::move(color), state);
}

std::shared_ptr<UIColor> UIButton::titleColorForState(UIControlState state) const {
  auto color = lookUp(&StateContent::titleColor, state);
  // Neither the state nor Normal has a colour, so the type's default is used: white for Custom,
  // the system tint for every other type.
  return color ? color : defaultTitleColor();
}

void UIButton::setTitleShadowColor(std::shared_ptr<UIColor> color, UIControlState state) {
  store(&StateContent::titleShadowColor, std::move(color), state);
}

std::shared_ptr<UIColor> UIButton::titleShadowColorForState(UIControlState state) const {
  return lookUp(&StateContent::titleShadowColor, state);
}

void UIButton::setImage(std::shared_ptr<UIImage> image, UIControlState state) {
  store(&StateContent::image, std::move(image), state);
}

std::shared_ptr<UIImage> UIButton::imageForState(UIControlState state) const {
  return lookUp(&StateContent::image, state);
}

void UIButton::setBackgroundImage(std::shared_ptr<UIImage> image, UIControlState state) {
  store(&StateContent::backgroundImage, std::move(image), state);
}

std::shared_ptr<UIImage> UIButton::backgroundImageForState(UIControlState state) const {
  return lookUp(&StateContent::backgroundImage, state);
}

bool UIButton::hasOwnTitleForState(UIControlState state) const { return hasOwn(&StateContent::title, state); }

bool UIButton::hasOwnTitleColorForState(UIControlState state) const { return hasOwn(&StateContent::titleColor, state); }

bool UIButton::hasOwnTitleShadowColorForState(UIControlState state) const {
  return hasOwn(&StateContent::titleShadowColor, state);
}

bool UIButton::hasOwnImageForState(UIControlState state) const { return hasOwn(&StateContent::image, state); }

bool UIButton::hasOwnBackgroundImageForState(UIControlState state) const {
  return hasOwn(&StateContent::backgroundImage, state);
}

// Content and layout

void UIButton::controlStateDidChange() { updateContent(); }

void UIButton::setAdjustsImageWhenHighlighted(bool adjusts) {
  adjustsImageWhenHighlighted_ = adjusts;
  updateContent();
}

bool UIButton::darkensWhileHighlighted(std::shared_ptr<UIImage> StateContent::*member) const {
  // Darkening applies only to Custom buttons and only when the highlighted state has no own image.
  // An image set for the highlighted state is shown as given.
  return isHighlighted() && adjustsImageWhenHighlighted_ && buttonType_ == UIButtonType::Custom &&
         !hasOwn(member, state());
}

void UIButton::updateContent() {
  if (!titleLabel_) return;  // not initialised yet
  titleLabel_->setText(currentTitle());
  titleLabel_->setTextColor(currentTitleColor());
  titleLabel_->setShadowColor(currentTitleShadowColor());
  imageView_->setImage(currentImage());
  imageView_->setDarkened(darkensWhileHighlighted(&StateContent::image));
  // A new title or image can change its size, so the frames are recomputed on the next layout
  // pass.
  setNeedsLayout();
}

void UIButton::setContentEdgeInsets(const UIEdgeInsets& insets) {
  contentEdgeInsets_ = insets;
  setNeedsLayout();
}

void UIButton::setTitleEdgeInsets(const UIEdgeInsets& insets) {
  titleEdgeInsets_ = insets;
  setNeedsLayout();
}

void UIButton::setImageEdgeInsets(const UIEdgeInsets& insets) {
  imageEdgeInsets_ = insets;
  setNeedsLayout();
}

void UIButton::layoutSubviews() {
  UIControl::layoutSubviews();
  CGRect content = UIEdgeInsetsInsetRect(bounds(), contentEdgeInsets_);
  auto image = currentImage();
  CGSize imageSize = image ? image->size() : CGSizeZero;
  // Measured in the label's font, since the label is what draws the title.
  CGSize titleSize = NSString::sizeWithFont(currentTitle(), titleLabel_->font());
  CGFloat room = content.size.width - imageSize.width - titleEdgeInsets_.left - titleEdgeInsets_.right;
  // The title is cut to the width left beside the image, never below zero. Example: content 100,
  // image 30, title insets 5+5 leave 60, so an 80-wide title gets 60 and the label truncates it in
  // the middle.
  titleSize.width = std::min(titleSize.width, std::max<CGFloat>(room, 0));

  auto [imageX, titleX] = placeHorizontally(contentHorizontalAlignment(), content, imageSize.width, titleSize.width,
                                            imageEdgeInsets_, titleEdgeInsets_);
  // The image and the title are centred or aligned vertically on their own, each with its own
  // height and insets.
  Span imageY = placeVertically(contentVerticalAlignment(), content, imageSize.height, imageEdgeInsets_);
  Span titleY = placeVertically(contentVerticalAlignment(), content, titleSize.height, titleEdgeInsets_);
  imageView_->setFrame(CGRectMake(imageX.origin, imageY.origin, imageX.length, imageY.length));
  titleLabel_->setFrame(CGRectMake(titleX.origin, titleY.origin, titleX.length, titleY.length));
}

void UIButton::drawContentInContext(CGContextRef context) {
  auto background = currentBackgroundImage();
  // With no context or no current background image, nothing is drawn.
  if (!context || !background) return;
  UIImageView::drawImage(context, *background, bounds(), darkensWhileHighlighted(&StateContent::backgroundImage));
}
