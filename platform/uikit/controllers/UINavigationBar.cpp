/*
 * Lays out a navigation bar from its item list. setItems drops null items, follows the new top and
 * back items by key-value observation and calls showItems, which swaps in the top item's title
 * view and right custom view, sets the title label, and creates, retitles or removes the back
 * button before laying out at once. layoutSubviews puts the back button at the left, the title
 * view and label at the centre and the right view at the right margin. The back button's action
 * asks the delegate and pops by handing setItems a shorter list.
 */
#include "platform/uikit/controllers/UINavigationBar.h"

#include <algorithm>
#include <initializer_list>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/drawing/CGContext.h"

NS_DEFINE_CLASS(UINavigationBar, UIView);

namespace {

constexpr CGFloat kTitleFontSize = 17;
// Room the title leaves on each side for the buttons.
constexpr CGFloat kTitleSideRoom = 80;

void removeIfPlaced(const std::shared_ptr<UIView>& view, const UIView* bar) {
  // Only a view still on this bar is removed, so an item view moved to another superview in the
  // meantime is left where it is.
  if (view && view->superview().get() == bar) view->removeFromSuperview();
}

}  // namespace

void UINavigationBar::initWithFrame(const CGRect& frame) {
  UIView::initWithFrame(frame);
  tintColor_ = UIColor::colorWithRed(0, 122.0 / 255, 1, 1);
  titleLabel_ = make<UILabel>(&UILabel::initWithFrame, CGRectZero);
  titleLabel_->setFont(UIFont::boldSystemFontOfSize(kTitleFontSize));
  titleLabel_->setTextColor(UIColor::blackColor());
  titleLabel_->setTextAlignment(NSTextAlignment::Center);
  addSubview(titleLabel_);
  // Gives the bar its default background before any colour setter runs.
  updateBackground();
}

void UINavigationBar::setTintColor(std::shared_ptr<UIColor> color) {
  tintColor_ = std::move(color);
  if (backButton_) backButton_->setTintColor(tintColor_);
}

void UINavigationBar::setBarTintColor(std::shared_ptr<UIColor> color) {
  barTintColor_ = std::move(color);
  updateBackground();
}

void UINavigationBar::setTranslucent(bool translucent) {
  translucent_ = translucent;
  updateBackground();
}

void UINavigationBar::updateBackground() {
  auto colour = barTintColor_ ? barTintColor_ : UIColor::colorWithWhite(0.97, 1);
  setBackgroundColor(translucent_ ? colour->colorWithAlphaComponent(0.92) : colour);
}

void UINavigationBar::setItems(std::vector<std::shared_ptr<UINavigationItem>> items) {
  // Null items are dropped first, so a null never stands in as the top or back item.
  std::erase(items, nullptr);
  items_ = std::move(items);
  observeShownItems();
  showItems();
}

void UINavigationBar::observeShownItems() {
  // The observations of the previous top and back items are dropped before the new ones are made.
  observations_.clear();
  std::weak_ptr<UINavigationBar> weakSelf = self<UINavigationBar>();
  auto follow = [&](const std::shared_ptr<UINavigationItem>& item, std::initializer_list<const char*> keys) {
    if (!item) return;
    for (const char* key : keys) {
      // The callback holds the bar weakly, so an observation that outlives the bar does nothing.
      observations_.push_back(observe(item, key, [weakSelf] {
        if (auto bar = weakSelf.lock()) bar->showItems();
      }));
    }
  };
  follow(topItem(), {"title", "titleView", "rightBarButtonItem"});
  // The back item matters only through its title and back bar button item, the two things that
  // name the back button.
  follow(backItem(), {"title", "backBarButtonItem"});
}

std::shared_ptr<UINavigationItem> UINavigationBar::topItem() const { return items_.empty() ? nullptr : items_.back(); }

std::shared_ptr<UINavigationItem> UINavigationBar::backItem() const {
  return items_.size() < 2 ? nullptr : items_[items_.size() - 2];
}

std::string UINavigationBar::backTitleFor(const UINavigationItem& item) {
  // A back bar button item wins even without a title, giving an empty string rather than falling
  // back to the item's own title.
  if (const auto& back = item.backBarButtonItem()) return back->title().value_or("");
  return item.title().value_or("Back");
}

