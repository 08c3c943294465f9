#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/PasteboardBackend.h"

// The general pasteboard: one string, and every write in order for tests to
// read back. Kept in the process unless a backend (the desktop's clipboard)
// is installed. A string written is untrusted: one over 8 KiB, not UTF-8 or
// holding control characters is refused and logged without its bytes, and
// the pasteboard keeps what it held.
class UIPasteboard {
 public:
  static UIPasteboard& generalPasteboard();

  // The backend's string when one is installed (it may have changed outside
  // the process), else the one kept here.
  std::optional<std::string> string() const;
  // Writing an absent string is recorded and leaves no string.
  void setString(std::optional<std::string> text);

  const std::vector<std::optional<std::string>>& writes() const { return writes_; }

  // nullptr keeps the string in the process again.
  void setBackend(std::shared_ptr<PasteboardBackend> backend) { backend_ = std::move(backend); }
  const std::shared_ptr<PasteboardBackend>& backend() const { return backend_; }

  // Forgets the string, the writes and the backend.
  void reset();

 private:
  UIPasteboard() = default;

  std::optional<std::string> string_;
  std::vector<std::optional<std::string>> writes_;
  std::shared_ptr<PasteboardBackend> backend_;
};
