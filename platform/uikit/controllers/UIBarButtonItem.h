#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/controllers/UITextAttributes.h"
#include "platform/uikit/controls/UIControl.h"
#include "platform/uikit/views/UIControlAction.h"
#include "platform/uikit/views/UIView.h"

enum class UIBarButtonItemStyle { Plain = 0, Bordered = 1, Done = 2 };

// A button of a navigation bar: a title with a target and an action, or a
// view of the caller's own. The target is not owned; the custom view is.
class UIBarButtonItem : public NSObject {
 public:
  NS_DECLARE_CLASS(UIBarButtonItem)

  void initWithTitle(const std::optional<std::string>& title, UIBarButtonItemStyle style,
                     const std::weak_ptr<NSObject>& target, const std::optional<UIControlAction>& action);
  void initWithCustomView(const std::shared_ptr<UIView>& customView);

  const std::optional<std::string>& title() const { return title_; }
  void setTitle(const std::optional<std::string>& title) { title_ = title; }
  UIBarButtonItemStyle style() const { return style_; }
  void setStyle(UIBarButtonItemStyle style) { style_ = style; }
  std::shared_ptr<NSObject> target() const { return target_.lock(); }
  void setTarget(const std::weak_ptr<NSObject>& target) { target_ = target; }
  const std::optional<UIControlAction>& action() const { return action_; }
  void setAction(const std::optional<UIControlAction>& action) { action_ = action; }
  const std::shared_ptr<UIView>& customView() const { return customView_; }
  void setCustomView(const std::shared_ptr<UIView>& customView) { customView_ = customView; }
  // Absent until set.
  const std::shared_ptr<UIColor>& tintColor() const { return tintColor_; }
  void setTintColor(std::shared_ptr<UIColor> color) { tintColor_ = std::move(color); }

  // Per control state, replacing what that state had; nothing for a state
  // never set.
  void setTitleTextAttributes(const UITextAttributes& attributes, UIControlState state);
  std::optional<UITextAttributes> titleTextAttributesForState(UIControlState state) const;

 private:
  std::optional<std::string> title_;
  UIBarButtonItemStyle style_ = UIBarButtonItemStyle::Plain;
  std::weak_ptr<NSObject> target_;
  std::optional<UIControlAction> action_;
  std::shared_ptr<UIView> customView_;
  std::shared_ptr<UIColor> tintColor_;
  std::map<UIControlState, UITextAttributes> titleTextAttributes_;
};
