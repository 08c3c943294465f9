#pragma once

#include <memory>
#include <optional>

class UINavigationBar;
class UINavigationItem;

// Asked when the bar's back button is tapped.
class UINavigationBarDelegate {
 public:
  virtual ~UINavigationBarDelegate() = default;

  // YES lets the bar drop its top item itself; a delegate that changes the
  // bar's items on its own answers NO. Unanswered (nullopt): YES.
  virtual std::optional<bool> shouldPopItem(const std::shared_ptr<UINavigationBar>& /*navigationBar*/,
                                            const std::shared_ptr<UINavigationItem>& /*item*/) {
    return std::nullopt;
  }
};
