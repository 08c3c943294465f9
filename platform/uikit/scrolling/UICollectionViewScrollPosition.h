#pragma once

// Where scrollToItemAtIndexPath puts the item within the bounds. The values
// are the platform's bits; the horizontal ones move x only, the vertical
// ones y only.
enum class UICollectionViewScrollPosition {
  None = 0,
  Top = 1,
  CenteredVertically = 2,
  Bottom = 4,
  Left = 8,
  CenteredHorizontally = 16,
  Right = 32,
};
