/*
 * Checks SharingClient: a share reports one result to its handler in a later run-loop turn, and a
 * test can force that result's state. Every call is logged with its arguments as strings. Open-URL
 * handling claims only the schemes of connected apps, and the installed checks read user defaults.
 * Each test drives the static SharingClient methods, then reads back calls() and shares().
 */
#include "platform/services/SharingClient.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/QQLibrary.h"
#include "platform/services/WeChatLibrary.h"
#include "tests/support/PlatformTest.h"

namespace {

using CallKind = SharingClient::CallKind;

// One handler call as the test saw it: the platform and state that came back, whether an error was
// passed, and the end flag.
struct Reported {
  SharePlatform platform;
  ShareState state;
  bool failedWithError;
  bool end;
};

class SharingClientTest : public PlatformTest {
 protected:
  // Shares one record, as the share centre builds it, and gives what the handler heard.
  static std::vector<Reported> share(SharePlatform platform) {
    auto image = SharingClient::imageWithPath("/bundle/Icon@2x.png");
    auto content =
        SharingClient::content("text", "text", image, "Vexlo", "http://pan.example/s/1", "", ShareMediaType::News);
    // The handler owns a reference to the list, so the list stays valid for as long as
    // SharingClient keeps the handler.
    auto heard = std::make_shared<std::vector<Reported>>();
    SharingClient::shareContent(
        content, platform, std::nullopt, std::nullopt, false,
        [heard](SharePlatform p, ShareState s, const nlohmann::json&, const std::optional<NSError>& error, bool end) {
          heard->push_back({p, s, error.has_value(), end});
        });
    EXPECT_TRUE(heard->empty()) << "the handler ran inside the share";
    // The result is delivered from queued work, so without this turn of the loop the list would
    // stay empty.
    RunLoop::main().runUntilIdle();
    return *heard;
  }
};

TEST_F(SharingClientTest, TheResultStateSetForTestsReachesTheHandlerInALaterTurn) {
  const ShareState states[] = {ShareState::Begin, ShareState::Success, ShareState::Failed, ShareState::Cancelled};
  const SharePlatform platforms[] = {SharePlatform::WeChatFriend, SharePlatform::WeChatMoments, SharePlatform::QQ};
  for (ShareState state : states) {
    for (SharePlatform platform : platforms) {
      SCOPED_TRACE(std::to_string(static_cast<int>(state)) + " on " + std::to_string(static_cast<int>(platform)));
      // The forced state applies to the share that follows, and it is set again before each of the
      // twelve runs.
      SharingClient::setShareResultForTesting(state);
      auto heard = share(platform);
      ASSERT_EQ(heard.size(), 1u);
      EXPECT_EQ(heard[0].platform, platform);
      EXPECT_EQ(heard[0].state, state);
      EXPECT_EQ(heard[0].failedWithError, state == ShareState::Failed);
      EXPECT_TRUE(heard[0].end);
    }
  }
  // After the reset no state is forced, and a share reports Success.
  resetProcessState();
  auto heard = share(SharePlatform::QQ);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].state, ShareState::Success);  // the default again
}

