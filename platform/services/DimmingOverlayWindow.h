#pragma once

#include <memory>

#include "platform/uikit/views/UIWindow.h"

// One shared full-screen window at the status bar's level, black at 50 %,
// for panels that dim everything under them. Hidden until a view is added.
// While it shows a view it is the key window; when its last view leaves
// (removeView or the view's own removeFromSuperview) it hides and hands the
// key back to the window that had it. Its alpha is the caller's to animate;
// its recognisers see every touch inside it.
class DimmingOverlayWindow : public UIWindow {
 public:
  // Made on first use; its frame follows the screen's bounds.
  static std::shared_ptr<DimmingOverlayWindow> sharedInstance();

  void initWithFrame(const CGRect& frame) override;

  NS_DECLARE_CLASS(DimmingOverlayWindow)

  // Remembers the key window (unless it is this one), sets alpha 0, unhides,
  // turns interaction on, becomes key, and shows `view` alone, on top.
  // nullptr does nothing.
  void addView(const std::shared_ptr<UIView>& view);
  // Takes `view` off the window; a view that is not on it is left alone.
  void removeView(const std::shared_ptr<UIView>& view);

  // The window that gets the key back when the last view leaves.
  std::shared_ptr<UIWindow> previousKeyWindow() const { return previousKeyWindow_.lock(); }

  void willRemoveSubview(const std::shared_ptr<UIView>& subview) override;

 private:
  // Hides and gives the key back, if this window still holds it.
  void dismiss();

  std::weak_ptr<UIWindow> previousKeyWindow_;
  // Set while addView clears out the views it held, so the window stays up.
  bool replacingViews_ = false;
};
