/*
 * Runs one parameterized test over four call records, from AnalyticsClient, SharingClient's calls
 * and shares, and RatingPrompt. Each record must keep at most CallRecord<int>::kCapacity entries,
 * oldest first, and drop the oldest once full. Each case pairs a call that carries a text with a
 * reader that turns the record back into those texts, so one test body serves every record.
 */
#include "platform/services/CallRecord.h"

#include <functional>
#include <string>
#include <vector>

#include "platform/services/AnalyticsClient.h"
#include "platform/services/RatingPrompt.h"
#include "platform/services/SharingClient.h"
#include "tests/support/PlatformTest.h"

namespace {

// A stand-in's call carrying a text, and the texts of its record, oldest first.
struct RecordCase {
  const char* name;
  std::function<void(const std::string&)> call;
  std::function<std::vector<std::string>()> recorded;
};

// Lets the test framework name a case in failure messages instead of printing its raw bytes.
void PrintTo(const RecordCase& record, std::ostream* out) { *out << record.name; }

class StandInRecords : public PlatformTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(StandInRecords, KeepOnlyTheLastCallsInOrder) {
  // The same capacity is expected of every record, whatever its element type.
  constexpr std::size_t kCapacity = CallRecord<int>::kCapacity;
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < kCapacity + 50; ++i) {
    texts.push_back("call " + std::to_string(i));
    GetParam().call(texts.back());
    // At the moment the record first becomes full nothing has been dropped, so it must equal every
    // text so far.
    if (i + 1 == kCapacity) {
      EXPECT_EQ(GetParam().recorded(), texts);
    }
  }
  // After 50 more calls only the newest kCapacity texts remain: with capacity N the texts run from
  // "call 0" to "call N+49", and those kept start at "call 50".
  EXPECT_EQ(GetParam().recorded(), std::vector<std::string>(texts.end() - kCapacity, texts.end()));
}

template <typename Call, typename Text>
std::function<std::vector<std::string>()> textsOf(const std::vector<Call>& (*calls)(), Text text) {
  return [calls, text] {
    std::vector<std::string> texts;
    for (const auto& call : calls()) texts.push_back(text(call));
    return texts;
  };
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StandInRecords,
    ::testing::Values(
        RecordCase{"AnalyticsCalls", [](const std::string& text) { AnalyticsClient::event(text); },
                   textsOf(&AnalyticsClient::calls, [](const AnalyticsClient::Call& call) { return call.text; })},
        RecordCase{
            "SharingCalls", [](const std::string& text) { SharingClient::handleOpenURL(text); },
            textsOf(&SharingClient::calls, [](const SharingClient::Call& call) { return call.arguments.front(); })},
        RecordCase{
            "Shares",
            [](const std::string& text) {
              // Only the text matters here; every other content field is left empty or null.
              auto content = SharingClient::content(text, {}, nullptr, {}, {}, {}, ShareMediaType::Text);
              SharingClient::shareContent(content, SharePlatform::QQ, {}, {}, false, nullptr);
            },
            textsOf(&SharingClient::shares, [](const SharingClient::Share& share) { return *share.content->content; })},
        RecordCase{"RatingCalls", [](const std::string& text) { RatingPrompt::setAppID(text); },
                   textsOf(&RatingPrompt::calls, [](const RatingPrompt::Call& call) { return call.argument; })}),
    [](const ::testing::TestParamInfo<RecordCase>& record) { return std::string(record.param.name); });

}  // namespace
