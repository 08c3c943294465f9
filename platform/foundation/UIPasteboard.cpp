#include "platform/foundation/UIPasteboard.h"

#include "platform/foundation/ProcessState.h"

UIPasteboard& UIPasteboard::generalPasteboard() {
  static UIPasteboard pasteboard;
  [[maybe_unused]] static const bool resets =
      ProcessState::addResetHook(ResetStage::Shared, [] { pasteboard.reset(); });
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
