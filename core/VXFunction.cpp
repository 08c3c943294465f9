#include "core/VXFunction.h"

#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/ProcessState.h"

NS_DEFINE_CLASS(VXFunction, NSObject);

namespace {

// The toasts go back to their first state with the rest of the process.
void joinProcessReset() {
  [[maybe_unused]] static const bool kResets = ProcessState::addResetHook(ResetStage::Interface, VXFunction::reset);
}

// Main thread only, as every caller of showToast is.
VXFunction::ToastPresenter& presenter() {
  static VXFunction::ToastPresenter current;
  joinProcessReset();
  return current;
}

std::vector<std::string>& shown() {
  static std::vector<std::string> texts;
  joinProcessReset();
  return texts;
}

}  // namespace

void showToast(const std::string& text) {
  shown().push_back(text);
  // A copy, so that a presenter may replace itself while it runs.
  if (VXFunction::ToastPresenter present = presenter()) present(text);
}

void VXFunction::setToastPresenter(ToastPresenter newPresenter) { presenter() = std::move(newPresenter); }

const VXFunction::ToastPresenter& VXFunction::toastPresenter() { return presenter(); }

const std::vector<std::string>& VXFunction::shownToasts() { return shown(); }

void VXFunction::reset() {
  shown().clear();
  presenter() = nullptr;
}
