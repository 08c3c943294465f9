/*
 * Drives the home page alone by taps and typing. The page sits as the only page of a small pager,
 * at the root of a navigation controller in a key window. The cases cover the subviews' frames and
 * order after the screen turns, the push of one result screen carrying the keyword as typed, the
 * keyword kept after coming back, when the keyboard goes relative to the page's end call, the
 * source button's title, and a golden image. The fixture's endpoint answers the searches the
 * pushed result screen makes on its own.
 */
#include "screens/home/VXIndexViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/uikit/controls/UIButton.h"
#include "platform/uikit/controls/UITextField.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/rendering/ViewRenderer.h"
#include "platform/uikit/views/UIView.h"
#include "platform/uikit/views/UIWindow.h"
#include "screens/home/VXIndexView.h"
#include "screens/results/VXResultSwitchViewController.h"
#include "tests/support/ExpectRect.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/LocalSampleEndpoint.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/ScreenWindow.h"
#include "tests/support/UIDriver.h"
#include "toolkit/controllers/VXNavigationController.h"
#include "toolkit/pager/VXSwitchViewController.h"

namespace {

using Kind = AnalyticsClient::Kind;

// The analytics calls about the home page, in order.
std::vector<AnalyticsClient::Call> homePageCalls() {
  // Keeps only the calls whose text is the home page's name, in the order they were made.
  std::vector<AnalyticsClient::Call> found;
  for (const auto& call : AnalyticsClient::calls()) {
    if (call.text == "主页") found.push_back(call);
  }
  return found;
}

const AnalyticsClient::Call kHomeBegins{Kind::BeginPage, "主页"};
const AnalyticsClient::Call kHomeEnds{Kind::EndPage, "主页"};

// Stands in for the root container: a pager whose only page is the home
// page, the root of the navigation controller.
class HomeHost : public VXSwitchViewController {
 public:
  NS_DECLARE_CLASS(HomeHost)

  std::shared_ptr<UIViewController> switchViewControllerDidGetViewControllerAtIndex(std::uint64_t index) override {
    // Null for any index but 0, matching the page count of one.
    return index == 0 ? page : nullptr;
  }
  std::int64_t numberOfSwitchViewController() override { return 1; }

  std::shared_ptr<VXIndexViewController> page;
};

// Pairs with NS_DECLARE_CLASS in the class, naming VXSwitchViewController as its parent.
NS_DEFINE_CLASS(HomeHost, VXSwitchViewController);

enum class SearchBy { Button, SearchKey };

class VXIndexViewControllerTest : public PlatformTest {
 protected:
  void showHome(CGFloat width = 320, CGFloat height = 568) {
    // Bounds are set before anything is made so the page lays out at this size from the start.
    UIScreen::mainScreen().setBoundsForTesting(CGRectMake(0, 0, width, height));
    homePage = make<VXIndexViewController>(&VXIndexViewController::init);
    auto host = make<HomeHost>(&HomeHost::init);
    // The host gets its page before the navigation controller is made around it.
    host->page = homePage;
    navigation = make<VXNavigationController>(&VXNavigationController::initWithRootViewController, host);
    window = makeKeyScreenWindow(navigation);
    // Runs the work queued by putting the window on screen, so the page has appeared before a test
    // acts.
    driver.runPendingWork();
  }

  std::shared_ptr<VXIndexView> view() const { return homePage->indexView(); }

  // Taps the keyword field and types `keyWord` on its keyboard.
  void typeKeyWord(const std::string& keyWord) {
    ASSERT_TRUE(driver.tapView(view()->keyWorldTextField()));
    ASSERT_EQ(driver.focusedTextField(), view()->keyWorldTextField());
    // An empty keyword still taps the field, leaving it focused, but types nothing.
    if (!keyWord.empty()) {
      ASSERT_TRUE(driver.type(keyWord));
    }
  }

  // One second of UI time lets pushes and pops finish.
  void finishMoves() { driver.advance(1); }

  void search(SearchBy by) {
    if (by == SearchBy::Button) {
      ASSERT_TRUE(driver.tapView(view()->searchBtn()));
    } else {
      ASSERT_TRUE(driver.pressReturn());
    }
    finishMoves();
  }

