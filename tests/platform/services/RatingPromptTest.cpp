/*
 * Tests RatingPrompt, which counts uses and keeps the first-use time in user defaults, then
 * prompts once both the use count and the days waited reach their thresholds, and never again
 * after that. Each launch is played as resetting the process state and applying the settings
 * again. User defaults persist across that reset. The record of calls is checked for order and for
 * a final Prompt entry.
 */
#include "platform/services/RatingPrompt.h"

#include <string>
#include <vector>

#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/PlatformTest.h"

namespace {

using Kind = RatingPrompt::Kind;

// Seconds in one day, used to advance the run loop clock.
constexpr double kDay = 86400;

struct ThresholdCase {
  const char* name;
  int launches;  // on the first day
  double days;   // waited after them, before one more return to the foreground
  bool asks;
};

class RatingPromptTest : public PlatformTest {};

TEST_F(RatingPromptTest, AsksOnceBothTheUsesAndTheDaysAreReached) {
  // Both a launch and a return to the foreground count as uses, so 2 launches plus the return make
  // 3 uses, and 3 days waited meets the 3-day threshold exactly; 1 launch makes only 2 uses.
  const ThresholdCase cases[] = {
      {"too few uses", 1, 10, false},
      {"too few days", 5, 2.9, false},
      {"exactly at both", 2, 3, true},
      {"past both", 5, 4, true},
  };
  for (const ThresholdCase& c : cases) {
    SCOPED_TRACE(c.name);
    resetProcessState();
    // Clearing the three keys gives each case a fresh install, since user defaults outlive
    // resetProcessState.
    NSUserDefaults::standardUserDefaults().setObject(std::nullopt, RatingPrompt::kUseCountKey);
    NSUserDefaults::standardUserDefaults().setObject(std::nullopt, RatingPrompt::kFirstUseTimeKey);
    NSUserDefaults::standardUserDefaults().setObject(std::nullopt, RatingPrompt::kPromptedKey);
    for (int i = 0; i < c.launches; ++i) {
      resetProcessState();  // each launch is a new process; the counts stay in user defaults
      RatingPrompt::setAppID("123");
      RatingPrompt::setUsesUntilPrompt(3);
      RatingPrompt::setDaysUntilPrompt(3);
      RatingPrompt::appLaunched(true);
    }
    RunLoop::main().advance(c.days * kDay);
    RatingPrompt::appEnteredForeground(true);
    // Asking means the last recorded call is a Prompt.
    bool asked = !RatingPrompt::calls().empty() && RatingPrompt::calls().back().kind == Kind::Prompt;
    EXPECT_EQ(asked, c.asks);
    if (asked) {
      RatingPrompt::appEnteredForeground(true);  // never twice
      EXPECT_EQ(RatingPrompt::calls().back().kind, Kind::AppEnteredForeground);
    }
  }
}

TEST_F(RatingPromptTest, RecordsItsSettingsAndUsesAndAsksOnlyWhenAllowed) {
  RatingPrompt::setAppID("123");
  RatingPrompt::setUsesUntilPrompt(1);
  RatingPrompt::setDaysUntilPrompt(0);
  // A launch counts as a use whatever flag it is given.
  RatingPrompt::appLaunched(false);
  EXPECT_TRUE(RatingPrompt::shouldPrompt());
  RatingPrompt::appEnteredForeground(true);
  // Once the prompt has been shown, shouldPrompt stays false.
  EXPECT_FALSE(RatingPrompt::shouldPrompt());

  const std::vector<RatingPrompt::Call> expected = {
      {Kind::SetAppID, "123"},   {Kind::SetUsesUntilPrompt, "1"},     {Kind::SetDaysUntilPrompt, "0"},
      {Kind::AppLaunched, "NO"}, {Kind::AppEnteredForeground, "YES"}, {Kind::Prompt, "123"},
  };
  EXPECT_EQ(RatingPrompt::calls(), expected);
  // The launch and the foreground return make 2 uses.
  EXPECT_EQ(NSUserDefaults::standardUserDefaults().integerForKey(RatingPrompt::kUseCountKey), 2);
  // The first use is stamped with the process clock's start time.
  EXPECT_EQ(NSUserDefaults::standardUserDefaults().doubleForKey(RatingPrompt::kFirstUseTimeKey),
            PlatformTest::kStartTime);
}

}  // namespace
