/*
 * Tests VXShareCenter::shareTo for each share target and each result the sharing client can
 * report. The client's result is delivered on the main run loop, so one event is recorded at once
 * and a second only after a successful result comes back. The parameterised test crosses three
 * targets with four results, 12 cases in all, checking the content built and the events recorded;
 * two plain tests cover an absent text and two shares in a row. expectContent holds the field
 * rules every share must meet.
 */
#include "screens/common/VXShareCenter.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/AnalyticsClient.h"
#include "tests/support/AnalyticsRecordProbe.h"
#include "tests/support/PlatformTest.h"

namespace {

// A link with a two-parameter query, which must reach the content unchanged.
const std::string kLink = "http://pan.example.com/s/1a?x=1&y=2";
// Text with spaces and a percent sign, which must likewise be passed through unchanged.
const std::string kText = "盘 资源 100% 合集";

std::optional<std::string> resource(const std::string& file) {
  // Always returns a value; the optional type exists only to compare with the image's optional
  // path.
  return NSBundle::mainBundle().resourcePath() + "/" + file;
}

// Both content fields carry the same text, the description is always empty, the media type is
// News, and the image path must name a file that exists in the bundle.
void expectContent(const SharingClient::Content& content, const std::string& sharedText, const std::string& title,
                   const std::string& imageFile, const std::optional<std::string>& url) {
  EXPECT_EQ(content.content, sharedText);
  EXPECT_EQ(content.defaultContent, sharedText);
  EXPECT_EQ(content.title, title);
  ASSERT_NE(content.image, nullptr);
  EXPECT_EQ(content.image->path, resource(imageFile));
  EXPECT_TRUE(std::filesystem::exists(*content.image->path));
  EXPECT_EQ(content.url, url);
  EXPECT_EQ(content.description, "");
  EXPECT_EQ(content.mediaType, ShareMediaType::News);
}

struct TargetCase {
  SharePlatform platform;
  std::string title;  // the shared text when empty
  std::string imageFile;
};

struct ResultCase {
  ShareState state;
  std::vector<std::string> events;
};

// Lets gtest print each parameter by its enum value in failure messages.
void PrintTo(const TargetCase& target, std::ostream* out) { *out << "platform " << static_cast<int>(target.platform); }
void PrintTo(const ResultCase& result, std::ostream* out) { *out << "state " << static_cast<int>(result.state); }

// An empty title means the title should equal the shared text; the other two targets use a fixed
// title.
const TargetCase kTargets[] = {
    {SharePlatform::WeChatFriend, "Vexlo", "Icon@2x.png"},
    {SharePlatform::WeChatMoments, "", "Icon@2x.png"},
    {SharePlatform::QQ, "Vexlo", "Default_share@2x.png"},
};

// Every result records the first event; only Success adds the second.
const ResultCase kResults[] = {
    {ShareState::Begin, {"02-01"}},
    {ShareState::Success, {"02-01", "02-02"}},
    {ShareState::Failed, {"02-01"}},
    {ShareState::Cancelled, {"02-01"}},
};

class VXShareCenterTableTest : public PlatformTest,
                               public ::testing::WithParamInterface<std::tuple<TargetCase, ResultCase>> {};

TEST_P(VXShareCenterTableTest, BuildsTheTargetsContentAndRecordsTheEventsOfItsResult) {
  const auto& [target, result] = GetParam();
  // The result must be set before sharing, since it is what the run loop later delivers.
  SharingClient::setShareResultForTesting(result.state);

  VXShareCenter::shareTo(target.platform, kLink, kText);
  EXPECT_EQ(analyticsEvents(), std::vector<std::string>{"02-01"});  // before the result comes back
  // Delivers the share's result, which decides whether the second event is recorded.
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(analyticsEvents(), result.events);

  ASSERT_EQ(SharingClient::shares().size(), 1u);
  const auto& share = SharingClient::shares()[0];
  EXPECT_EQ(share.platform, target.platform);
  EXPECT_EQ(share.authOptions, std::nullopt);
  EXPECT_EQ(share.shareOptions, std::nullopt);
  EXPECT_FALSE(share.statusBarTips);
  ASSERT_NE(share.content, nullptr);
  // For the target with an empty title, the expected title is the shared text itself.
  expectContent(*share.content, kText, target.title.empty() ? kText : target.title, target.imageFile, kLink);
}

// Combine gives every pairing of the three targets and four results.
INSTANTIATE_TEST_SUITE_P(TargetsAndResults, VXShareCenterTableTest,
                         ::testing::Combine(::testing::ValuesIn(kTargets), ::testing::ValuesIn(kResults)));

using VXShareCenterTest = PlatformTest;

TEST_F(VXShareCenterTest, AnAbsentTextIsSharedAsTheEmptyText) {
  for (const auto& target : kTargets) {
    SCOPED_TRACE(static_cast<int>(target.platform));
    // The reset restores the default result, which records the second event, as the check below
    // expects.
    resetProcessState();
    VXShareCenter::shareTo(target.platform, kLink, std::nullopt);
    RunLoop::main().runUntilIdle();
    ASSERT_EQ(SharingClient::shares().size(), 1u);
    // An absent text is shared as an empty string; for the target with an empty title, the
    // expected title is therefore also empty.
    expectContent(*SharingClient::shares()[0].content, "", target.title, target.imageFile, kLink);
    EXPECT_EQ(analyticsEvents(), (std::vector<std::string>{"02-01", "02-02"}));
  }
}

TEST_F(VXShareCenterTest, TwoSharesInARowAreIndependent) {
  VXShareCenter::shareTo(SharePlatform::WeChatMoments, kLink, "first");
  // The result is changed only after the first share, and only one of the two shares ends up
  // recording a second event.
  SharingClient::setShareResultForTesting(ShareState::Cancelled);
  VXShareCenter::shareTo(SharePlatform::QQ, std::nullopt, "second");
  EXPECT_EQ(analyticsEvents(), (std::vector<std::string>{"02-01", "02-01"}));
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(analyticsEvents(), (std::vector<std::string>{"02-01", "02-01", "02-02"}));

  ASSERT_EQ(SharingClient::shares().size(), 2u);
  expectContent(*SharingClient::shares()[0].content, "first", "first", "Icon@2x.png", kLink);
  // An absent link leaves the content's url unset, while the title and image still come from the
  // target.
  expectContent(*SharingClient::shares()[1].content, "second", "Vexlo", "Default_share@2x.png", std::nullopt);
}

}  // namespace