  std::shared_ptr<UIWindow> window;
  std::shared_ptr<VXIndexViewController> homePage;
  std::shared_ptr<VXNavigationController> navigation;
  UIDriver driver;
  // The pushed screens load on their own; their replies come from here.
  LocalSampleEndpoint endpoint;
};

struct FramesCase {
  CGFloat height;
  CGRect logo, field, searchBtn, sourceLabel, sourceBtn;
};

// Each case starts at height 480 or 568 and is then turned to 480 x 320, yet keeps its starting
// frames. The logo stays centred in 320, (320 - 79) / 2 = 120.5, and its y is 50 scaled by height
// / 480. The rows below sit 44 points lower at 568 than at 480.
const FramesCase kFramesCases[] = {
    {480, CGRectMake(120.5, 50, 79, 49), CGRectMake(35, 140, 200, 30), CGRectMake(245, 140, 50, 30),
     CGRectMake(35, 190, 70, 30), CGRectMake(115, 190, 160, 30)},
    {568, CGRectMake(120.5, 568.0 * 50 / 480, 79, 49), CGRectMake(35, 184, 200, 30), CGRectMake(245, 184, 50, 30),
     CGRectMake(35, 234, 70, 30), CGRectMake(115, 234, 160, 30)},
};

class FramesTest : public VXIndexViewControllerTest, public ::testing::WithParamInterface<FramesCase> {};

TEST_P(FramesTest, SubviewsSitAtTheirFramesInOrderAndKeepThemWhenTheScreenChanges) {
  const FramesCase& expected = GetParam();
  showHome(320, expected.height);
  auto page = view();
  ASSERT_TRUE(page);
  std::vector<std::shared_ptr<UIView>> order{page->logoImageView(), page->keyWorldTextField(), page->searchBtn(),
                                             page->selectSouceLabel(), page->selectSouceBtn()};
  // The subviews' order, back to front, is part of the check.
  EXPECT_EQ(page->subviews(), order);

  UIScreen::mainScreen().setBoundsForTesting(CGRectMake(0, 0, 480, 320));
  page->setFrame(CGRectMake(0, 0, 480, 320));
  driver.runPendingWork();
  expectRect(page->logoImageView()->frame(), expected.logo);
  expectRect(page->keyWorldTextField()->frame(), expected.field);
  expectRect(page->searchBtn()->frame(), expected.searchBtn);
  expectRect(page->selectSouceLabel()->frame(), expected.sourceLabel);
  expectRect(page->selectSouceBtn()->frame(), expected.sourceBtn);
}

INSTANTIATE_TEST_SUITE_P(Screens, FramesTest, ::testing::ValuesIn(kFramesCases));

TEST_F(VXIndexViewControllerTest, TheLinesShowTheirTextsAndTheFieldHasNoPlaceholder) {
  showHome();
  auto page = view();
  EXPECT_EQ(page->searchBtn()->titleForState(UIControlStateNormal), "搜索");
  EXPECT_EQ(page->selectSouceLabel()->text(), "数据源");
  EXPECT_EQ(page->selectSouceBtn()->titleForState(UIControlStateNormal), "：网页搜索");
  // The field has no placeholder at all, not an empty one.
  EXPECT_FALSE(page->keyWorldTextField()->placeholder());
  EXPECT_TRUE(page->logoImageView()->image());
}

struct SearchCase {
  std::string keyWord;
  SearchBy by;
};

const SearchCase kSearchCases[] = {
    {"", SearchBy::Button},
    {"", SearchBy::SearchKey},
    {"  movie 2024 ", SearchBy::Button},
    {" 周杰伦 ", SearchBy::SearchKey},
    {"考研 数学", SearchBy::Button},
    {"考研 数学", SearchBy::SearchKey},
};

void PrintTo(const SearchCase& searchCase, std::ostream* out) {
  *out << (searchCase.by == SearchBy::Button ? "button" : "search key") << " \"" << searchCase.keyWord << "\"";
}

class SearchTest : public VXIndexViewControllerTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(SearchTest, PushesOneResultScreenWithTheKeyWordAsTypedAndSourceZero) {
  showHome();
  // A non-zero source set beforehand shows that the pushed screen gets source 0 regardless.
  homePage->setSouceType(3);
  typeKeyWord(GetParam().keyWord);
  search(GetParam().by);

