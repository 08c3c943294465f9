/*
 * Tests how a delegate named by a string is made, kept and driven. UIApplicationLaunch builds the
 * delegate from the class registry and passes it the launch options, then hands any launch URL to
 * the URL callbacks. deliverIncomingURL tries the full openURL form first and falls back to
 * handleOpenURL, and sendLifeCycleEvent forwards each event to its matching callback.
 * UIApplicationMain launches and then runs the main loop until something stops it. The delegates
 * write every callback as a string into one shared list, which SetUp clears, so each test compares
 * the exact calls and their order.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/views/UIApplication.h"
#include "platform/uikit/views/UIApplicationMain.h"
#include "platform/uikit/views/UIView.h"
#include "tests/support/PlatformTest.h"

namespace {

// Global so that delegates made by name, which the test does not construct, can write to it and
// the test can read it afterwards.
std::vector<std::string> delegateCalls;

// A delegate made by name that writes every callback into delegateCalls.
// Its URL answers and its launch answer are set per test.
class RecordingAppDelegate : public UIResponder, public UIApplicationDelegate {
 public:
  NS_DECLARE_CLASS(RecordingAppDelegate)

  static inline bool launchAnswer = true;
  // An empty optional means the delegate gives no answer, which the URL test treats differently
  // from false.
  std::optional<bool> openURLAnswer;
  std::optional<bool> handleOpenURLAnswer;

  std::optional<bool> didFinishLaunchingWithOptions(const std::shared_ptr<UIApplication>&,
                                                    const nlohmann::json& options) override {
    // Records the options as JSON text, so empty options show as "didFinishLaunching {}".
    delegateCalls.push_back("didFinishLaunching " + options.dump());
    return launchAnswer;
  }
  std::optional<bool> openURL(const std::shared_ptr<UIApplication>&, const std::shared_ptr<NSURL>& url,
                              const std::optional<std::string>& source, const nlohmann::json& annotation) override {
    // A missing source application is written as (null), so the expected strings can tell it apart
    // from a given one.
    delegateCalls.push_back("openURL " + url->absoluteString() + " " + source.value_or("(null)") + " " +
                            annotation.dump());
    return openURLAnswer;
  }
  std::optional<bool> handleOpenURL(const std::shared_ptr<UIApplication>&, const std::shared_ptr<NSURL>& url) override {
    delegateCalls.push_back("handleOpenURL " + url->absoluteString());
    return handleOpenURLAnswer;
  }
  void applicationWillResignActive(const std::shared_ptr<UIApplication>&) override {
    delegateCalls.push_back("willResignActive");
  }
  void applicationDidEnterBackground(const std::shared_ptr<UIApplication>&) override {
    delegateCalls.push_back("didEnterBackground");
  }
  void applicationWillEnterForeground(const std::shared_ptr<UIApplication>&) override {
    delegateCalls.push_back("willEnterForeground");
  }
  void applicationDidBecomeActive(const std::shared_ptr<UIApplication>&) override {
    delegateCalls.push_back("didBecomeActive");
  }
  void applicationWillTerminate(const std::shared_ptr<UIApplication>&) override {
    delegateCalls.push_back("willTerminate");
  }
};
// Registers the class with UIResponder as its base, so UIApplicationLaunch can find it by the
// string "RecordingAppDelegate".
NS_DEFINE_CLASS(RecordingAppDelegate, UIResponder);

// Stops the loop from its launch, as a window closing would.
class StoppingAppDelegate : public UIResponder, public UIApplicationDelegate {
 public:
  NS_DECLARE_CLASS(StoppingAppDelegate)

  std::optional<bool> didFinishLaunchingWithOptions(const std::shared_ptr<UIApplication>&,
                                                    const nlohmann::json&) override {
    delegateCalls.push_back("didFinishLaunching");
    // The stop is posted rather than called here, so UIApplicationMain has to enter the loop
    // first; the recorded order then proves the loop ran after launch.
    RunLoop::main().post([] {
      delegateCalls.push_back("loop ran");
      RunLoop::main().stop();
    });
    return true;
  }
};
NS_DEFINE_CLASS(StoppingAppDelegate, UIResponder);

class ApplicationMainTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // Both the call list and the static launch answer outlive each test, so they are reset before
    // each one.
    delegateCalls.clear();
    RecordingAppDelegate::launchAnswer = true;
  }

  std::shared_ptr<RecordingAppDelegate> launch(const nlohmann::json& options = nlohmann::json::object()) {
    // The cast gives the test access to the answer fields; it yields null when launch made
    // nothing.
    return std::dynamic_pointer_cast<RecordingAppDelegate>(UIApplicationLaunch("RecordingAppDelegate", options));
  }

  std::shared_ptr<UIApplication> application = UIApplication::sharedApplication();
};

TEST_F(ApplicationMainTest, LaunchMakesTheDelegateByNameKeepsItAndLaunchesOnlyOnce) {
  std::weak_ptr<RecordingAppDelegate> made = launch();
  ASSERT_FALSE(made.expired());  // kept by the launch; the application holds it weakly
  EXPECT_EQ(application->delegate(), made.lock());
  EXPECT_EQ(application->nextResponder(), made.lock());

  // A second launch returns the same delegate and does not call didFinishLaunching again, as the
  // single recorded call shows.
  EXPECT_EQ(UIApplicationLaunch("RecordingAppDelegate"), made.lock());
  EXPECT_EQ(delegateCalls, (std::vector<std::string>{"didFinishLaunching {}"}));

  resetProcessState();  // a new process
  // Only the launch held the delegate strongly, so resetting process state frees it.
  EXPECT_TRUE(made.expired());
}

TEST_F(ApplicationMainTest, ANameThatMakesNoDelegateLaunchesNothing) {
  // An unknown class, a class that is not a delegate, and the empty name each return null and
  // leave no delegate; each also adds one log entry, three in all.
  for (const char* name : {"NoSuchClass", "UIView", ""}) {
    EXPECT_EQ(UIApplicationLaunch(name), nullptr) << name;
    EXPECT_EQ(application->delegate(), nullptr) << name;
  }
  EXPECT_EQ(logEntries().size(), 3u);
}

TEST_F(ApplicationMainTest, AnIncomingURLGoesToTheFullFormWhenAnsweredElseToTheShortOne) {
  struct Case {
    std::optional<bool> openURLAnswer;
    std::optional<bool> handleOpenURLAnswer;
    bool delivered;
    std::vector<std::string> calls;
  };
  // The source application and the annotation {"k":1} are passed through unchanged, so the
  // expected full-form string holds both.
  const std::string full = "openURL wx1:/reply com.tencent.xin {\"k\":1}";
  const std::string shortForm = "handleOpenURL wx1:/reply";
  // A true or false answer from openURL is final, and handleOpenURL is not called even when it
  // would answer otherwise. Only an empty answer falls through to handleOpenURL, whose own empty
  // answer counts as not delivered.
  const std::vector<Case> cases = {
      {true, false, true, {full}},
      {false, true, false, {full}},
      {std::nullopt, true, true, {full, shortForm}},
      {std::nullopt, false, false, {full, shortForm}},
      {std::nullopt, std::nullopt, false, {full, shortForm}},
  };
  auto delegate = launch();
  for (const auto& c : cases) {
    delegateCalls.clear();
    delegate->openURLAnswer = c.openURLAnswer;
    delegate->handleOpenURLAnswer = c.handleOpenURLAnswer;
    EXPECT_EQ(application->deliverIncomingURL(NSURL::URLWithString("wx1:/reply"), "com.tencent.xin", {{"k", 1}}),
              c.delivered);
    EXPECT_EQ(delegateCalls, c.calls);
  }
  delegateCalls.clear();
  // A null URL is refused before any callback runs.
  EXPECT_FALSE(application->deliverIncomingURL(nullptr, std::nullopt, nullptr));
  EXPECT_TRUE(delegateCalls.empty());
}

TEST_F(ApplicationMainTest, WithoutADelegateAnIncomingURLIsNotHandled) {
  // With no launch there is no delegate, so even a well-formed URL returns false.
  EXPECT_FALSE(application->deliverIncomingURL(NSURL::URLWithString("wx1:/reply"), std::nullopt, nullptr));
}

TEST_F(ApplicationMainTest, ALaunchByURLHandsTheURLOverAfterTheLaunchUnlessTheLaunchFails) {
  // The annotation reaches openURL as JSON text, hence the quotes around "note" in the expected
  // call.
  const nlohmann::json options = {{UIApplicationLaunchOptionsURLKey, "tencent1:/back"},
                                  {UIApplicationLaunchOptionsSourceApplicationKey, "com.tencent.mqq"},
                                  {UIApplicationLaunchOptionsAnnotationKey, "note"}};
  launch(options);
  // The URL is delivered after didFinishLaunching, and since openURL gives no answer,
  // handleOpenURL runs as well.
  EXPECT_EQ(delegateCalls, (std::vector<std::string>{"didFinishLaunching " + options.dump(),
                                                     "openURL tencent1:/back com.tencent.mqq \"note\"",
                                                     "handleOpenURL tencent1:/back"}));

  // A fresh process state is needed, because a second launch in the same state would not call the
  // delegate again.
  resetProcessState();
  delegateCalls.clear();
  // With launch answering false, the URL in the same options is never delivered.
  RecordingAppDelegate::launchAnswer = false;
  launch(options);
  EXPECT_EQ(delegateCalls, (std::vector<std::string>{"didFinishLaunching " + options.dump()}));
}

TEST_F(ApplicationMainTest, LaunchOptionsThatHoldNoURLTextDeliverNothing) {
  // The cases are empty options, null, an array, a number under the URL key, and text that is not
  // a URL; none holds a usable URL, so each must give only the didFinishLaunching call.
  const std::vector<nlohmann::json> cases = {nlohmann::json::object(),
                                             nullptr,
                                             nlohmann::json::array({"tencent1:/back"}),
                                             {{UIApplicationLaunchOptionsURLKey, 7}},
                                             {{UIApplicationLaunchOptionsURLKey, "not a url"}}};
  for (const auto& options : cases) {
    // Reset so that each case launches anew instead of getting back the earlier delegate.
    resetProcessState();
    delegateCalls.clear();
    launch(options);
    EXPECT_EQ(delegateCalls.size(), 1u) << options.dump();
  }
}

TEST_F(ApplicationMainTest, EachLifeCycleEventReachesItsOwnCallback) {
  struct Case {
    UIApplicationLifeCycleEvent event;
    std::string call;
  };
  const std::vector<Case> cases = {
      {UIApplicationLifeCycleEvent::WillResignActive, "willResignActive"},
      {UIApplicationLifeCycleEvent::DidEnterBackground, "didEnterBackground"},
      {UIApplicationLifeCycleEvent::WillEnterForeground, "willEnterForeground"},
      {UIApplicationLifeCycleEvent::DidBecomeActive, "didBecomeActive"},
      {UIApplicationLifeCycleEvent::WillTerminate, "willTerminate"},
  };
  application->sendLifeCycleEvent(UIApplicationLifeCycleEvent::WillTerminate);  // no delegate yet: nothing
  launch();
  // Each event must reach its own callback and no other, checked by expecting exactly one recorded
  // call.
  for (const auto& c : cases) {
    delegateCalls.clear();
    application->sendLifeCycleEvent(c.event);
    EXPECT_EQ(delegateCalls, std::vector<std::string>{c.call});
  }
}

TEST_F(ApplicationMainTest, MainLaunchesThenRunsTheLoopUntilItIsStopped) {
  char name[] = "vexlo";
  char* argv[] = {name, nullptr};
  // Returns 0 only after the delegate's posted task stops the loop; the argument list is one
  // program name followed by a null pointer.
  EXPECT_EQ(UIApplicationMain(1, argv, std::nullopt, "StoppingAppDelegate"), 0);
  EXPECT_EQ(delegateCalls, (std::vector<std::string>{"didFinishLaunching", "loop ran"}));
  EXPECT_NE(application->delegate(), nullptr);
}

TEST_F(ApplicationMainTest, MainRefusesAPrincipalClassOrDelegateItCannotUseWithoutRunning) {
  struct Case {
    std::optional<std::string> principal;
    std::optional<std::string> delegate;
  };
  // A principal class that is not an application, and a delegate name with no class, must each
  // make UIApplicationMain return 1 before launching, so nothing is recorded.
  const std::vector<Case> cases = {{"NSObject", "StoppingAppDelegate"}, {std::nullopt, "NoSuchClass"}};
  for (const auto& c : cases) {
    EXPECT_EQ(UIApplicationMain(0, nullptr, c.principal, c.delegate), 1);
  }
  EXPECT_TRUE(delegateCalls.empty());
}

}  // namespace
