#pragma once

#include <optional>

#include "platform/uikit/drawing/CGContext.h"

class CALayer;

// What draws a layer's own content: the view that owns it. The layer asks its
// delegate while it is drawn; the delegate never draws the layer's tree itself.
class CALayerDelegate {
 public:
  virtual ~CALayerDelegate() = default;

  // `context` is set up in the layer's bounds coordinates, its source black.
  virtual void drawLayer(const CALayer& layer, CGContextRef context) = 0;
  // True while the content changes with the clock alone (a spinning wheel),
  // with nothing on the run loop to say so: it is drawn again every frame.
  // Optional; unanswered (nullopt): no.
  virtual std::optional<bool> drawsWithTheClock() const { return std::nullopt; }
};
