#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Checks for text that came from outside (a reply, the desktop's clipboard)
// before it is handed on. A refusal's reason never quotes the text.
class UntrustedText {
 public:
  // Longest address or copied text handed on.
  static constexpr std::size_t kMaxHandedOnBytes = std::size_t{8} * 1024;
  // Longest text pasted into a one-line field.
  static constexpr std::size_t kMaxPastedBytes = std::size_t{4} * 1024;

  // Why the text may not be handed on (to the clipboard, to a browser):
  // longer than kMaxHandedOnBytes, not UTF-8, or holding a control character
  // (C0, DEL, C1). Nothing when it may.
  static std::optional<std::string> refusal(std::string_view text);
  // refusal(), or why `address` is no absolute http or https URL with a
  // host: the platform's URL characters, then libcurl's URL parser.
  static std::optional<std::string> browserRefusal(std::string_view address);
  // `text` as one line to insert: C0 controls and DEL become spaces, line
  // breaks go, and it is cut at a character boundary within kMaxPastedBytes.
  // Nothing when it is not UTF-8.
  static std::optional<std::string> oneLine(std::string_view text);
};
