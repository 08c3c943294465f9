#include "platform/uikit/geometry/UIScreen.h"

UIScreen& UIScreen::mainScreen() {
  static UIScreen screen;
  return screen;
}

CGRect UIScreen::applicationFrame() const {
  return CGRectMake(bounds_.origin.x, bounds_.origin.y + statusBarHeight, bounds_.size.width,
                    bounds_.size.height - statusBarHeight);
}

void UIScreen::reset() { *this = UIScreen(); }
