#include "platform/uikit/UIWindow.h"

#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/UIApplication.h"

namespace {

[[maybe_unused]] const bool registered = NSClassRegistry::registerClass("UIWindow", [] { return alloc<UIWindow>(); });

// One pass over every window's tree at the end of each turn, installed once
// for the process (run loop observers are never removed).
void installLayoutPass() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  RunLoop::main().addEndOfTurnObserver([] {
    for (const auto& window : UIApplication::sharedApplication()->windows()) window->layoutIfNeeded();
  });
}

}  // namespace

void UIWindow::initWithFrame(const CGRect& frame) {
  UIView::initWithFrame(frame);
  setHidden(true);
  UIApplication::sharedApplication()->registerWindow(self<UIWindow>());
  installLayoutPass();
}

void UIWindow::makeKeyWindow() { UIApplication::sharedApplication()->setKeyWindow(self<UIWindow>()); }

void UIWindow::makeKeyAndVisible() {
  setHidden(false);
  makeKeyWindow();
}

bool UIWindow::isKeyWindow() const { return UIApplication::sharedApplication()->keyWindow().get() == this; }

std::shared_ptr<UIResponder> UIWindow::nextResponder() const { return UIApplication::sharedApplication(); }
