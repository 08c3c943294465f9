/*
 * Changes pushes so the screen being covered gets a fresh back item before the new screen goes on
 * the stack; the bar builds the new screen's back button from that item.
 */
#include "toolkit/controllers/VXNavigationController.h"

#include "platform/foundation/NSClassRegistry.h"

NS_DEFINE_CLASS(VXNavigationController, UINavigationController);

void VXNavigationController::pushViewController(const std::shared_ptr<UIViewController>& controller, bool animated) {
  // When the stack is empty there is no covered screen and nothing is set.
  if (auto covered = topViewController())
    covered->navigationItem()->setBackBarButtonItem(navigationWhiteOrGrayBackButton());
  // The item is set before the base push, while topViewController is still the screen being
  // covered.
  UINavigationController::pushViewController(controller, animated);
}

std::shared_ptr<UIBarButtonItem> VXNavigationController::navigationWhiteOrGrayBackButton() {
  auto item =
      make<UIBarButtonItem>(&UIBarButtonItem::initWithTitle, "", UIBarButtonItemStyle::Bordered, {}, std::nullopt);
  UITextAttributes attributes;
  attributes.textShadowOffset = UIOffset{0, 0};
  attributes.font = UIFont::systemFontOfSize(14);
  attributes.textColor = UIColor::whiteColor();
  attributes.textShadowColor = UIColor::whiteColor();
  item->setTitleTextAttributes(attributes, UIControlStateNormal);
  item->setTitleTextAttributes(attributes, UIControlStateHighlighted);
  item->setTintColor(UIColor::clearColor());
  return item;
}
