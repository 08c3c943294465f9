#pragma once

#include <memory>
#include <vector>

#include "platform/uikit/views/UIResponder.h"

class UIView;
class UIWindow;

// What owns a view as its main view: a view controller. The view holds it
// weakly, makes it its next responder and tells it, whatever the view's class,
// when the view is about to enter or leave a window and when it has.
class UIViewOwner : public UIResponder {
 public:
  // The owned view, made on first use; a window loads its root's view so.
  virtual std::shared_ptr<UIView> loadedView() { return nullptr; }
  virtual void ownedViewWillMoveToWindow(const std::shared_ptr<UIWindow>& /*window*/) {}
  virtual void ownedViewDidMoveToWindow(const std::shared_ptr<UIWindow>& /*window*/) {}

  // The owners' own tree (a controller's parent and children), so the
  // application can reach every owner from the windows without knowing what
  // an owner is, and warn them of low memory, parents first.
  virtual std::shared_ptr<UIViewOwner> parentOwner() const { return nullptr; }
  virtual std::vector<std::shared_ptr<UIViewOwner>> childOwners() const { return {}; }
  virtual void didReceiveMemoryWarning() {}
};
