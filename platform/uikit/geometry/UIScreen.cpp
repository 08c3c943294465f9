/*
 * Holds the single main screen and puts it back to its defaults on a process reset.
 */
#include "platform/uikit/geometry/UIScreen.h"

#include "platform/foundation/ProcessState.h"

UIScreen& UIScreen::mainScreen() {
  static UIScreen screen;
  // A static initializer runs only on the first call, so the hook is registered once.
  [[maybe_unused]] static const bool kResets = ProcessState::addResetHook(ResetStage::Shared, [] { screen.reset(); });
  return screen;
}

CGRect UIScreen::applicationFrame() const {
  return CGRectMake(bounds_.origin.x, bounds_.origin.y + kStatusBarHeight, bounds_.size.width,
                    bounds_.size.height - kStatusBarHeight);
}

void UIScreen::reset() { *this = UIScreen(); }
