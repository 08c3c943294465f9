/*
 * Checks how UIApplication::openURL hands addresses to an outside opener through an injected
 * ProcessLauncher. RecordingLauncher keeps each argument vector it receives and answers with its
 * `starts` flag. The fixture installs a fresh RecordingLauncher on the shared application before
 * each parameterised case. Each address either reaches the launcher as {"xdg-open", address} with
 * nothing logged, or is refused with no launch and exactly one log line. In both outcomes
 * openedURLs lists the address.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/ProcessLauncher.h"
#include "platform/uikit/views/UIApplication.h"
#include "tests/support/PlatformTest.h"

namespace {

// Keeps every argument vector it is asked to start.
class RecordingLauncher : public ProcessLauncher {
 public:
  // Records before answering, so a launch that reports failure still shows up as one attempted
  // launch.
  bool launch(const std::vector<std::string>& arguments) override {
    launched.push_back(arguments);
    return starts;
  }
  std::vector<std::vector<std::string>> launched;
  // What launch() reports; a test sets it false when the opener should appear not to have started.
  bool starts = true;
};

struct HandOverCase {
  const char* name;
  std::string url;
  bool handedOver;  // else refused
};

// Accepted although it carries $(...), quotes, semicolons, * and #!. The test then requires it to
// arrive as one unchanged argv entry, not split or quoted.
const std::string kMetacharacters = "https://pan.example/s/1?q=$(touch%20pwned)&x=';rm%20-rf%20~;'&y=a*b#!$HOME";

class OpenURLHandOver : public PlatformTest, public ::testing::WithParamInterface<HandOverCase> {
 protected:
  // Base setup runs first, then the launcher is installed. gtest builds a new fixture for each
  // case, so each case starts with an empty `launched` list.
  void SetUp() override {
    PlatformTest::SetUp();
    UIApplication::sharedApplication()->setLauncher(launcher);
  }
  std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
};

TEST_P(OpenURLHandOver, OnlyHttpAndHttpsReachTheOpenerAsOneArgument) {
  const auto& c = GetParam();
  auto application = UIApplication::sharedApplication();
  EXPECT_EQ(application->openURL(std::optional<std::string>(c.url)), c.handedOver);
  // Recorded whether or not the address was handed over, so openedURLs reflects requests rather
  // than launches.
  EXPECT_EQ(application->openedURLs(), std::vector<std::string>{c.url});
  if (c.handedOver) {
    // The address is exactly the second argument, unchanged, so an upper-case scheme and
    // metacharacters arrive as given.
    EXPECT_EQ(launcher->launched, (std::vector<std::vector<std::string>>{{"xdg-open", c.url}}));
    EXPECT_TRUE(logEntries().empty());
    return;
  }
  EXPECT_TRUE(launcher->launched.empty());
  auto log = logEntries();
  ASSERT_EQ(log.size(), 1u) << "one refusal, one line";
  EXPECT_NE(log[0].find("UIApplication: refused to open an address"), std::string::npos) << log[0];
  // The address's own bytes stay out of the log; its length is enough.
  if (c.url.size() > 12) {
    EXPECT_EQ(log[0].find(c.url.substr(c.url.size() - 12)), std::string::npos) << log[0];
  }
}

// Accepted: http and https in any letter case, with a host. Refused: other schemes, no scheme, no
// host, no //, spaces, backticks, quotes, newline, ESC, DEL, invalid UTF-8, and the 8212-byte
// address (20-byte prefix plus 8192 'a'). The lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Schemes, OpenURLHandOver,
    ::testing::Values(
        HandOverCase{"Http", "http://pan.example/s/1", true},
        HandOverCase{"Https", "https://pan.example/s/1?from=vexlo#top", true},
        HandOverCase{"UpperCaseScheme", "HTTPS://PAN.EXAMPLE/s/2", true},
        HandOverCase{"ShellMetacharacters", kMetacharacters, true}, HandOverCase{"File", "file:///etc/passwd", false},
        HandOverCase{"Javascript", "javascript:alert(document.cookie)", false},
        HandOverCase{"AppStore", "itms-apps://itunes.apple.com/app/id1", false},
        HandOverCase{"Ftp", "ftp://files.example/a.pdf", false}, HandOverCase{"Weixin", "weixin://dl/chat", false},
        HandOverCase{"NoScheme", "pan.example/s/1", false}, HandOverCase{"NoHost", "https:///s/1", false},
        HandOverCase{"NoSlashes", "http:pan.example", false}, HandOverCase{"Spaces", "https://pan.example/a b", false},
        HandOverCase{"Backticks", "https://pan.example/`reboot`", false},
        HandOverCase{"Quotes", "https://pan.example/\"x\"", false},
        HandOverCase{"Newline", "https://pan.example/s/1\nhttps://evil.example/", false},
        HandOverCase{"Escape", "https://pan.example/\x1b[2Jsecret", false},
        HandOverCase{"Delete", "https://pan.example/\x7fsecret", false},
        HandOverCase{"NotUTF8", "https://pan.example/\xff\xfesecret", false},
        HandOverCase{"LongerThan8KiB", "https://pan.example/" + std::string(std::size_t{8} * 1024, 'a'), false},
        HandOverCase{"Empty", "", false}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(PlatformTest, OpenURLAnswersWhetherTheOpenerStartedAndTheResetRestoresTheStandIn) {
  auto application = UIApplication::sharedApplication();
  auto launcher = std::make_shared<RecordingLauncher>();
  launcher->starts = false;
  application->setLauncher(launcher);
  // The launcher is reached, one recorded launch, yet openURL returns false, because the result is
  // the launcher's answer.
  EXPECT_FALSE(application->openURL(NSURL::URLWithString("https://pan.example/s/1")));
  EXPECT_EQ(launcher->launched.size(), 1u);
  // A null NSURL gives false. The count checked later is still 1, so this call never reached the
  // launcher.
  EXPECT_FALSE(application->openURL(std::shared_ptr<NSURL>()));

  application->reset();
  EXPECT_EQ(application->launcher(), nullptr);
  // With no launcher installed, openURL returns true even for an itms-apps address that the
  // parameterised cases refuse, and the old launcher gets nothing.
  EXPECT_TRUE(application->openURL(std::optional<std::string>("itms-apps://itunes.apple.com/app/id1")))
      << "headless, the recording stand-in answers";
  EXPECT_EQ(launcher->launched.size(), 1u);
}

}  // namespace
