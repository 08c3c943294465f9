#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The rating-prompt stand-in: it counts uses (launches and returns to the
// foreground) and keeps the time of the first use in user defaults, and once
// both the uses and the days since the first use reach their thresholds it
// records that it would ask, once. It shows nothing. The record keeps the last
// CallRecord::kCapacity calls. Process-wide; the
// process reset forgets the record and the settings (the counts stay in user
// defaults). Main thread only.
class RatingPrompt {
 public:
  enum class Kind { SetAppID, SetUsesUntilPrompt, SetDaysUntilPrompt, AppLaunched, AppEnteredForeground, Prompt };

  struct Call {
    Kind kind;
    std::string argument;
    bool operator==(const Call&) const = default;
  };

  static constexpr const char* kUseCountKey = "VXRatingUseCount";
  static constexpr const char* kFirstUseTimeKey = "VXRatingFirstUseTime";
  static constexpr const char* kPromptedKey = "VXRatingPrompted";

  static constexpr std::int64_t kDefaultUsesUntilPrompt = 20;
  static constexpr double kDefaultDaysUntilPrompt = 30;

  static void setAppID(const std::string& appId);
  static void setUsesUntilPrompt(std::int64_t uses);
  static void setDaysUntilPrompt(double days);

  // Each counts a use; with canPromptForRating a due prompt is recorded.
  static void appLaunched(bool canPromptForRating);
  static void appEnteredForeground(bool canPromptForRating);

  // Whether both thresholds are reached and it has not asked yet.
  static bool shouldPrompt();

  static const std::vector<Call>& calls();

 private:
  static void countUse(bool canPromptForRating);
};
