#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/controls/UIControl.h"
#include "platform/uikit/drawing/UIImage.h"
#include "platform/uikit/views/UIImageView.h"
#include "platform/uikit/views/UILabel.h"

enum class UIButtonType { Custom = 0, System = 1, DetailDisclosure = 2, InfoLight = 3, InfoDark = 4, ContactAdd = 5 };

// A control showing an image and a title side by side over a background image,
// each chosen by the control state.
//
// Per-state values: a state's own value, else the Normal state's, else the
// default; combined states such as Selected|Highlighted have only their own
// value to fall back from, then Normal's. Custom buttons default to a white
// title in the system font 15, centred.
//
// Layout (layoutSubviews): within the bounds less contentEdgeInsets, the image
// and then the title, each at its own size, placed by the content alignments;
// centred items move by half the difference of their insets, left/top-aligned
// ones by their left/top inset, right/bottom-aligned ones by their right/bottom
// inset. The title's width is cut to the room left beside the image.
class UIButton : public UIControl {
 public:
  // A button of class T (the factory of subclasses), initialised with the zero frame.
  template <class T = UIButton>
  static std::shared_ptr<T> buttonWithType(UIButtonType type) {
    auto button = alloc<T>();
    button->buttonType_ = type;
    button->initWithFrame(CGRectZero);
    return button;
  }
  // A button of class `buttonClass`; nullptr when that is no button class.
  static std::shared_ptr<UIButton> buttonWithType(Class buttonClass, UIButtonType type);

  void initWithFrame(const CGRect& frame) override;

  NS_DECLARE_CLASS(UIButton)

  UIButtonType buttonType() const { return buttonType_; }

  // Values for one state; an absent value removes the state's own.
  void setTitle(const std::optional<std::string>& title, UIControlState state);
  std::optional<std::string> titleForState(UIControlState state) const;
  void setTitleColor(std::shared_ptr<UIColor> color, UIControlState state);
  std::shared_ptr<UIColor> titleColorForState(UIControlState state) const;
  void setTitleShadowColor(std::shared_ptr<UIColor> color, UIControlState state);
  std::shared_ptr<UIColor> titleShadowColorForState(UIControlState state) const;
  void setImage(std::shared_ptr<UIImage> image, UIControlState state);
  std::shared_ptr<UIImage> imageForState(UIControlState state) const;
  void setBackgroundImage(std::shared_ptr<UIImage> image, UIControlState state);
  std::shared_ptr<UIImage> backgroundImageForState(UIControlState state) const;

  // Whether `state` holds a value of its own rather than falling back.
  bool hasOwnTitleForState(UIControlState state) const;
  bool hasOwnTitleColorForState(UIControlState state) const;
  bool hasOwnTitleShadowColorForState(UIControlState state) const;
  bool hasOwnImageForState(UIControlState state) const;
  bool hasOwnBackgroundImageForState(UIControlState state) const;

  // The values for the control's current state().
  std::optional<std::string> currentTitle() const { return titleForState(state()); }
  std::shared_ptr<UIColor> currentTitleColor() const { return titleColorForState(state()); }
  std::shared_ptr<UIColor> currentTitleShadowColor() const { return titleShadowColorForState(state()); }
  std::shared_ptr<UIImage> currentImage() const { return imageForState(state()); }
  std::shared_ptr<UIImage> currentBackgroundImage() const { return backgroundImageForState(state()); }

  // Subviews showing the current title and image; the title label's font is
  // the button's font.
  const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<UIImageView>& imageView() const { return imageView_; }

  UIEdgeInsets contentEdgeInsets() const { return contentEdgeInsets_; }
  void setContentEdgeInsets(const UIEdgeInsets& insets);
  UIEdgeInsets titleEdgeInsets() const { return titleEdgeInsets_; }
  void setTitleEdgeInsets(const UIEdgeInsets& insets);
  UIEdgeInsets imageEdgeInsets() const { return imageEdgeInsets_; }
  void setImageEdgeInsets(const UIEdgeInsets& insets);
  // Custom buttons darken a falling-back image and background while highlighted.
  bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
  void setAdjustsImageWhenHighlighted(bool adjusts);

  void layoutSubviews() override;
  // The current background image stretched over the bounds.
  void drawContentInContext(CGContextRef context) override;

 protected:
  void controlStateDidChange() override;

 private:
  struct StateContent {
    std::optional<std::string> title;
    std::shared_ptr<UIColor> titleColor;
    std::shared_ptr<UIColor> titleShadowColor;
    std::shared_ptr<UIImage> image;
    std::shared_ptr<UIImage> backgroundImage;
  };

  // The value of `member` for `state`: its own, else Normal's, else nullptr.
  template <class Value>
  Value lookUp(Value StateContent::*member, UIControlState state) const;
  template <class Value>
  bool hasOwn(Value StateContent::*member, UIControlState state) const;
  template <class Value>
  void store(Value StateContent::*member, Value value, UIControlState state);

  // Shows the current values in the subviews and marks the layout.
  void updateContent();
  bool darkensWhileHighlighted(std::shared_ptr<UIImage> StateContent::*member) const;
  std::shared_ptr<UIColor> defaultTitleColor() const;

  UIButtonType buttonType_ = UIButtonType::Custom;
  std::map<UIControlState, StateContent> content_;
  std::shared_ptr<UILabel> titleLabel_;
  std::shared_ptr<UIImageView> imageView_;
  UIEdgeInsets contentEdgeInsets_;
  UIEdgeInsets titleEdgeInsets_;
  UIEdgeInsets imageEdgeInsets_;
  bool adjustsImageWhenHighlighted_ = true;
};
