#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.h"

// Shows a short message through the toast presenter; returns at once.
void showToast(const std::string& text);

// Where showToast's messages go. Every message is recorded in order and handed
// to the presenter, if any: the shell installs the window's toast at launch
// (screens/shell/WindowToast), and the headless search prints it as well.
class VXFunction : public NSObject {
 public:
  using ToastPresenter = std::function<void(const std::string& text)>;

  static void setToastPresenter(ToastPresenter presenter);
  static const ToastPresenter& toastPresenter();

  // The messages shown since the last reset, oldest first.
  static const std::vector<std::string>& shownToasts();

  // Forgets the shown messages and the presenter (test isolation).
  static void reset();

  NS_DECLARE_CLASS(VXFunction)
};
