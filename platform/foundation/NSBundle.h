#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// The application bundle: the resources/ directory, or $VEXLO_BUNDLE.
class NSBundle {
 public:
  static NSBundle& mainBundle();

  const std::string& resourcePath() const { return resourcePath_; }
  // Tests point the bundle elsewhere; an empty path goes back to the default.
  void setResourcePathForTesting(const std::string& path);

  // "<resources>/<name>.<type>" when that file exists.
  std::optional<std::string> pathForResource(const std::string& name, const std::string& type) const;

  // The text for `key` in the strings table `table` ("Localizable" when absent
  // or empty): "<resources>/<table>.strings", read once and kept. A key the
  // table lacks gives `value` when it is not empty, else the key itself. A
  // table that is missing counts as empty; one that cannot be read, is larger
  // than maximumStringsTableSize or is malformed is logged and counts as empty.
  std::string localizedStringForKey(const std::string& key, const std::optional<std::string>& value,
                                    const std::optional<std::string>& table) const;

  // "<resources>/Info.json", read once and kept until the path is set again.
  // A file that is missing, unreadable, larger than maximumInfoFileSize, not
  // JSON or not an object is logged and gives an empty dictionary.
  const nlohmann::json& infoDictionary() const;

  static constexpr std::size_t kMaximumStringsTableSize = std::size_t{1} << 20;
  static constexpr std::size_t kMaximumInfoFileSize = std::size_t{1} << 20;

 private:
  using StringsTable = std::map<std::string, std::string>;

  NSBundle();

  // The table, loaded on first use; called with tablesMutex_ held.
  const StringsTable& stringsTable(const std::string& name) const;
  StringsTable loadStringsTable(const std::string& name) const;

  nlohmann::json loadInfoDictionary() const;

  std::string resourcePath_;
  mutable std::mutex tablesMutex_;
  mutable std::map<std::string, StringsTable> stringsTables_;  // by table name; cleared with the path
  mutable std::optional<nlohmann::json> infoDictionary_;       // guarded by tablesMutex_; cleared with the path
};
