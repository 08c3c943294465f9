#pragma once

#include <memory>

#include "platform/foundation/NSObject.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/views/UIViewOwner.h"
#include "platform/uikit/views/UIWindow.h"

// The application's window as most interface tests need it: the size of the
// main screen, key and visible.
inline std::shared_ptr<UIWindow> makeKeyScreenWindow() {
  auto window = make<UIWindow>(&UIWindow::initWithFrame, UIScreen::mainScreen().bounds());
  window->makeKeyAndVisible();
  return window;
}

// The same with `root` as its root view controller, as the application sets
// up its own window: the root's view fills the window, below anything else.
inline std::shared_ptr<UIWindow> makeKeyScreenWindow(const std::shared_ptr<UIViewOwner>& root) {
  auto window = make<UIWindow>(&UIWindow::initWithFrame, UIScreen::mainScreen().bounds());
  window->setRootViewController(root);
  window->makeKeyAndVisible();
  return window;
}
