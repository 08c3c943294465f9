#pragma once

#include <memory>
#include <string>

#include "platform/uikit/UIView.h"

using UIWindowLevel = CGFloat;
inline constexpr UIWindowLevel UIWindowLevelNormal = 0;
inline constexpr UIWindowLevel UIWindowLevelStatusBar = 1000;
inline constexpr UIWindowLevel UIWindowLevelAlert = 2000;

inline constexpr const char* UIWindowDidBecomeKeyNotification = "UIWindowDidBecomeKeyNotification";
inline constexpr const char* UIWindowDidResignKeyNotification = "UIWindowDidResignKeyNotification";

// The root of a view tree on the screen. Hidden until shown. Every window
// registers with the application when initialised; the first one also starts
// the run loop's layout pass.
class UIWindow : public UIView {
 public:
  void initWithFrame(const CGRect& frame) override;

  std::string className() const override { return "UIWindow"; }

  std::shared_ptr<UIWindow> window() const override { return self<UIWindow>(); }

  UIWindowLevel windowLevel() const { return windowLevel_; }
  void setWindowLevel(UIWindowLevel level) { windowLevel_ = level; }

  // The old key window hears resignKeyWindow and the new one becomeKeyWindow;
  // each change is posted as UIWindowDidResignKey/DidBecomeKey notifications.
  void makeKeyWindow();
  // Unhides the window and makes it key.
  virtual void makeKeyAndVisible();
  bool isKeyWindow() const;
  virtual void becomeKeyWindow() {}
  virtual void resignKeyWindow() {}

  // The application.
  std::shared_ptr<UIResponder> nextResponder() const override;

 private:
  UIWindowLevel windowLevel_ = UIWindowLevelNormal;
};
