/*
 * Keeps one pasteboard string in the process, or forwards it to an installed backend, and records
 * every write; a reset hook clears all of it when shared process state is reset.
 */
#include "platform/foundation/UIPasteboard.h"

#include "platform/foundation/NSLog.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/UntrustedText.h"

UIPasteboard& UIPasteboard::generalPasteboard() {
  static UIPasteboard pasteboard;
  [[maybe_unused]] static const bool kResets =
      ProcessState::addResetHook(ResetStage::Shared, [] { pasteboard.reset(); });
  return pasteboard;
}

std::optional<std::string> UIPasteboard::string() const { return backend_ ? backend_->string() : string_; }

void UIPasteboard::setString(std::optional<std::string> text) {
  // Recorded before the check, so a refused write still appears in writes().
  writes_.push_back(text);
  if (text) {
    if (auto reason = UntrustedText::refusal(*text)) {
      NSLog("UIPasteboard: refused a string of " + std::to_string(text->size()) + " bytes: " + *reason);
      return;
    }
  }
  if (backend_) backend_->setString(text);
  string_ = std::move(text);
}

void UIPasteboard::reset() {
  string_.reset();
  writes_.clear();
  backend_.reset();
}
