#pragma once

#include <memory>

class UINavigationBar;
class UINavigationItem;

// Asked when the bar's back button is tapped.
class UINavigationBarDelegate {
 public:
  virtual ~UINavigationBarDelegate() = default;

  // YES lets the bar drop its top item itself; a delegate that changes the
  // bar's items on its own answers NO.
  virtual bool shouldPopItem(const std::shared_ptr<UINavigationBar>& /*navigationBar*/,
                             const std::shared_ptr<UINavigationItem>& /*item*/) {
    return true;
  }
};
