#pragma once

#include <memory>

#include "platform/uikit/views/UIView.h"
#include "platform/uikit/views/UIViewOwner.h"

// A screen's controller: it owns its view, which it makes on first use
// (loadView, then viewDidLoad), and follows it in the responder chain.
class UIViewController : public UIViewOwner {
 public:
  NS_DECLARE_CLASS(UIViewController)

  // Made on first use.
  const std::shared_ptr<UIView>& view();
  // The view becomes this controller's; a view it had before is let go.
  void setView(const std::shared_ptr<UIView>& view);
  bool isViewLoaded() const { return view_ != nullptr; }

  // Makes a plain view of the screen's size; subclasses make their own.
  virtual void loadView();
  virtual void viewDidLoad() {}

  // The view's superview, as on the platform.
  std::shared_ptr<UIResponder> nextResponder() const override;

 private:
  std::shared_ptr<UIView> view_;
};
