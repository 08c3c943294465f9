/*
 * Drives the more page: a four-row table at the root of a navigation stack in a key window. The
 * cases check the rows' layout and looks, where the table sits under the bars when the page is
 * hosted in two ways, and what each row pushes or opens. They also cover the share sheet's entries
 * for each mix of installed share apps, what copying and sharing record and write, and the page's
 * analytics around a pushed web page. The fixture's endpoint answers the pushed screens' own
 * loads.
 */
#include "screens/more/VXSettingViewController.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/UIPasteboard.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/SharingClient.h"
#include "platform/services/StatusOverlay.h"
#include "platform/services/UIWebView.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/rendering/ViewRenderer.h"
#include "platform/uikit/views/UIApplication.h"
#include "platform/uikit/views/UIWindow.h"
#include "screens/apps/VXRecommendAppViewController.h"
#include "screens/more/VXSettingCell.h"
#include "screens/more/VXSettingView.h"
#include "screens/web/VXWebViewController.h"
#include "tests/support/AnalyticsRecordProbe.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/LocalSampleEndpoint.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/ScreenWindow.h"
#include "tests/support/ShownSheet.h"
#include "tests/support/UIDriver.h"
#include "toolkit/controllers/VXNavigationController.h"
#include "toolkit/quick-setup/VXColor.h"

namespace {

using Kind = AnalyticsClient::Kind;
using Call = AnalyticsClient::Call;

// The link that copying puts on the pasteboard and that each share carries.
const std::string kStoreLink = "itms-apps://itunes.apple.com/app/id1479306235";
// The only address the rating row may open.
const std::string kReviewPage =
    "http://itunes.apple.com/WebObjects/MZStore.woa/wa/"
    "viewContentsUserReviews?id=1479306235&pageNumber=0&sortOrdering=2&type=Purple+Software&mt=8";
const std::string kShareText = "好东西，网盘搜索神器，强烈推荐！";

// Section 0 holds only the recommendations; section 1 holds the disclaimer, rating and share rows.
constexpr NSIndexPath kRecommendRow{0, 0};
constexpr NSIndexPath kDisclaimerRow{1, 0};
constexpr NSIndexPath kRateRow{1, 1};
constexpr NSIndexPath kShareRow{1, 2};

class VXSettingViewControllerTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // Every case lays out at 320 x 568, set before any page is made.
    UIScreen::mainScreen().setBoundsForTesting(CGRectMake(0, 0, 320, 568));
  }

  // The more page at the bottom of a navigation stack, on screen.
  void showPage() {
    page = make<VXSettingViewController>(&VXSettingViewController::init);
    navigation = make<VXNavigationController>(&VXNavigationController::initWithRootViewController, page);
    window = makeKeyScreenWindow(navigation);
    // Runs the work queued by putting the window on screen, so the table has its rows before a
    // test reads them.
    driver.runPendingWork();
  }

  std::shared_ptr<DragListView> table() const { return page->mainView()->detailTableView(); }

  bool tapRow(const NSIndexPath& indexPath) {
    // Returns whether the tap landed, after a second of UI time so any push has finished.
    bool tapped = driver.tapRow(table(), indexPath);
    driver.advance(1);
    return tapped;
  }

  ShownSheet openShareSheet() {
    EXPECT_TRUE(tapRow(kShareRow));
    // Reads whatever sheet the share row's tap put on screen.
    return ShownSheet::read();
  }

  // Opens the sheet and taps the entry with this caption; false without one.
  bool tapEntry(const std::string& caption) {
    bool tapped = driver.tapView(openShareSheet().button(caption));
    driver.advance(1);
    return tapped;
  }

  std::shared_ptr<UIWindow> window;
  std::shared_ptr<VXSettingViewController> page;
  std::shared_ptr<VXNavigationController> navigation;
  UIDriver driver;
  // The pushed screens load on their own; their replies come from here.
  LocalSampleEndpoint endpoint;
};

