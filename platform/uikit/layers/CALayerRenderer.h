#pragma once

#include "platform/uikit/drawing/CGContext.h"

class CALayer;

// Draws layer trees with Cairo, back to front: for each layer its background
// (rounded by the corner radius), its contents, its own content (drawn by its
// delegate), its sublayers in order, then its border on top, all inside a
// group at its opacity, clipped to its rounded bounds when it masks to them.
// Hidden layers and layers with opacity 0 draw nothing. Values are the ones
// shown at the clock's time: a running animation draws its presentation values.
class CALayerRenderer {
 public:
  // The layer's bounds rectangle at the context's origin; its own position
  // and transform are left out.
  static void render(const CALayer& layer, CGContextRef context);
  // The layer at its frame in its superlayer's coordinates (a window on the screen).
  static void renderPlaced(const CALayer& layer, CGContextRef context);
};
