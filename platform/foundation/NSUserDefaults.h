#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// The application's settings. Values set here live in the application domain,
// kept as one JSON object in "<home>/Library/Preferences/<bundle identifier>.json"
// and written atomically on every change; registerDefaults fills the
// registration domain, which is consulted after it and never written. The file
// is read on first use; one that cannot be read, is larger than
// maximumFileSize, is not a JSON object or would be larger than
// maximumFileSize when written back (indents grow with nesting) is logged and
// read as empty. Sizes are counted by printing into a counter that stops at
// the limit, so neither check costs more than maximumFileSize bytes of print.
// The process reset forgets both domains (as a new process would), so the
// next use reads the file again. Main thread and workers alike.
class NSUserDefaults {
 public:
  static NSUserDefaults& standardUserDefaults();

  // Adds the object's entries to the registration domain (later calls win);
  // anything but an object is ignored.
  void registerDefaults(const nlohmann::json& dictionary);

  // The application domain's value, else the registration domain's.
  std::optional<nlohmann::json> objectForKey(const std::string& key) const;
  // Text as stored, numbers as their text; anything else nothing.
  std::optional<std::string> stringForKey(const std::string& key) const;
  // Numbers truncated toward zero and saturated, true 1, text read as a
  // leading integer; anything else 0.
  std::int64_t integerForKey(const std::string& key) const;
  // Non-zero numbers, true, and the texts "YES", "true" or a non-zero integer.
  bool boolForKey(const std::string& key) const;
  double doubleForKey(const std::string& key) const;

  // Nothing removes the key. A change that would make the file larger than
  // maximumFileSize is refused and logged; the old value stays.
  void setObject(const std::optional<nlohmann::json>& value, const std::string& key);
  void setInteger(std::int64_t value, const std::string& key);
  void setBool(bool value, const std::string& key);
  void setDouble(double value, const std::string& key);

  // Writes the application domain when an earlier write failed; true when
  // the file holds what is set.
  bool synchronize();

  // Where the application domain is kept, under the current home.
  static std::string filePath();

  static constexpr std::size_t kMaximumFileSize = std::size_t{1} << 20;

 private:
  NSUserDefaults() = default;

  void forget();
  // Both with mutex_ held.
  void loadIfNeeded() const;
  bool write();

  mutable std::mutex mutex_;
  mutable std::optional<nlohmann::json> values_;  // the application domain, once read
  nlohmann::json registered_ = nlohmann::json::object();
  bool unsaved_ = false;
};
