#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The usage-analytics stand-in: nothing leaves the machine. The last
// CallRecord::kCapacity calls are recorded in order, and every call is
// appended as one line to
// "<home>/Library/Logs/analytics.log": the time in seconds since 1970, the
// kind and the text, controls turned into spaces. Past maximumLogSize the log
// moves to "analytics.log.1" (replacing the one before) and a new one starts.
// The process reset forgets the record; the log stays, as a file would.
class AnalyticsClient {
 public:
  enum class Kind { Start, BeginPage, EndPage, Event };

  struct Call {
    Kind kind;
    std::string text;
    bool operator==(const Call&) const = default;
  };

  static void startWithAppkey(const std::string& appKey);
  static void beginLogPageView(const std::string& pageName);
  static void endLogPageView(const std::string& pageName);
  static void event(const std::string& eventId);

  static const std::vector<Call>& calls();
  static std::string logFilePath();

  static constexpr std::size_t kMaximumLogSize = std::size_t{256} * 1024;

 private:
  static void record(Kind kind, const std::string& text);
  static void appendToLog(const std::string& line);
};
