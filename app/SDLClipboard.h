#pragma once

#include <optional>
#include <string>

#include "platform/foundation/PasteboardBackend.h"

// The desktop's clipboard through SDL, as the general pasteboard's backend
// while the window is open. SDL's video must be running; main thread only.
// Reading waits for the clipboard's owner within SDL's own bound (X11: one
// second).
class SDLClipboard : public PasteboardBackend {
 public:
  void setString(const std::optional<std::string>& text) override;
  std::optional<std::string> string() override;
};
