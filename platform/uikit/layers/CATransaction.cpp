/*
 * Keeps a process-wide stack of open transactions and a list of committed ones. begin pushes a
 * default record, the getters and setters act on the innermost open record, and commit moves that
 * record to the committed list. A reset hook clears both lists.
 */
#include "platform/uikit/layers/CATransaction.h"

#include "platform/foundation/ProcessState.h"

namespace {

struct Transactions {
  std::vector<CATransactionRecord> open;
  std::vector<CATransactionRecord> committed;
};

Transactions& transactions() {
  static Transactions state;
  // The hook is added once, on the first call to transactions(), as part of the static's
  // initialisation.
  [[maybe_unused]] static const bool kResets =
      ProcessState::addResetHook(ResetStage::Interface, [] { CATransaction::reset(); });
  return state;
}

}  // namespace

void CATransaction::begin() { transactions().open.emplace_back(); }

void CATransaction::commit() {
  auto& state = transactions();
  if (state.open.empty()) return;
  state.committed.push_back(state.open.back());
  state.open.pop_back();
}

double CATransaction::animationDuration() {
  const auto& open = transactions().open;
  // With nothing open, the default record's value is answered: 0.25.
  return open.empty() ? CATransactionRecord().animationDuration : open.back().animationDuration;
}

void CATransaction::setAnimationDuration(double duration) {
  if (!transactions().open.empty()) transactions().open.back().animationDuration = duration;
}

bool CATransaction::disableActions() {
  const auto& open = transactions().open;
  return !open.empty() && open.back().disableActions;
}

void CATransaction::setDisableActions(bool disable) {
  if (!transactions().open.empty()) transactions().open.back().disableActions = disable;
}

const std::vector<CATransactionRecord>& CATransaction::committedTransactions() { return transactions().committed; }

void CATransaction::reset() { transactions() = Transactions(); }
