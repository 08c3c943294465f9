#include "platform/foundation/UIPasteboard.h"

UIPasteboard& UIPasteboard::generalPasteboard() {
  static UIPasteboard pasteboard;
  return pasteboard;
}

void UIPasteboard::setString(std::optional<std::string> text) {
  writes_.push_back(text);
  string_ = std::move(text);
}

void UIPasteboard::reset() {
  string_.reset();
  writes_.clear();
}
