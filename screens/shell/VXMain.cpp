#include "screens/shell/VXMain.h"

#include <optional>

#include "platform/foundation/NSClass.h"
#include "platform/uikit/views/UIApplicationMain.h"
#include "screens/shell/AppDelegate.h"
#include "screens/shell/WindowToast.h"

int VXMain(int argc, char** argv) {
  WindowToast::install();
  // Naming the class through the class itself also links AppDelegate in.
  return UIApplicationMain(argc, argv, std::nullopt, AppDelegate::staticClass()->name());
}
