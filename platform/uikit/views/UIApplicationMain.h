#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/uikit/views/UIApplication.h"

// Launch options that carry the URL the application was opened with.
inline constexpr const char* UIApplicationLaunchOptionsURLKey = "UIApplicationLaunchOptionsURLKey";
inline constexpr const char* UIApplicationLaunchOptionsSourceApplicationKey =
    "UIApplicationLaunchOptionsSourceApplicationKey";
inline constexpr const char* UIApplicationLaunchOptionsAnnotationKey = "UIApplicationLaunchOptionsAnnotationKey";

// The launch without the loop, for tests and for commands that drive the
// screens themselves: makes the delegate by class name, keeps it for the
// process (until the process reset), makes it the shared application's
// delegate and sends didFinishLaunchingWithOptions once. When the launch
// succeeds and the options carry a URL text, the URL then goes to the
// delegate as an incoming URL. A second launch in one process sends nothing
// and gives the first delegate. nullptr, logged, when the name names no
// class that adopts UIApplicationDelegate.
std::shared_ptr<UIApplicationDelegate> UIApplicationLaunch(
    const std::string& delegateClassName, const nlohmann::json& launchOptions = nlohmann::json::object());

// The application's main loop: launches with the delegate class (none when
// absent), then runs the main run loop in real time until it is stopped, and
// returns 0. The principal class must be absent or UIApplication; another
// principal class or a delegate class that cannot be made is reported on
// stderr and gives 1 without running the loop.
int UIApplicationMain(int argc, char** argv, const std::optional<std::string>& principalClassName,
                      const std::optional<std::string>& delegateClassName);