TEST_F(VXSettingViewControllerTest, FourRowsInTwoSectionsWithTheirTitlesAndLooks) {
  showPage();
  auto list = table();
  EXPECT_FALSE(list->refreshView());
  EXPECT_FALSE(list->loadMoreView());
  ASSERT_EQ(list->numberOfSections(), 2);
  EXPECT_EQ(list->numberOfRowsInSection(0), 1);
  EXPECT_EQ(list->numberOfRowsInSection(1), 3);
  // No bands between the sections: the rows follow one another, 44 apart.
  const NSIndexPath rows[] = {kRecommendRow, kDisclaimerRow, kRateRow, kShareRow};
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    // Row i sits at y = 44 i, e.g. the share row, fourth, at 132: there is no gap between the
    // sections.
    EXPECT_EQ(list->rectForRowAtIndexPath(rows[i]), CGRectMake(0, 44.0 * i, 320, 44));
  }

  const std::vector<std::pair<NSIndexPath, std::string>> titles = {{kRecommendRow, "精选推荐"},
                                                                   {kDisclaimerRow, "免责声明"},
                                                                   {kRateRow, "给我们打个分"},
                                                                   {kShareRow, "把我们分享给好友"}};
  for (const auto& [row, title] : titles) {
    SCOPED_TRACE(title);
    auto cell = std::dynamic_pointer_cast<VXSettingCell>(list->cellForRowAtIndexPath(row));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->titleLabel()->text(), title);
    EXPECT_EQ(cell->accessoryType(), UITableViewCellAccessoryType::DisclosureIndicator);
    EXPECT_EQ(cell->titleLabel()->superview(), cell) << "not narrowed by the indicator";
    // The label spans x 7 to 313, 7 points in on each side of 320, and the disclosure indicator
    // does not narrow it.
    EXPECT_EQ(cell->titleLabel()->frame(), CGRectMake(7, 0, 306, 44));
    EXPECT_EQ(cell->titleLabel()->font()->pointSize(), 14);
    EXPECT_FALSE(cell->titleLabel()->font()->isBold());
    EXPECT_TRUE(cell->titleLabel()->textColor()->isEqual(*VXColor::colorWithHex("313746")));
    EXPECT_EQ(cell->titleLabel()->textAlignment(), NSTextAlignment::Left);
    EXPECT_EQ(cell->lineView()->frame(), CGRectMake(7, 43, 306, 1));
    EXPECT_TRUE(cell->lineView()->backgroundColor()->isEqual(*VXColor::colorWithHex("eeeeee")));
  }
}

// As the stack's own screen the page moves its table below the bars itself;
// as a page of another screen it leaves that to the screen holding it.
TEST_F(VXSettingViewControllerTest, TheRowsStartBelowTheBarsOnlyWhenThePageIsTheStacksOwnScreen) {
  showPage();
  auto first = table()->cellForRowAtIndexPath(kRecommendRow);
  ASSERT_TRUE(first);
  // Window coordinates: below the 64 points of status and navigation bars, plus the table's own
  // top inset.
  EXPECT_EQ(first->convertRectToView(first->bounds(), nullptr),
            CGRectMake(0, 64 + VXSettingView::kTableTopInset, 320, 44));

  // A plain controller holds a second page as its child and is then pushed, so that page is not
  // the stack's own screen.
  auto holder = make<UIViewController>(&UIViewController::init);
  auto child = make<VXSettingViewController>(&VXSettingViewController::init);
  holder->addChildViewController(child);
  holder->view()->addSubview(child->view());
  child->didMoveToParentViewController(holder);
  navigation->pushViewController(holder, false);
  driver.runPendingWork();
  auto childFirst = child->mainView()->detailTableView()->cellForRowAtIndexPath(kRecommendRow);
  ASSERT_TRUE(childFirst);
  // Measured in the child's own view: only the inset, with no room left for the bars.
  EXPECT_EQ(childFirst->convertRectToView(childFirst->bounds(), child->view()),
            CGRectMake(0, VXSettingView::kTableTopInset, 320, 44));
}

