#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/controllers/UIBarButtonItem.h"
#include "platform/uikit/views/UIView.h"

// What a navigation bar shows for one controller: its title (or a view in
// its place), its right button, and the back button the next controller's
// bar shows to return to it.
class UINavigationItem : public NSObject {
 public:
  NS_DECLARE_CLASS(UINavigationItem)

  // Each setter tells the observers of its key (a bar showing the item).
  const std::optional<std::string>& title() const { return title_; }
  void setTitle(const std::optional<std::string>& title);
  // Shown centred at its own size in place of the title.
  const std::shared_ptr<UIView>& titleView() const { return titleView_; }
  void setTitleView(const std::shared_ptr<UIView>& view);
  const std::shared_ptr<UIBarButtonItem>& backBarButtonItem() const { return backBarButtonItem_; }
  void setBackBarButtonItem(const std::shared_ptr<UIBarButtonItem>& item);
  const std::shared_ptr<UIBarButtonItem>& rightBarButtonItem() const { return rightBarButtonItem_; }
  void setRightBarButtonItem(const std::shared_ptr<UIBarButtonItem>& item);

 private:
  std::optional<std::string> title_;
  std::shared_ptr<UIView> titleView_;
  std::shared_ptr<UIBarButtonItem> backBarButtonItem_;
  std::shared_ptr<UIBarButtonItem> rightBarButtonItem_;
};
