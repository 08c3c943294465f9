#pragma once

#include <memory>
#include <string>

#include "platform/uikit/views/UITouch.h"
#include "platform/uikit/views/UIView.h"
#include "platform/uikit/views/UIViewOwner.h"

using UIWindowLevel = CGFloat;
inline constexpr UIWindowLevel UIWindowLevelNormal = 0;
inline constexpr UIWindowLevel UIWindowLevelStatusBar = 1000;
inline constexpr UIWindowLevel UIWindowLevelAlert = 2000;

inline constexpr const char* UIWindowDidBecomeKeyNotification = "UIWindowDidBecomeKeyNotification";
inline constexpr const char* UIWindowDidResignKeyNotification = "UIWindowDidResignKeyNotification";

// The root of a view tree on the screen. Hidden until shown. The live windows
// and the key one are kept here; the application reads them.
class UIWindow : public UIView {
 public:
  void initWithFrame(const CGRect& frame) override;

  NS_DECLARE_CLASS(UIWindow)

  std::shared_ptr<UIWindow> window() const override { return self<UIWindow>(); }

  UIWindowLevel windowLevel() const { return windowLevel_; }
  void setWindowLevel(UIWindowLevel level) { windowLevel_ = level; }

  // The old key window hears resignKeyWindow and the new one becomeKeyWindow;
  // each change is posted as UIWindowDidResignKey/DidBecomeKey notifications.
  void makeKeyWindow();
  // Unhides the window, makes it key and shows the root controller's view.
  virtual void makeKeyAndVisible();

  // The controller whose view fills the window (strong). Its view goes in,
  // sized to the window, as subview 0 when the window is made key and
  // visible, or at once when a visible window gets a new root; the view
  // entering the window sends the controller's appearance callbacks
  // (viewWillAppear at once, viewDidAppear after the next layout pass). A
  // replaced root's view leaves the window.
  const std::shared_ptr<UIViewOwner>& rootViewController() const { return rootViewController_; }
  void setRootViewController(const std::shared_ptr<UIViewOwner>& controller);
  bool isKeyWindow() const;
  // Keys go to the key window, so focusing a view in another window moves it.
  void descendantBecameFirstResponder() override { makeKeyWindow(); }
  virtual void becomeKeyWindow() {}
  virtual void resignKeyWindow() {}

  // The application, which names itself with setApplicationResponder when made.
  std::shared_ptr<UIResponder> nextResponder() const override;
  static void setApplicationResponder(const std::weak_ptr<UIResponder>& application);

  // Live windows by level, then creation; hidden ones included.
  static std::vector<std::shared_ptr<UIWindow>> windows();
  static std::shared_ptr<UIWindow> keyWindow();
  // Forgets every window and the key window (test isolation).
  static void forgetWindows();

  // Between this window's coordinates and another window's; nullptr stands
  // for the screen.
  CGPoint convertPointToWindow(const CGPoint& point, const std::shared_ptr<UIWindow>& window) const;
  CGPoint convertPointFromWindow(const CGPoint& point, const std::shared_ptr<UIWindow>& window) const;

  // Delivers the event's touches that landed in this window. At touch down
  // the recognisers of the touched view and its ancestors (this window
  // included) whose delegate lets them receive it are attached to the touch;
  // each phase goes to them first, then to the touched view unless a
  // recogniser has taken the touch. Once the touch is over they start again.
  virtual void sendEvent(const std::shared_ptr<UIEvent>& event);

 private:
  void deliverTouch(const std::shared_ptr<UITouch>& touch, const std::shared_ptr<UIEvent>& event);
  static void attachGestureRecognizers(const std::shared_ptr<UITouch>& touch);
  static void deliverToView(const std::shared_ptr<UITouch>& touch, const std::shared_ptr<UIEvent>& event);
  // Puts the root's view in as subview 0, sized to the window, unless it is
  // already this window's subview.
  void installRootView();

  UIWindowLevel windowLevel_ = UIWindowLevelNormal;
  std::shared_ptr<UIViewOwner> rootViewController_;
};
