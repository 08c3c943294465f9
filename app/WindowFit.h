#pragma once

#include "platform/uikit/geometry/CGGeometry.h"

// The size a window opens at on a display: the largest scale of 2 and 1
// whose window, with room for the desktop's decorations, fits the display's
// usable area (pixels). When even scale 1 does not fit, scale 1 is drawn
// into a window shrunk to fit, the phone's aspect kept.
struct WindowFit {
  // Room kept for the title bar and borders the desktop adds.
  static constexpr int kDecorationsMargin = 48;
  static constexpr int kLargestScale = 2;

  int scale = 1;
  int width = 0;  // the window, in pixels
  int height = 0;

  // For a screen of `points`; an empty area (unknown) gives the largest scale.
  static WindowFit forArea(const CGSize& points, int usableWidth, int usableHeight);
};
