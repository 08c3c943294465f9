#pragma once

#include <optional>
#include <string>
#include <vector>

// The general pasteboard, kept in the process: one string, and every write in
// order for tests to read back.
class UIPasteboard {
 public:
  static UIPasteboard& generalPasteboard();

  const std::optional<std::string>& string() const { return string_; }
  // Writing an absent string is recorded and leaves no string.
  void setString(std::optional<std::string> text);

  const std::vector<std::optional<std::string>>& writes() const { return writes_; }

  void reset();

 private:
  UIPasteboard() = default;

  std::optional<std::string> string_;
  std::vector<std::optional<std::string>> writes_;
};
