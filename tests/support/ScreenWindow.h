#pragma once

#include <memory>

#include "platform/foundation/NSObject.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/views/UIWindow.h"

// The application's window as most interface tests need it: the size of the
// main screen, key and visible.
inline std::shared_ptr<UIWindow> makeKeyScreenWindow() {
  auto window = alloc<UIWindow>();
  window->initWithFrame(UIScreen::mainScreen().bounds());
  window->makeKeyAndVisible();
  return window;
}
