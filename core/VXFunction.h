#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.h"

// Shows a short message on the application's first window, fading out over
// three seconds; returns at once. Nothing is shown without a window.
void showToast(const std::string& text);

// Where showToast's messages go. Every message is recorded in order and handed
// to the presenter: by default the toast on the first window; the command line
// prints it instead.
class VXFunction : public NSObject {
 public:
  using ToastPresenter = std::function<void(const std::string& text)>;

  static void setToastPresenter(ToastPresenter presenter);
  static const ToastPresenter& toastPresenter();

  // The messages shown since the last reset, oldest first.
  static const std::vector<std::string>& shownToasts();

  // Forgets the shown messages and restores the window toast (test isolation).
  static void reset();

  NS_DECLARE_CLASS(VXFunction)
};
