/*
 * Holds one window, made on first use and dropped at the Interface reset stage, whose frame is set
 * to the main screen's bounds whenever it is fetched. addView makes it key and leaves one view on
 * it. When its last subview leaves, willRemoveSubview calls dismiss, except while addView is
 * clearing out the old views.
 */
#include "platform/services/DimmingOverlayWindow.h"

#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/ProcessState.h"
#include "platform/uikit/drawing/UIColor.h"
#include "platform/uikit/geometry/UIScreen.h"

NS_DEFINE_CLASS(DimmingOverlayWindow, UIWindow);

namespace {

std::shared_ptr<DimmingOverlayWindow>& sharedOverlay() {
  static std::shared_ptr<DimmingOverlayWindow> overlay;
  [[maybe_unused]] static const bool kResets =
      ProcessState::addResetHook(ResetStage::Interface, [] { overlay.reset(); });
  return overlay;
}

}  // namespace

std::shared_ptr<DimmingOverlayWindow> DimmingOverlayWindow::sharedInstance() {
  auto& overlay = sharedOverlay();
  CGRect screen = UIScreen::mainScreen().bounds();
  if (!overlay) {
    overlay = make<DimmingOverlayWindow>(&DimmingOverlayWindow::initWithFrame, screen);
  } else if (overlay->frame() != screen) {
    overlay->setFrame(screen);
  }
  return overlay;
}

void DimmingOverlayWindow::initWithFrame(const CGRect& frame) {
  UIWindow::initWithFrame(frame);
  setWindowLevel(UIWindowLevelStatusBar);
  setBackgroundColor(UIColor::colorWithWhite(0, 0.5));
}

void DimmingOverlayWindow::addView(const std::shared_ptr<UIView>& view) {
  if (!view) return;
  auto key = keyWindow();
  // If this window is already key, the window remembered earlier stays.
  if (key.get() != this) previousKeyWindow_ = key;
  setAlpha(0);
  setHidden(false);
  setUserInteractionEnabled(true);
  makeKeyWindow();
  addSubview(view);
  // The new view is on first, so dropping the old ones never empties the window.
  replacingViews_ = true;
  // Works on a copy, since removeFromSuperview changes subviews while the loop runs.
  auto held = subviews();
  for (const auto& old : held) {
    if (old != view) old->removeFromSuperview();
  }
  replacingViews_ = false;
}

void DimmingOverlayWindow::removeView(const std::shared_ptr<UIView>& view) {
  if (view && view->superview().get() == this) view->removeFromSuperview();
}

void DimmingOverlayWindow::willRemoveSubview(const std::shared_ptr<UIView>& subview) {
  UIWindow::willRemoveSubview(subview);
  if (replacingViews_) return;
  const auto& views = subviews();
  // The leaving subview is still listed here, so a count of one means it is the last.
  if (views.size() == 1 && views.front() == subview) dismiss();
}

void DimmingOverlayWindow::dismiss() {
  setHidden(true);
  auto previous = previousKeyWindow_.lock();
  // Cleared before use, so a second dismiss hands nothing back; a window that took the key in the
  // meantime keeps it.
  previousKeyWindow_.reset();
  if (previous && isKeyWindow()) previous->makeKeyWindow();
}
