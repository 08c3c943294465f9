#pragma once

#include "platform/uikit/geometry/CGGeometry.h"

// The main screen, in points. Tests may change its size (320 x 480 for the
// small-screen rules) and scale; everything reads them live.
class UIScreen {
 public:
  static constexpr CGFloat kStatusBarHeight = 20;

  static UIScreen& mainScreen();

  CGRect bounds() const { return bounds_; }
  CGFloat scale() const { return scale_; }
  // The screen below the status bar.
  CGRect applicationFrame() const;

  // The window host sets the scale of its window before the interface exists.
  void setScale(CGFloat scale) { scale_ = scale; }
  void setBoundsForTesting(const CGRect& bounds) { bounds_ = bounds; }
  void setScaleForTesting(CGFloat scale) { scale_ = scale; }
  // Back to 320 x 568 at scale 2.
  void reset();

 private:
  UIScreen() = default;

  CGRect bounds_ = CGRectMake(0, 0, 320, 568);
  CGFloat scale_ = 2;
};