  auto stack = navigation->viewControllers();
  ASSERT_EQ(stack.size(), 2u);
  auto result = std::dynamic_pointer_cast<VXResultSwitchViewController>(stack[1]);
  ASSERT_TRUE(result);
  // The keyword reaches the result screen untrimmed, spaces included; an empty keyword still
  // pushes.
  EXPECT_EQ(result->keyWord(), GetParam().keyWord);
  EXPECT_EQ(result->souceType(), 0);
  EXPECT_FALSE(driver.focusedTextField());
}

TEST_P(SearchTest, TheTypedKeyWordIsStillThereAfterComingBack) {
  showHome();
  typeKeyWord(GetParam().keyWord);
  search(GetParam().by);
  ASSERT_TRUE(driver.tapBackButton());
  finishMoves();

  ASSERT_EQ(navigation->viewControllers().size(), 1u);
  EXPECT_EQ(view()->keyWorldTextField()->text(), GetParam().keyWord);
  // The page begins, ends on the push and begins again on the return.
  EXPECT_EQ(homePageCalls(), (std::vector<AnalyticsClient::Call>{kHomeBegins, kHomeEnds, kHomeBegins}));
}

INSTANTIATE_TEST_SUITE_P(Screens, SearchTest, ::testing::ValuesIn(kSearchCases));

struct KeyboardCase {
  SearchBy by;
  // How many screens the stack holds when the keyboard goes.
  std::size_t stackWhenKeyboardGoes;
};

// The search key dismisses the keyboard before it pushes; the button leaves
// it to the page's disappearance, which runs during the push.
const KeyboardCase kKeyboardCases[] = {{SearchBy::SearchKey, 1}, {SearchBy::Button, 2}};

void PrintTo(const KeyboardCase& keyboardCase, std::ostream* out) {
  *out << (keyboardCase.by == SearchBy::Button ? "button" : "search key");
}

class KeyboardTest : public VXIndexViewControllerTest, public ::testing::WithParamInterface<KeyboardCase> {};

TEST_P(KeyboardTest, TheKeyboardGoesBeforeThePageEnds) {
  const KeyboardCase& keyboardCase = GetParam();
  showHome();
  std::vector<std::size_t> stackSizes;
  std::vector<std::vector<AnalyticsClient::Call>> callsSoFar;
  // Records the stack size and the home page's analytics calls at the moment the field ends
  // editing.
  auto observer = NSNotificationCenter::defaultCenter().addObserver(
      UITextFieldTextDidEndEditingNotification, nullptr, [&](const NSNotification&) {
        stackSizes.push_back(navigation->viewControllers().size());
        callsSoFar.push_back(homePageCalls());
      });
  typeKeyWord("书");
  search(keyboardCase.by);

  EXPECT_EQ(stackSizes, std::vector<std::size_t>{keyboardCase.stackWhenKeyboardGoes});
  // At that moment only the begin has been logged, so with either action the keyboard goes before
  // the page ends.
  EXPECT_EQ(callsSoFar, (std::vector<std::vector<AnalyticsClient::Call>>{{kHomeBegins}}));
  EXPECT_EQ(homePageCalls(), (std::vector<AnalyticsClient::Call>{kHomeBegins, kHomeEnds}));
}

INSTANTIATE_TEST_SUITE_P(Screens, KeyboardTest, ::testing::ValuesIn(kKeyboardCases));

TEST_F(VXIndexViewControllerTest, TheSourceButtonDoesNothingWhenTapped) {
  showHome();
  auto before = AnalyticsClient::calls();
  ASSERT_TRUE(driver.tapView(view()->selectSouceBtn()));
  finishMoves();
  EXPECT_EQ(navigation->viewControllers().size(), 1u);
  // The tap records nothing and leaves the title as it was.
  EXPECT_EQ(AnalyticsClient::calls(), before);
  EXPECT_EQ(view()->selectSouceBtn()->titleForState(UIControlStateNormal), "：网页搜索");
  EXPECT_FALSE(driver.focusedTextField());
}

struct SourceTitleCase {
  int souceType;
  std::string title;
};

// Values outside the five sources keep the title shown before.
const SourceTitleCase kSourceTitles[] = {
    {4, "：360搜索"}, {1, "：百度搜索"}, {5, "：百度搜索"}, {-1, "：百度搜索"}, {0, "：网页搜索"},
};

// Setting a type alone leaves the title unchanged; only reloadSouceType applies it. The cases run
// in order, so 5 and -1, coming after 1, keep the title that 1 gave.
TEST_F(VXIndexViewControllerTest, TheSourceTitleFollowsOnlyAReload) {
  showHome();
  auto button = view()->selectSouceBtn();
  homePage->setSouceType(2);
  EXPECT_EQ(button->titleForState(UIControlStateNormal), "：网页搜索");
  for (const SourceTitleCase& titleCase : kSourceTitles) {
    homePage->setSouceType(titleCase.souceType);
    homePage->reloadSouceType();
    EXPECT_EQ(button->titleForState(UIControlStateNormal), titleCase.title) << titleCase.souceType;
  }
}

TEST_F(VXIndexViewControllerTest, TheHomePageWithAKeyWordTypedLooksRight) {
  showHome();
  typeKeyWord("考研 数学");
  auto screen = ViewRenderer::renderScreen(1);
  ASSERT_TRUE(screen);
  EXPECT_TRUE(GoldenImage::matches(screen.get(), "home-page"));
}

}  // namespace
