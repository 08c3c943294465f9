/*
 * Stores each of the navigation item's four properties and then posts a change notice under that
 * property's key, so that anything observing the item can redraw from the new value.
 */
#include "platform/uikit/controllers/UINavigationItem.h"

#include "platform/foundation/NSClassRegistry.h"

NS_DEFINE_CLASS(UINavigationItem, NSObject);

void UINavigationItem::setTitle(const std::optional<std::string>& title) {
  title_ = title;
  didChangeValueForKey("title");
}

void UINavigationItem::setTitleView(const std::shared_ptr<UIView>& view) {
  titleView_ = view;
  didChangeValueForKey("titleView");
}

void UINavigationItem::setBackBarButtonItem(const std::shared_ptr<UIBarButtonItem>& item) {
  backBarButtonItem_ = item;
  didChangeValueForKey("backBarButtonItem");
}

void UINavigationItem::setRightBarButtonItem(const std::shared_ptr<UIBarButtonItem>& item) {
  rightBarButtonItem_ = item;
  didChangeValueForKey("rightBarButtonItem");
}