TEST_F(VXSettingViewControllerTest, EachTapOnTheRecommendationsPushesANewAppsScreen) {
  showPage();
  std::vector<std::shared_ptr<UIViewController>> pushed;
  for (int visit = 0; visit < 2; ++visit) {
    ASSERT_TRUE(tapRow(kRecommendRow));
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    auto top = navigation->topViewController();
    EXPECT_TRUE(top->isKindOfClass(VXRecommendAppViewController::staticClass()));
    pushed.push_back(top);
    ASSERT_TRUE(driver.tapBackButton());
    driver.advance(1);
    ASSERT_EQ(navigation->viewControllers().size(), 1u);
  }
  // The two visits push distinct controllers, so a new screen is made on each tap.
  EXPECT_NE(pushed[0], pushed[1]);
}

TEST_F(VXSettingViewControllerTest, TheDisclaimerOpensTheBundleFileWithoutTitleOrShareButton) {
  showPage();
  ASSERT_TRUE(tapRow(kDisclaimerRow));
  auto web = std::dynamic_pointer_cast<VXWebViewController>(navigation->topViewController());
  ASSERT_TRUE(web);
  // The page must load the bundle's disclaimer file through a file URL built from its path.
  auto path = NSBundle::mainBundle().resourcePath() + "/about.html";
  EXPECT_EQ(web->webURL(), NSURL::fileURLWithPath(path)->absoluteString());
  EXPECT_TRUE(web->webURL()->starts_with("file://"));
  EXPECT_TRUE(web->isLocationFile());
  EXPECT_FALSE(web->navigationItem()->rightBarButtonItem());
  EXPECT_FALSE(web->navigationItem()->title());
  // Waits until the file has loaded and the loading overlay has gone, then reads the loaded page's
  // title.
  ASSERT_TRUE(runUntil([&] { return !web->webView()->isLoading() && !StatusOverlay::isVisible(); }));
  EXPECT_EQ(web->webView()->page().title(), "免责声明");
}

TEST_F(VXSettingViewControllerTest, WithoutTheDisclaimerFileTheRowShowsNothing) {
  // Copies the real resources into the test's home directory without the disclaimer file, and
  // points the bundle there before the page is made.
  std::string bundle = home() + "/bundle";
  std::filesystem::copy(NSBundle::mainBundle().resourcePath(), bundle, std::filesystem::copy_options::recursive);
  std::filesystem::remove(bundle + "/about.html");
  NSBundle::mainBundle().setResourcePathForTesting(bundle);
  showPage();
  ASSERT_TRUE(tapRow(kDisclaimerRow));
  EXPECT_EQ(navigation->viewControllers().size(), 1u);
  // No push and no overlay: the tap leaves the screen as it was.
  EXPECT_TRUE(StatusOverlay::calls().empty());
  // The page stays usable.
  ASSERT_TRUE(tapRow(kRecommendRow));
  EXPECT_EQ(navigation->viewControllers().size(), 2u);
}

TEST_F(VXSettingViewControllerTest, RatingOpensTheStoresReviewPage) {
  showPage();
  ASSERT_TRUE(tapRow(kRateRow));
  // One outside URL is opened, nothing is pushed and no event is recorded.
  EXPECT_EQ(UIApplication::sharedApplication()->openedURLs(), std::vector<std::string>{kReviewPage});
  EXPECT_EQ(navigation->viewControllers().size(), 1u);
  EXPECT_TRUE(analyticsEvents().empty());
}

struct InstallCase {
  bool weChat;
  bool qq;
  std::vector<std::optional<std::string>> captions;
};

// Copying is always offered first; WeChat adds two entries and QQ one, in that order.
const InstallCase kInstalls[] = {
    {false, false, {"复制链接"}},
    {true, false, {"复制链接", "微信好友", "朋友圈"}},
    {false, true, {"复制链接", "QQ"}},
    {true, true, {"复制链接", "微信好友", "朋友圈", "QQ"}},
};

class SheetInstallTest : public VXSettingViewControllerTest, public ::testing::WithParamInterface<InstallCase> {};

TEST_P(SheetInstallTest, TheShareSheetOffersTheInstalledAppsUnderNoTitle) {
  setShareAppsInstalled(GetParam().weChat, GetParam().qq);
  showPage();
  auto sheet = openShareSheet();
  EXPECT_EQ(sheet.captions(), GetParam().captions);
  EXPECT_TRUE(sheet.otherTexts.empty());
  for (const auto& entry : sheet.entries) EXPECT_TRUE(entry.button->imageForState(UIControlStateNormal));
}

