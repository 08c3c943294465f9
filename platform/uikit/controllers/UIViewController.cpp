#include "platform/uikit/controllers/UIViewController.h"

#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/geometry/UIScreen.h"

NS_DEFINE_CLASS(UIViewController, UIResponder);

const std::shared_ptr<UIView>& UIViewController::view() {
  if (!view_) {
    loadView();
    viewDidLoad();
  }
  return view_;
}

void UIViewController::setView(const std::shared_ptr<UIView>& view) {
  if (view_ == view) return;
  if (view_) view_->setOwningController({});
  view_ = view;
  if (view_) view_->setOwningController(self<UIViewController>());
}

void UIViewController::loadView() {
  auto made = alloc<UIView>();
  made->initWithFrame(UIScreen::mainScreen().bounds());
  setView(made);
}

std::shared_ptr<UIResponder> UIViewController::nextResponder() const { return view_ ? view_->superview() : nullptr; }