TEST_F(SharingClientTest, RecordsEveryCallAndEveryFieldAsGiven) {
  SharingClient::registerApp("appkey");
  SharingClient::connectWeChat("wx123", std::nullopt, WeChatLibrary::staticClass());
  SharingClient::connectQQ("100", QQLibrary::staticClass(), nullptr);
  auto image = SharingClient::imageWithPath(std::nullopt);
  auto content = SharingClient::content(std::nullopt, "default", image, "title", "url", "", ShareMediaType::News);
  // Platform 6 is passed as a bare enum value, and the true status-bar flag is logged as "tips".
  SharingClient::shareContent(content, static_cast<SharePlatform>(6), nlohmann::json{{"auth", 1}},
                              nlohmann::json::object(), true, nullptr);
  RunLoop::main().runUntilIdle();  // no handler: nothing to call

  // Absent strings and classes are logged as "(null)" and classes by name. News is logged as "2",
  // an empty string as it is, and the log keeps call order.
  const std::vector<SharingClient::Call> expected = {
      {CallKind::RegisterApp, {"appkey"}},
      {CallKind::ConnectWeChat, {"wx123", "(null)", "WeChatLibrary"}},
      {CallKind::ConnectQQ, {"100", "QQLibrary", "(null)"}},
      {CallKind::ImageWithPath, {"(null)"}},
      {CallKind::Content, {"(null)", "default", "(null)", "title", "url", "", "2"}},
      {CallKind::ShareContent, {"6", "tips"}},
  };
  EXPECT_EQ(SharingClient::calls(), expected);

  // The share itself is kept with its content and both option objects as passed, and its absent
  // fields are still absent.
  ASSERT_EQ(SharingClient::shares().size(), 1u);
  const auto& shared = SharingClient::shares()[0];
  EXPECT_EQ(shared.content, content);
  EXPECT_EQ(shared.content->content, std::nullopt);
  EXPECT_EQ(shared.content->image->path, std::nullopt);
  EXPECT_EQ(shared.content->mediaType, ShareMediaType::News);
  EXPECT_EQ(shared.authOptions, nlohmann::json({{"auth", 1}}));
  EXPECT_EQ(shared.shareOptions, nlohmann::json::object());
  EXPECT_TRUE(shared.statusBarTips);
}

struct URLCase {
  const char* name;
  std::optional<std::string> url;
  bool ours;
};

// With WeChat connected as wx123 and QQ as 100, only the schemes wx123 and tencent100 are claimed.
// Another id, an http address that merely names the id, a bare word, an empty scheme and an absent
// URL are not.
TEST_F(SharingClientTest, OnlyReturnTripsFromConnectedAppsAreItsURLs) {
  SharingClient::connectWeChat("wx123", "secret", WeChatLibrary::staticClass());
  SharingClient::connectQQ("100", QQLibrary::staticClass(), QQLibrary::staticClass());
  const URLCase cases[] = {
      {"WeChat's return", "wx123://platformId=wechat", true},
      {"QQ's return", "tencent100://response", true},
      {"another app id", "wx999://x", false},
      {"a web address", "http://wx123/", false},
      {"no scheme", "wx123", false},
      {"empty scheme", "://x", false},
      {"absent", std::nullopt, false},
  };
  for (const URLCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Both forms must agree, and each adds one log entry: the short form with the URL alone, the
    // long form with the source app and a null annotation.
    EXPECT_EQ(SharingClient::handleOpenURL(c.url), c.ours);
    EXPECT_EQ(SharingClient::handleOpenURL(c.url, "com.tencent.xin", std::nullopt), c.ours);
    const auto& calls = SharingClient::calls();
    ASSERT_GE(calls.size(), 2u);
    // An absent URL is logged as "(null)".
    std::string text = c.url.value_or("(null)");
    EXPECT_EQ(calls[calls.size() - 2], (SharingClient::Call{CallKind::HandleOpenURL, {text}}));
    EXPECT_EQ(calls.back(), (SharingClient::Call{CallKind::HandleOpenURL, {text, "com.tencent.xin", "(null)"}}));
  }
}

TEST_F(SharingClientTest, WhetherEachAppIsInstalledIsAUserSettingOffByDefault) {
  EXPECT_FALSE(WeChatLibrary::isWXAppInstalled());
  EXPECT_FALSE(QQLibrary::isQQInstalled());

  // Each app has its own defaults key, so setting WeChat's leaves QQ's check false.
  NSUserDefaults::standardUserDefaults().setBool(true, WeChatLibrary::kInstalledDefaultsKey);
  EXPECT_TRUE(WeChatLibrary::isWXAppInstalled());
  EXPECT_FALSE(QQLibrary::isQQInstalled());

  NSUserDefaults::standardUserDefaults().setBool(true, QQLibrary::kInstalledDefaultsKey);
  resetProcessState();  // the user's setting stays
  EXPECT_TRUE(WeChatLibrary::isWXAppInstalled());
  EXPECT_TRUE(QQLibrary::isQQInstalled());
}

}  // namespace