INSTANTIATE_TEST_SUITE_P(Installs, SheetInstallTest, ::testing::ValuesIn(kInstalls));

TEST_F(VXSettingViewControllerTest, CopyingPutsTheStoreLinkOnThePasteboardAfterItsEvent) {
  showPage();
  // Samples the pasteboard's write count at each analytics record; {0} below means the event was
  // recorded before anything was written.
  auto writesAtRecord = countAtEachAnalyticsRecord([] { return UIPasteboard::generalPasteboard().writes().size(); });
  ASSERT_TRUE(tapEntry("复制链接"));
  EXPECT_EQ(analyticsEvents(), std::vector<std::string>{"02-03"});
  EXPECT_EQ(*writesAtRecord, std::vector<std::size_t>{0});
  EXPECT_EQ(UIPasteboard::generalPasteboard().writes(), std::vector<std::optional<std::string>>{kStoreLink});
  EXPECT_TRUE(UIApplication::sharedApplication()->openedURLs().empty());
  EXPECT_TRUE(SharingClient::shares().empty());
}

struct ShareCase {
  std::string caption;
  SharePlatform platform;
};

const ShareCase kShares[] = {
    {"微信好友", SharePlatform::WeChatFriend},
    {"朋友圈", SharePlatform::WeChatMoments},
    {"QQ", SharePlatform::QQ},
};

class SheetShareTest : public VXSettingViewControllerTest, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(SheetShareTest, AnEntrySharesTheStoreLinkWithTheRecommendation) {
  setShareAppsInstalled(true, true);
  showPage();
  ASSERT_TRUE(tapEntry(GetParam().caption));
  ASSERT_EQ(SharingClient::shares().size(), 1u);
  const auto& share = SharingClient::shares()[0];
  EXPECT_EQ(share.platform, GetParam().platform);
  EXPECT_EQ(share.content->url, kStoreLink);
  EXPECT_EQ(share.content->content, kShareText);
  auto recorded = analyticsEvents();
  ASSERT_FALSE(recorded.empty());
  EXPECT_EQ(recorded.front(), "02-01");
  // A share records its own event first and never the copy event, and it writes nothing to the
  // pasteboard.
  EXPECT_EQ(std::count(recorded.begin(), recorded.end(), "02-03"), 0);
  EXPECT_TRUE(UIPasteboard::generalPasteboard().writes().empty());
}

INSTANTIATE_TEST_SUITE_P(Entries, SheetShareTest, ::testing::ValuesIn(kShares));

TEST_F(VXSettingViewControllerTest, ThePageViewRunsWhileThePageIsShown) {
  showPage();
  ASSERT_TRUE(tapEntry("复制链接"));
  ASSERT_TRUE(tapRow(kDisclaimerRow));
  // The loading display takes every touch until the file has loaded.
  ASSERT_TRUE(runUntil([] { return !StatusOverlay::isVisible(); }));
  ASSERT_TRUE(driver.tapBackButton());
  driver.advance(1);
  // The banner's own events ("01-...") come and go with the web page.
  std::vector<Call> calls;
  for (const auto& call : AnalyticsClient::calls()) {
    if (call.kind != Kind::Event || !call.text.starts_with("01-")) calls.push_back(call);
  }
  // The copy event falls inside the page's first showing. The pushed web page ends it and begins
  // its own, and the return begins the page again.
  EXPECT_EQ(calls, (std::vector<Call>{{Kind::BeginPage, "设置页"},
                                      {Kind::Event, "02-03"},
                                      {Kind::EndPage, "设置页"},
                                      {Kind::BeginPage, "资源页"},
                                      {Kind::EndPage, "资源页"},
                                      {Kind::BeginPage, "设置页"}}));
}

TEST_F(VXSettingViewControllerTest, ThePageLooksRight) {
  showPage();
  // Renders the window as it is on screen and compares it with the stored picture named for this
  // page.
  auto screen = ViewRenderer::renderScreen(1);
  ASSERT_TRUE(screen);
  EXPECT_TRUE(GoldenImage::matches(screen.get(), "more-page"));
}

}  // namespace
