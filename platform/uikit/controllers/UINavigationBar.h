#pragma once

#include <memory>
#include <vector>

#include "platform/foundation/NSKeyValueObserving.h"
#include "platform/uikit/controllers/UINavigationBackButton.h"
#include "platform/uikit/controllers/UINavigationBarDelegate.h"
#include "platform/uikit/controllers/UINavigationItem.h"
#include "platform/uikit/views/UILabel.h"
#include "platform/uikit/views/UIView.h"

// The bar at the top of a navigation controller's view, showing its top
// item: the title view centred at its own size, else the title; the right
// item's custom view kRightMargin from the right edge; and, when an item lies
// below the top one, a back button titled after it (its back item's title if
// it has a back item, else its title, else "Back"). The bar reads the items
// when they are set.
class UINavigationBar : public UIView {
 public:
  static constexpr CGFloat kHeight = 44;
  static constexpr CGFloat kRightMargin = 16;
  static constexpr CGFloat kBackButtonX = 8;

  void initWithFrame(const CGRect& frame) override;

  NS_DECLARE_CLASS(UINavigationBar)

  // Buttons and the back chevron; the system blue by default.
  const std::shared_ptr<UIColor>& tintColor() const { return tintColor_; }
  void setTintColor(std::shared_ptr<UIColor> color);
  // The bar's own colour; absent by default, which draws a light translucent bar.
  const std::shared_ptr<UIColor>& barTintColor() const { return barTintColor_; }
  void setBarTintColor(std::shared_ptr<UIColor> color);
  bool isTranslucent() const { return translucent_; }
  void setTranslucent(bool translucent);

  const std::vector<std::shared_ptr<UINavigationItem>>& items() const { return items_; }
  void setItems(std::vector<std::shared_ptr<UINavigationItem>> items);
  std::shared_ptr<UINavigationItem> topItem() const;
  // The item below the top one.
  std::shared_ptr<UINavigationItem> backItem() const;

  std::shared_ptr<UINavigationBarDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<UINavigationBarDelegate>& delegate) { delegate_ = delegate; }

  // What shows now: the back button (nothing without a back item) and the
  // title label (hidden while a title view shows).
  const std::shared_ptr<UINavigationBackButton>& backButton() const { return backButton_; }
  const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
  // The back button's action: asks the delegate, then drops the top item
  // when it agrees (or there is none).
  void backButtonTapped();

  void layoutSubviews() override;
  // A hairline along the bottom edge.
  void drawRect(const CGRect& rect) override;

 private:
  static std::string backTitleFor(const UINavigationItem& item);
  void showItems();
  // Shows the items again when the top or back item changes.
  void observeShownItems();
  void updateBackground();

  std::shared_ptr<UIColor> tintColor_;
  std::shared_ptr<UIColor> barTintColor_;
  bool translucent_ = true;
  std::vector<std::shared_ptr<UINavigationItem>> items_;
  std::weak_ptr<UINavigationBarDelegate> delegate_;
  std::shared_ptr<UINavigationBackButton> backButton_;
  std::shared_ptr<UILabel> titleLabel_;
  // The item views now placed on the bar.
  std::shared_ptr<UIView> shownTitleView_;
  std::shared_ptr<UIView> shownRightView_;
  std::vector<NSKeyValueObservation> observations_;
};
