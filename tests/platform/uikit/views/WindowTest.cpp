/*
 * Tests the shared application and main screen. Covers the application's list of windows and which
 * one is key, and its record of opened URLs. Covers the responder chain from a view through its
 * window to the application's delegate, the rules for becoming first responder, and screen
 * geometry that tests can override. makeWindow builds screen-sized windows with a level and a tag,
 * and tagsOf maps the application's window list to tags so order can be compared. The application
 * and screen are singletons, and reset() clears their test state: the opened-URL record, the open
 * answer and the bounds override.
 */
#include "platform/uikit/views/UIWindow.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/views/UIApplication.h"
#include "platform/uikit/views/UITouch.h"
#include "platform/uikit/views/UIView.h"
#include "tests/support/PlatformTest.h"

namespace {

// The tag is the only thing expectations use to tell windows apart.
std::shared_ptr<UIWindow> makeWindow(UIWindowLevel level = UIWindowLevelNormal, long tag = 0) {
  auto window = make<UIWindow>(&UIWindow::initWithFrame, UIScreen::mainScreen().bounds());
  window->setWindowLevel(level);
  window->setTag(tag);
  return window;
}

// Keeps the input order, so comparisons check the application's ordering exactly.
std::vector<long> tagsOf(const std::vector<std::shared_ptr<UIWindow>>& windows) {
  std::vector<long> tags;
  tags.reserve(windows.size());
  for (const auto& window : windows) tags.push_back(window->tag());
  return tags;
}

// A responder at the end of the chain: the application's delegate.
class RecordingDelegate : public UIResponder, public UIApplicationDelegate {
 public:
  // Counts touches that reach the delegate after no view or window handled them.
  int touchesBeganCount = 0;
  void touchesBegan(const UITouchSet&, const std::shared_ptr<UIEvent>&) override { ++touchesBeganCount; }
};

class FocusableView : public UIView {
 public:
  // Returning true is what lets this view take first responder, which a plain view or window
  // refuses.
  bool canBecomeFirstResponder() const override { return true; }
};

class WindowTest : public PlatformTest {
 protected:
  std::shared_ptr<UIApplication> application = UIApplication::sharedApplication();
};

TEST_F(WindowTest, WindowsAreOrderedByLevelThenCreationHiddenOnesIncludedDeadOnesDropped) {
  EXPECT_TRUE(application->windows().empty());
  auto overlay = makeWindow(UIWindowLevelStatusBar, 1);
  auto main = makeWindow(UIWindowLevelNormal, 2);
  auto later = makeWindow(UIWindowLevelNormal, 3);
  auto alert = makeWindow(UIWindowLevelStatusBar, 4);
  main->makeKeyAndVisible();
  // Normal level sorts before status bar, and creation order breaks ties: 2 before 3, 1 before 4.
  // Windows 3, 1 and 4 were never shown yet are listed.
  EXPECT_EQ(tagsOf(application->windows()), (std::vector<long>{2, 3, 1, 4}));
  // Dropping the test's only owner removes window 3 from the list, so the list does not keep
  // windows alive.
  later.reset();
  EXPECT_EQ(tagsOf(application->windows()), (std::vector<long>{2, 1, 4}));
  // After the level change, window 2 is sorted above both status-bar windows when the list is next
  // read.
  main->setWindowLevel(UIWindowLevelStatusBar + 1);
  EXPECT_EQ(tagsOf(application->windows()), (std::vector<long>{1, 4, 2}));
}

TEST_F(WindowTest, TheKeyWindowMovesBetweenWindowsAndEachChangeIsPosted) {
  std::vector<std::string> posted;
  auto& center = NSNotificationCenter::defaultCenter();
  // A null object means these observers hear from every window, and n.object is the window that
  // changed.
  auto becameKey = center.addObserver(UIWindowDidBecomeKeyNotification, nullptr, [&](const NSNotification& n) {
    posted.push_back("become " + std::to_string(std::static_pointer_cast<UIWindow>(n.object)->tag()));
  });
  auto resignedKey = center.addObserver(UIWindowDidResignKeyNotification, nullptr, [&](const NSNotification& n) {
    posted.push_back("resign " + std::to_string(std::static_pointer_cast<UIWindow>(n.object)->tag()));
  });
  auto first = makeWindow(UIWindowLevelNormal, 1);
  auto second = makeWindow(UIWindowLevelNormal, 2);
  EXPECT_EQ(application->keyWindow(), nullptr);
  EXPECT_TRUE(first->isHidden());

  first->makeKeyAndVisible();
  EXPECT_FALSE(first->isHidden());
  second->makeKeyWindow();
  EXPECT_TRUE(second->isHidden()) << "makeKeyWindow does not show";
  EXPECT_EQ(application->keyWindow(), second);
  EXPECT_FALSE(first->isKeyWindow());
  EXPECT_TRUE(second->isKeyWindow());
  // Making the current key window key again posts nothing, so only one "become 2" is recorded.
  second->makeKeyWindow();
  first->makeKeyWindow();
  // Each move posts the old window's resign before the new window's become, as in "resign 1" then
  // "become 2".
  EXPECT_EQ(posted, (std::vector<std::string>{"become 1", "resign 1", "become 2", "resign 2", "become 1"}));

  // Destroying the key window leaves the application with no key window.
  first.reset();
  EXPECT_EQ(application->keyWindow(), nullptr);
}

struct OpenURLCase {
  const char* name;
  // No value stands for a missing URL, which is never recorded and makes openURL return false
  // whatever the answer.
  std::optional<std::string> url;
  bool answer;
  // The value openURL should return: the answer when a URL is present, otherwise false.
  bool expectedResult;
  // A present URL is recorded even when the answer refuses it.
  std::vector<std::string> expectedRecord;
};

class OpenURL : public WindowTest, public ::testing::WithParamInterface<OpenURLCase> {};

TEST_P(OpenURL, RecordsTheTextAndGivesTheSettableAnswer) {
  application->setOpenURLAnswerForTesting(GetParam().answer);
  EXPECT_EQ(application->openURL(GetParam().url), GetParam().expectedResult);
  EXPECT_EQ(application->openedURLs(), GetParam().expectedRecord);
}

// Each case is named by its name field, which is already a valid test-name identifier.
INSTANTIATE_TEST_SUITE_P(Cases, OpenURL,
                         ::testing::Values(OpenURLCase{"Answered",
                                                       "itms-apps://itunes.apple.com/app/id1",
                                                       true,
                                                       true,
                                                       {"itms-apps://itunes.apple.com/app/id1"}},
                                           OpenURLCase{"Refused", "weixin://", false, false, {"weixin://"}},
                                           OpenURLCase{"Absent", std::nullopt, true, false, {}}),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(WindowTest, OpenURLTakesAURLObjectAndResetForgetsTheRecord) {
  EXPECT_TRUE(application->openURL(NSURL::URLWithString("http://pan.example/s/1")));
  // Text that does not form a URL makes openURL return false and adds nothing, so only the first
  // URL is recorded.
  EXPECT_FALSE(application->openURL(NSURL::URLWithString("not a url")));
  EXPECT_EQ(application->openedURLs(), std::vector<std::string>{"http://pan.example/s/1"});
  application->setOpenURLAnswerForTesting(false);
  // reset clears the record and also restores the answer to true, which the next call shows
  // despite the false set just before.
  application->reset();
  EXPECT_TRUE(application->openedURLs().empty());
  EXPECT_TRUE(application->openURL(std::optional<std::string>("http://pan.example/s/2")));
}

TEST_F(WindowTest, UnhandledTouchesTravelUpToTheApplicationsDelegate) {
  auto delegate = std::make_shared<RecordingDelegate>();
  application->setDelegate(delegate);
  auto window = makeWindow();
  auto view = make<UIView>(&UIView::init);
  window->addSubview(view);
  // A view's next responder is its superview, and the window's next responder is the application.
  EXPECT_EQ(view->nextResponder(), window);
  EXPECT_EQ(window->nextResponder(), application);
  // The view does not handle the touch, so it passes up the chain and the delegate counts it
  // exactly once.
  view->touchesBegan({alloc<UITouch>()}, nullptr);
  EXPECT_EQ(delegate->touchesBeganCount, 1);
}

TEST_F(WindowTest, OnlyAViewInAWindowBecomesFirstResponderAndLeavingTheWindowResigns) {
  auto window = makeWindow();
  auto field = make<FocusableView>(&FocusableView::init);
  auto other = make<FocusableView>(&FocusableView::init);
  // Outside any window even a focusable view is refused.
  EXPECT_FALSE(field->becomeFirstResponder());
  window->addSubview(field);
  window->addSubview(other);
  EXPECT_TRUE(field->becomeFirstResponder());
  EXPECT_EQ(UIResponder::firstResponder(), field);
  // Taking first responder moves it away from field, so only one responder holds it.
  EXPECT_TRUE(other->becomeFirstResponder());
  EXPECT_FALSE(field->isFirstResponder());
  // Removing the first responder from its window resigns it, leaving no first responder.
  other->removeFromSuperview();
  EXPECT_EQ(UIResponder::firstResponder(), nullptr);
  EXPECT_FALSE(window->becomeFirstResponder()) << "a plain view cannot";
}

TEST_F(WindowTest, TheScreenIsReadLiveAndResets) {
  auto& screen = UIScreen::mainScreen();
  EXPECT_EQ(screen.bounds(), CGRectMake(0, 0, 320, 568));
  EXPECT_EQ(screen.scale(), 2);
  // The application frame is the bounds minus a 20-point top strip: 568 − 20 = 548, and after the
  // override 480 − 20 = 460.
  EXPECT_EQ(screen.applicationFrame(), CGRectMake(0, 20, 320, 548));
  screen.setBoundsForTesting(CGRectMake(0, 0, 320, 480));
  EXPECT_EQ(screen.applicationFrame(), CGRectMake(0, 20, 320, 460));
  // A new window reads the current bounds, so it gets the overridden height.
  EXPECT_EQ(makeWindow()->frame().size.height, 480);
  screen.reset();
  EXPECT_EQ(screen.bounds().size.height, 568);
}

}  // namespace
