#include "platform/uikit/geometry/UIScreen.h"

#include "platform/foundation/ProcessState.h"

UIScreen& UIScreen::mainScreen() {
  static UIScreen screen;
  [[maybe_unused]] static const bool resets = ProcessState::addResetHook(ResetStage::Shared, [] { screen.reset(); });
  return screen;
}

CGRect UIScreen::applicationFrame() const {
  return CGRectMake(bounds_.origin.x, bounds_.origin.y + statusBarHeight, bounds_.size.width,
                    bounds_.size.height - statusBarHeight);
}

void UIScreen::reset() { *this = UIScreen(); }
