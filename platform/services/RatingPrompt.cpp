/*
 * Keeps the rating prompt's settings and call record in process-wide state that the process reset
 * clears. Its use count, first-use time and prompted flag live in user defaults, which outlive the
 * reset. Each launch or return to the foreground counts a use and, when allowed, records a prompt
 * once both thresholds are met.
 */
#include "platform/services/RatingPrompt.h"

#include <cstdio>
#include <limits>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/ProcessState.h"
#include "platform/services/CallRecord.h"

namespace {

struct PromptState {
  CallRecord<RatingPrompt::Call> calls;
  std::string appId;
  std::int64_t usesUntilPrompt = RatingPrompt::kDefaultUsesUntilPrompt;
  double daysUntilPrompt = RatingPrompt::kDefaultDaysUntilPrompt;
};

PromptState& state() {
  static PromptState shared;
  // The static initialiser runs once, so the reset hook is registered only on the first call; it
  // restores the default thresholds and empties the record.
  [[maybe_unused]] static const bool kResets =
      ProcessState::addResetHook(ResetStage::Shared, [] { shared = PromptState{}; });
  return shared;
}

void record(RatingPrompt::Kind kind, std::string argument) { state().calls.add({kind, std::move(argument)}); }

// %g drops trailing zeros, so 30 becomes "30" and 2.5 becomes "2.5".
std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

constexpr double kSecondsPerDay = 86400;

}  // namespace

void RatingPrompt::setAppID(const std::string& appId) {
  state().appId = appId;
  record(Kind::SetAppID, appId);
}

void RatingPrompt::setUsesUntilPrompt(std::int64_t uses) {
  state().usesUntilPrompt = uses;
  record(Kind::SetUsesUntilPrompt, std::to_string(uses));
}

void RatingPrompt::setDaysUntilPrompt(double days) {
  state().daysUntilPrompt = days;
  record(Kind::SetDaysUntilPrompt, number(days));
}

void RatingPrompt::appLaunched(bool canPromptForRating) {
  record(Kind::AppLaunched, canPromptForRating ? "YES" : "NO");
  countUse(canPromptForRating);
}

void RatingPrompt::appEnteredForeground(bool canPromptForRating) {
  record(Kind::AppEnteredForeground, canPromptForRating ? "YES" : "NO");
  countUse(canPromptForRating);
}

void RatingPrompt::countUse(bool canPromptForRating) {
  auto& defaults = NSUserDefaults::standardUserDefaults();
  // The time is stored only when none is stored yet, so it stays the time of the first counted
  // use.
  if (!defaults.objectForKey(kFirstUseTimeKey)) defaults.setDouble(Clock::shared().now(), kFirstUseTimeKey);
  std::int64_t uses = defaults.integerForKey(kUseCountKey);
  // The count stops at the int64 maximum instead of overflowing.
  if (uses < std::numeric_limits<std::int64_t>::max()) defaults.setInteger(uses + 1, kUseCountKey);
  // The count was raised above, so this call's use already counts toward the threshold. Setting
  // kPromptedKey makes shouldPrompt false from then on, so a prompt is recorded at most once per
  // defaults.
  if (canPromptForRating && shouldPrompt()) {
    defaults.setBool(true, kPromptedKey);
    record(Kind::Prompt, state().appId);
  }
}

bool RatingPrompt::shouldPrompt() {
  auto& defaults = NSUserDefaults::standardUserDefaults();
  if (defaults.boolForKey(kPromptedKey) || !defaults.objectForKey(kFirstUseTimeKey)) return false;
  // Example: a first use 2,592,000 s ago gives 30 days, which with 20 stored uses meets the
  // defaults of 20 uses and 30 days.
  double days = (Clock::shared().now() - defaults.doubleForKey(kFirstUseTimeKey)) / kSecondsPerDay;
  return defaults.integerForKey(kUseCountKey) >= state().usesUntilPrompt && days >= state().daysUntilPrompt;
}

const std::vector<RatingPrompt::Call>& RatingPrompt::calls() { return state().calls.entries(); }