void UINavigationBar::showItems() {
  removeIfPlaced(shownTitleView_, this);
  removeIfPlaced(shownRightView_, this);
  auto top = topItem();
  shownTitleView_ = top ? top->titleView() : nullptr;
  // Only a custom view is shown for the right item; a right item with just a title puts nothing on
  // the bar.
  shownRightView_ = top && top->rightBarButtonItem() ? top->rightBarButtonItem()->customView() : nullptr;
  if (shownTitleView_) addSubview(shownTitleView_);
  if (shownRightView_) addSubview(shownRightView_);
  titleLabel_->setText(top ? top->title() : std::nullopt);
  titleLabel_->setHidden(shownTitleView_ != nullptr);

  auto back = backItem();
  if (!back) {
    if (backButton_) backButton_->removeFromSuperview();
    // The button is dropped, not hidden, so a later back item builds a new one and adds the target
    // afresh.
    backButton_.reset();
  } else {
    if (!backButton_) {
      backButton_ = make<UINavigationBackButton>(&UINavigationBackButton::initWithFrame, CGRectZero);
      backButton_->addTarget(self<UINavigationBar>(),
                             UIControlAction("backButtonTapped", &UINavigationBar::backButtonTapped),
                             UIControlEventTouchUpInside);
      addSubview(backButton_);
    }
    // Tint and title are applied on every show, so a reused button follows the current tint and
    // the current back item.
    backButton_->setTintColor(tintColor_);
    backButton_->setTitle(backTitleFor(*back));
  }
  setNeedsLayout();
  // Layout runs at once instead of waiting for the end-of-turn pass, so the frames are right as
  // soon as the items change.
  layoutIfNeeded();
}

void UINavigationBar::layoutSubviews() {
  const CGSize size = bounds().size;
  if (backButton_) {
    // The bar's height is passed so the width comes from the title while the button's height fills
    // the bar.
    CGSize fits = backButton_->sizeThatFits(CGSizeMake(0, size.height));
    backButton_->setFrame(CGRectMake(kBackButtonX, 0, fits.width, size.height));
  }
  if (shownTitleView_) {
    CGSize own = shownTitleView_->frame().size;
    shownTitleView_->setFrame(
        CGRectMake((size.width - own.width) / 2, (size.height - own.height) / 2, own.width, own.height));
  }
  titleLabel_->sizeToFit();
  CGSize title = titleLabel_->frame().size;
  // The label is capped to the width left after the side room on both sides, never below zero;
  // e.g. a 320-wide bar allows 160 points and a 150-wide bar allows 0.
  title.width = std::min(title.width, std::max<CGFloat>(0, size.width - 2 * kTitleSideRoom));
  titleLabel_->setFrame(
      CGRectMake((size.width - title.width) / 2, (size.height - title.height) / 2, title.width, title.height));
  if (shownRightView_) {
    CGSize own = shownRightView_->frame().size;
    shownRightView_->setFrame(
        CGRectMake(size.width - kRightMargin - own.width, (size.height - own.height) / 2, own.width, own.height));
  }
}

void UINavigationBar::drawRect(const CGRect& /*rect*/) {
  CGContextRef context = UIGraphicsGetCurrentContext();
  if (!context) return;
  CGContextSetRGBFillColor(context, 0.7, 0.7, 0.7, 1);
  CGContextFillRect(context, CGRectMake(0, bounds().size.height - 0.5, bounds().size.width, 0.5));
}

void UINavigationBar::backButtonTapped() {
  auto top = topItem();
  if (!top) return;
  auto delegate = delegate_.lock();
  // An unanswered delegate counts as yes; a delegate answering no has either refused or, like the
  // navigation controller, changed the items itself.
  if (delegate && !delegate->shouldPopItem(self<UINavigationBar>(), top).value_or(true)) return;
  // A trimmed copy goes through setItems, so observations and shown views are rebuilt as for any
  // other change.
  auto items = items_;
  items.pop_back();
  setItems(std::move(items));
}
