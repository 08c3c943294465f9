#pragma once

#include <optional>
#include <string>

// Where the general pasteboard keeps its string when the desktop's clipboard
// is reachable (the window host installs one). Main thread only.
class PasteboardBackend {
 public:
  virtual ~PasteboardBackend() = default;
  // Absent clears the clipboard.
  virtual void setString(const std::optional<std::string>& text) = 0;
  // Nothing when the clipboard holds no text.
  virtual std::optional<std::string> string() = 0;
};
