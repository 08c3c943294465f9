#pragma once

#include <string>

// The application's toast: a dark rounded label on the first window that
// fades out over three seconds. The entry function and the headless search
// install it as showToast's presenter; nothing is shown without a window.
class WindowToast {
 public:
  static void present(const std::string& text);

  // Makes present showToast's presenter.
  static void install();
};
