/*
 * Chooses the window's scale and pixel size from the screen's points and the display's usable
 * area.
 */
#include "app/WindowFit.h"

#include <algorithm>
#include <cmath>

WindowFit WindowFit::forArea(const CGSize& points, int usableWidth, int usableHeight) {
  auto pixels = [](CGFloat length, int scale) { return static_cast<int>(std::lround(length * scale)); };
  if (usableWidth <= 0 || usableHeight <= 0) {
    return {kLargestScale, pixels(points.width, kLargestScale), pixels(points.height, kLargestScale)};
  }
  int roomWidth = usableWidth - kDecorationsMargin, roomHeight = usableHeight - kDecorationsMargin;
  // Only scales above 1 are tried here. Scale 1 falls through to the shrink below, where a factor
  // of 1 keeps it whole. Example: 375×667 points in 800×1000 gives room of 752×952. Scale 2 needs
  // 750×1334, which is too tall, so shrink = min(1, 2.005, 1.427) = 1.
  for (int scale = kLargestScale; scale > 1; --scale) {
    int width = pixels(points.width, scale), height = pixels(points.height, scale);
    if (width <= roomWidth && height <= roomHeight) return {scale, width, height};
  }
  double shrink = std::min({1.0, roomWidth / points.width, roomHeight / points.height});
  shrink = std::max(shrink, 0.25);  // a window still big enough to find and resize
  return {1, pixels(points.width * shrink, 1), pixels(points.height * shrink, 1)};
}
