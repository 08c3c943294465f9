/*
 * Launches the application: makes the delegate from a registered class name, keeps it in a
 * process-wide static because the application holds it weakly, installs it, sends
 * didFinishLaunchingWithOptions and then delivers any launch URL. UIApplicationMain checks the
 * principal class, makes sure the shared application exists, launches when a delegate class is
 * given and then runs the main run loop. The process reset hook drops the kept delegate, after
 * which a new launch can happen.
 */
#include "platform/uikit/views/UIApplicationMain.h"

#include <cstdio>
#include <cstdlib>

#include "platform/foundation/NSClass.h"
#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"

namespace {

// The application holds its delegate weakly; the launch keeps it here.
std::shared_ptr<UIApplicationDelegate>& launchedDelegate() {
  // The only strong owner of the delegate; without it the application's weak pointer would expire
  // at once.
  static std::shared_ptr<UIApplicationDelegate> delegate;
  [[maybe_unused]] static const bool kResets =
      ProcessState::addResetHook(ResetStage::Interface, [] { delegate.reset(); });
  return delegate;
}

std::shared_ptr<UIApplicationDelegate> makeDelegate(const std::string& className) {
  Class cls = NSClassFromString(className);
  // An unknown class name gives nullptr.
  auto object = cls ? cls->alloc() : nullptr;
  auto delegate = std::dynamic_pointer_cast<UIApplicationDelegate>(object);
  // Checked before init, so an object of a class that does not adopt UIApplicationDelegate is
  // never initialised and is dropped here.
  if (!delegate) return nullptr;
  object->init();
  return delegate;
}

std::optional<std::string> textOption(const nlohmann::json& options, const char* key) {
  auto found = options.find(key);
  // A missing key or a value that is not a string gives nothing; a number under the URL key is
  // ignored.
  if (found == options.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

void deliverLaunchURL(const std::shared_ptr<UIApplication>& application, const nlohmann::json& options) {
  // Options that are not an object, such as null or an array, deliver no URL.
  if (!options.is_object()) return;
  auto url = NSURL::URLWithString(textOption(options, UIApplicationLaunchOptionsURLKey));
  // Nothing is delivered when no URL is made from the option.
  if (!url) return;
  auto annotation = options.find(UIApplicationLaunchOptionsAnnotationKey);
  application->deliverIncomingURL(url, textOption(options, UIApplicationLaunchOptionsSourceApplicationKey),
                                  annotation == options.end() ? nlohmann::json() : *annotation);
}

}  // namespace

std::shared_ptr<UIApplicationDelegate> UIApplicationLaunch(const std::string& delegateClassName,
                                                           const nlohmann::json& launchOptions) {
  auto& kept = launchedDelegate();
  // A repeat launch sends nothing and returns the first delegate.
  if (kept) {
    NSLog("UIApplicationLaunch: the application has already launched");
    return kept;
  }
  auto delegate = makeDelegate(delegateClassName);
  if (!delegate) {
    NSLog("UIApplicationLaunch: no application delegate class named \"" + delegateClassName + "\"");
    return nullptr;
  }
  // Kept before the application and the delegate callback see it, so the weak delegate stays alive
  // and a launch made during didFinishLaunchingWithOptions takes the early return above.
  kept = delegate;
  auto application = UIApplication::sharedApplication();
  application->setDelegate(delegate);
  // An unanswered call counts as YES; only an explicit NO stops the URL from being delivered.
  if (delegate->didFinishLaunchingWithOptions(application, launchOptions).value_or(true))
    deliverLaunchURL(application, launchOptions);
  return delegate;
}

int UIApplicationMain(int /*argc*/, char** /*argv*/, const std::optional<std::string>& principalClassName,
                      const std::optional<std::string>& delegateClassName) {
  // The principal class is compared by its registered name.
  if (principalClassName && *principalClassName != UIApplication::staticClass()->name()) {
    std::fprintf(stderr, "UIApplicationMain: unsupported principal class \"%s\"\n", principalClassName->c_str());
    return EXIT_FAILURE;
  }
  // Makes the shared application exist even when no delegate class is given.
  UIApplication::sharedApplication();
  // A repeat launch returns the kept delegate, so only a class that cannot be made fails here.
  if (delegateClassName && !UIApplicationLaunch(*delegateClassName)) {
    std::fprintf(stderr, "UIApplicationMain: no application delegate class named \"%s\"\n", delegateClassName->c_str());
    return EXIT_FAILURE;
  }
  // Blocks until the run loop is stopped.
  RunLoop::main().run();
  return EXIT_SUCCESS;
}
