#pragma once

#include <memory>

#include "platform/uikit/views/UIResponder.h"

class UIWindow;

// What owns a view as its main view: a view controller. The view holds it
// weakly, makes it its next responder and tells it, whatever the view's class,
// when the view is about to enter or leave a window and when it has.
class UIViewOwner : public UIResponder {
 public:
  virtual void ownedViewWillMoveToWindow(const std::shared_ptr<UIWindow>& /*window*/) {}
  virtual void ownedViewDidMoveToWindow(const std::shared_ptr<UIWindow>& /*window*/) {}
};
