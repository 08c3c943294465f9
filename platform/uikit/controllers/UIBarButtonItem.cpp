/*
 * Configures a bar button item: each initialiser runs the base init first and then fills either
 * the title, style, target and action or the custom view, and title text attributes live in a map
 * keyed by control state.
 */
#include "platform/uikit/controllers/UIBarButtonItem.h"

#include "platform/foundation/NSClassRegistry.h"

NS_DEFINE_CLASS(UIBarButtonItem, NSObject);

void UIBarButtonItem::initWithTitle(const std::optional<std::string>& title, UIBarButtonItemStyle style,
                                    const std::weak_ptr<NSObject>& target,
                                    const std::optional<UIControlAction>& action) {
  init();
  title_ = title;
  style_ = style;
  target_ = target;
  action_ = action;
}

void UIBarButtonItem::initWithCustomView(const std::shared_ptr<UIView>& customView) {
  init();
  customView_ = customView;
}

void UIBarButtonItem::setTitleTextAttributes(const UITextAttributes& attributes, UIControlState state) {
  // operator[] inserts or overwrites, so a second call for the same state replaces the first.
  titleTextAttributes_[state] = attributes;
}

std::optional<UITextAttributes> UIBarButtonItem::titleTextAttributesForState(UIControlState state) const {
  auto found = titleTextAttributes_.find(state);
  // A state never set yields nullopt rather than default attributes.
  if (found == titleTextAttributes_.end()) return std::nullopt;
  return found->second;
}
