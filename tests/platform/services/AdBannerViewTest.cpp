/*
 * Tests AdBannerView's simulated ad cycle in a key screen window, using a UIDriver that advances
 * the clock and taps. Constructions and reports are read back through static AdBannerView
 * accessors, and HearingDelegate records each callback in order. A banner starts a request when it
 * enters a window and reports a received ad half a second later. It repeats this every thirty
 * seconds while it stays in a window.
 */
#include "platform/services/AdBannerView.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/ProcessState.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/rendering/ViewRenderer.h"
#include "platform/uikit/views/UIWindow.h"
#include "tests/support/PixelProbe.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/ScreenWindow.h"
#include "tests/support/UIDriver.h"

namespace {

using Role = AdBannerRole;

// Hears every callback, in order, and refuses the download alert.
class HearingDelegate : public AdBannerViewDelegate {
 public:
  std::vector<std::string> heard;

  void didStartRequest(const std::shared_ptr<AdBannerView>&) override { heard.push_back("started"); }
  void didReceiveAd(const std::shared_ptr<AdBannerView>&) override { heard.push_back("received"); }
  void didClickAd(const std::shared_ptr<AdBannerView>&) override { heard.push_back("clicked"); }
  std::optional<bool> shouldShowDownloadAlert(const std::shared_ptr<AdBannerView>&) override { return false; }
};

class AdBannerViewTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    window = makeKeyScreenWindow();
    banner = make<AdBannerView>(&AdBannerView::initWithAppKey, "0123456789abcdef0123456789abcdef",
                                AdBannerAdType::Banner, delegate, AdBannerPositionType::Custom);
  }

  // Reduces the shared report log to its roles, in the order they were reported.
  std::vector<Role> reportedRoles() const {
    std::vector<Role> roles;
    for (const auto& report : AdBannerView::reports()) roles.push_back(report.role);
    return roles;
  }

  std::shared_ptr<UIWindow> window;
  std::shared_ptr<HearingDelegate> delegate = std::make_shared<HearingDelegate>();
  std::shared_ptr<AdBannerView> banner;
  UIDriver driver;
};

TEST_F(AdBannerViewTest, IsMadeAtTheBannerSizeAndRecorded) {
  EXPECT_EQ(banner->frame(), CGRectMake(0, 0, 320, 50));
  ASSERT_EQ(AdBannerView::constructions().size(), 1u);
  const auto& made = AdBannerView::constructions()[0];
  EXPECT_EQ(made.appKey, "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(made.adType, AdBannerAdType::Banner);
  EXPECT_EQ(made.positionType, AdBannerPositionType::Custom);
  EXPECT_EQ(made.banner.lock(), banner);
  EXPECT_TRUE(AdBannerView::reports().empty());  // nothing before it is in a window
  // Even sixty seconds on the clock start nothing while the banner has no window.
  driver.advance(60);
  EXPECT_TRUE(AdBannerView::reports().empty());
}

TEST_F(AdBannerViewTest, InAWindowItReportsARequestThenAnAdOnTheClockAndAgainEveryThirtySeconds) {
  window->addSubview(banner);
  EXPECT_EQ(delegate->heard, std::vector<std::string>{"started"});
  driver.advance(0.499);
  EXPECT_EQ(delegate->heard.size(), 1u);
  // The ad arrives exactly 0.5 s after the request: at 0.499 s only "started" had been heard.
  driver.advance(0.001);
  EXPECT_EQ(reportedRoles(), (std::vector<Role>{Role::RequestStarted, Role::Received}));
  // 29.499 s more brings the clock to 29.999 s, still two reports. The next request starts at 30
  // s, and its ad arrives at 30.5 s.
  driver.advance(29.499);
  EXPECT_EQ(reportedRoles().size(), 2u);
  driver.advance(0.001);
  driver.advance(0.5);
  EXPECT_EQ(reportedRoles(),
            (std::vector<Role>{Role::RequestStarted, Role::Received, Role::RequestStarted, Role::Received}));

  // Taken out of its window before the next ad arrives: nothing more.
  driver.advance(29.9);
  // At 60.4 s the third request has started, but its ad, due at 60.5 s, is never reported once the
  // banner leaves the window.
  EXPECT_EQ(reportedRoles().size(), 5u);
  banner->removeFromSuperview();
  driver.advance(120);
  EXPECT_EQ(reportedRoles().size(), 5u);
  EXPECT_EQ(reportedRoles().back(), Role::RequestStarted);
}

TEST_F(AdBannerViewTest, ABannerThatIsGoneReportsNothingMore) {
  window->addSubview(banner);
  std::weak_ptr<AdBannerView> weak = banner;
  banner->removeFromSuperview();
  window->addSubview(banner);
  banner->removeFromSuperview();
  banner.reset();
  // Nothing else keeps the banner alive, so nothing after the reset can be reported on its behalf.
  EXPECT_TRUE(weak.expired());
  driver.advance(60);
  // Each entry into a window starts a request, and both removals come before the half second, so
  // neither reports an ad.
  EXPECT_EQ(reportedRoles(), (std::vector<Role>{Role::RequestStarted, Role::RequestStarted}));
}

TEST_F(AdBannerViewTest, ATapReportsAClickAndTestsSendTheOtherRoles) {
  window->addSubview(banner);
  // Placed at y 518 with height 50, the banner spans y 518 to 568, so a tap at (160, 540) lands on
  // it.
  banner->setFrame(CGRectMake(0, 518, 320, 50));
  ASSERT_TRUE(driver.tap(CGPointMake(160, 540)));
  EXPECT_EQ(delegate->heard.back(), "clicked");

  // report returns the delegate's answer and stores it with the report it logs.
  EXPECT_EQ(banner->report(Role::DownloadAlert), std::optional<bool>(false));
  EXPECT_EQ(AdBannerView::reports().back().answer, std::optional<bool>(false));
  delegate.reset();  // held weakly: the banner reports to no one
  EXPECT_EQ(banner->report(Role::DownloadAlert), std::nullopt);
  EXPECT_EQ(banner->report(Role::Closed), std::nullopt);
  // No Received appears, because the clock never advanced after the request started.
  EXPECT_EQ(reportedRoles(), (std::vector<Role>{Role::RequestStarted, Role::Clicked, Role::DownloadAlert,
                                                Role::DownloadAlert, Role::Closed}));
}

TEST_F(AdBannerViewTest, IsDrawnAsABannerWithAnAdBadge) {
  auto picture = ViewRenderer::renderToSurface(banner, 1);
  ASSERT_TRUE(picture);
  EXPECT_TRUE(hasColor(picture.get(), 200, 5, {242, 242, 237, 255}, 3));  // the banner's ground
  Pixel badge = pixelAt(picture.get(), 12, 25);                           // the badge's orange
  EXPECT_GT(badge.red, 200);
  EXPECT_LT(badge.blue, 60);
  // When the environment variable names a directory, the rendered banner is kept there as a PNG to
  // look at.
  if (const char* out = std::getenv("VEXLO_RENDER_DIR"))
    ViewRenderer::writePNG(picture.get(), std::string(out) + "/ad-banner.png");
}

}  // namespace
