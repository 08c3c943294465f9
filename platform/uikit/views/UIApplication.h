#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/NSURL.h"
#include "platform/foundation/ProcessLauncher.h"
#include "platform/uikit/geometry/CGGeometry.h"
#include "platform/uikit/views/UIResponder.h"

class UIApplication;
class UIView;
class UIWindow;

// What the application's delegate may answer; every method is optional.
// Nothing (nullopt) means "not answered": the caller takes the platform's
// answer (YES for the launch).
class UIApplicationDelegate {
 public:
  virtual ~UIApplicationDelegate() = default;

  virtual std::optional<bool> didFinishLaunchingWithOptions(const std::shared_ptr<UIApplication>& /*application*/,
                                                            const nlohmann::json& /*launchOptions*/) {
    return std::nullopt;
  }
  virtual std::optional<bool> openURL(const std::shared_ptr<UIApplication>& /*application*/,
                                      const std::shared_ptr<NSURL>& /*url*/,
                                      const std::optional<std::string>& /*sourceApplication*/,
                                      const nlohmann::json& /*annotation*/) {
    return std::nullopt;
  }
  virtual std::optional<bool> handleOpenURL(const std::shared_ptr<UIApplication>& /*application*/,
                                            const std::shared_ptr<NSURL>& /*url*/) {
    return std::nullopt;
  }
  virtual void applicationWillResignActive(const std::shared_ptr<UIApplication>& /*application*/) {}
  virtual void applicationDidEnterBackground(const std::shared_ptr<UIApplication>& /*application*/) {}
  virtual void applicationWillEnterForeground(const std::shared_ptr<UIApplication>& /*application*/) {}
  virtual void applicationDidBecomeActive(const std::shared_ptr<UIApplication>& /*application*/) {}
  virtual void applicationWillTerminate(const std::shared_ptr<UIApplication>& /*application*/) {}
};

// The steps of the application's life after launch that the delegate hears of.
enum class UIApplicationLifeCycleEvent {
  WillResignActive,
  DidEnterBackground,
  WillEnterForeground,
  DidBecomeActive,
  WillTerminate,
};

// The shared application: its windows, the key window, the delegate and the
// URLs it was asked to open (recorded; headless the answer is settable, with
// a launcher installed the desktop's browser gets them).
class UIApplication : public UIResponder {
 public:
  static std::shared_ptr<UIApplication> sharedApplication();

  NS_DECLARE_CLASS(UIApplication)

  // Live windows by level, then creation; hidden ones included.
  std::vector<std::shared_ptr<UIWindow>> windows() const;
  std::shared_ptr<UIWindow> keyWindow() const;

  // Weak, as on the platform: whoever made the delegate keeps it.
  std::shared_ptr<UIApplicationDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<UIApplicationDelegate>& delegate) { delegate_ = delegate; }

  // Records the URL's text. Without a launcher, gives the settable answer.
  // With one, an absolute http or https URL within 8 KiB and without control
  // characters goes to `xdg-open URL` through it (YES when that started);
  // any other is refused, logged once without its text, and gives NO. An
  // absent URL records nothing and gives NO.
  bool openURL(const std::optional<std::string>& url);
  bool openURL(const std::shared_ptr<NSURL>& url);
  const std::vector<std::string>& openedURLs() const { return openedURLs_; }
  void setOpenURLAnswerForTesting(bool answer) { openURLAnswer_ = answer; }
  // What starts the desktop's opener; the window host installs one. nullptr
  // goes back to the recording stand-in.
  void setLauncher(std::shared_ptr<ProcessLauncher> launcher) { launcher_ = std::move(launcher); }
  const std::shared_ptr<ProcessLauncher>& launcher() const { return launcher_; }
  // The desktop's opener of addresses; it honours $BROWSER itself.
  static constexpr const char* kOpener = "xdg-open";

  // A URL this application was opened with, handed to the delegate's
  // openURL(app, url, source, annotation) when it answers, else to its
  // handleOpenURL(app, url); the delegate's answer, or NO when it answers
  // neither, there is no delegate or no URL.
  bool deliverIncomingURL(const std::shared_ptr<NSURL>& url, const std::optional<std::string>& sourceApplication,
                          const nlohmann::json& annotation);
  // Sends the delegate the callback of that step; nothing without a delegate.
  void sendLifeCycleEvent(UIApplicationLifeCycleEvent event);

  // The delegate, when it is a responder.
  std::shared_ptr<UIResponder> nextResponder() const override;

  // The view a touch at `point` (screen coordinates) lands on: the one found
  // by the topmost window whose hit test finds any; hidden and transparent
  // windows find nothing. For the event source.
  std::shared_ptr<UIView> hitTest(const CGPoint& point, const std::shared_ptr<UIEvent>& event) const;
  // Hands the event to the windows its touches landed in.
  virtual void sendEvent(const std::shared_ptr<UIEvent>& event);

  // didReceiveMemoryWarning to every view owner (controller) reachable from
  // the windows: each tree of owners from its root, parents before their
  // children, each owner once. No view is unloaded.
  void simulateMemoryWarning();

  // Forgets windows, key window, delegate, opened URLs, the answer (YES),
  // the launcher and the first responder.
  void reset();

 private:
  std::weak_ptr<UIApplicationDelegate> delegate_;
  std::vector<std::string> openedURLs_;
  bool openURLAnswer_ = true;
  std::shared_ptr<ProcessLauncher> launcher_;
};
