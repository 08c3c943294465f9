#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/views/UIApplication.h"
#include "platform/uikit/views/UIResponder.h"
#include "platform/uikit/views/UIWindow.h"

// The application's delegate. Launching runs the start-up sequence in a fixed
// order; afterwards it only hands incoming URLs (the return trips from WeChat
// and QQ) to the sharing client. The life-cycle callbacks keep the
// platform's empty defaults: nothing is saved, stopped or reloaded.
class AppDelegate : public UIResponder, public UIApplicationDelegate {
 public:
  NS_DECLARE_CLASS(AppDelegate)

  // The user default the web views take their agent string from.
  static constexpr const char* kUserAgentDefaultsKey = "UserAgent";
  static constexpr const char* kNavigationBarTintHex = "888888";
  static constexpr std::int64_t kUsesUntilRatingPrompt = 5;
  static constexpr float kDaysUntilRatingPrompt = 3.0f;

  // In order: the agent default, the settings table, analytics, the window
  // with the navigation controller over the root container, the sharing
  // platforms, the banner, the rating prompt. No step checks the ones
  // before it; the options are not read. YES.
  std::optional<bool> didFinishLaunchingWithOptions(const std::shared_ptr<UIApplication>& application,
                                                    const nlohmann::json& launchOptions) override;
  // Registers the agent string in the registration domain (never on disk).
  void updateUA();
  // Registers the application with the sharing client, then WeChat, then QQ.
  void initPlatform();

  // Both give the URL, as received, to the sharing client and answer what it
  // answers: NO for a URL that is no return trip of a connected app.
  std::optional<bool> handleOpenURL(const std::shared_ptr<UIApplication>& application,
                                    const std::shared_ptr<NSURL>& url) override;
  std::optional<bool> openURL(const std::shared_ptr<UIApplication>& application, const std::shared_ptr<NSURL>& url,
                              const std::optional<std::string>& sourceApplication,
                              const nlohmann::json& annotation) override;

  // The application's only window, made at launch.
  const std::shared_ptr<UIWindow>& window() const { return window_; }
  void setWindow(const std::shared_ptr<UIWindow>& window) { window_ = window; }

 private:
  void buildWindow();
  void configureRatingPrompt();

  std::shared_ptr<UIWindow> window_;
};
