#pragma once

#include "platform/uikit/geometry/CGGeometry.h"
#include "platform/uikit/layers/CALayer.h"

// The background fills of a layer tree that cannot show in its picture: a
// fill whose every device pixel the opaque rectangles drawn after it paint
// over whole (together: a union, as pixman regions hold it). An opaque
// rectangle is a later layer's background fill at full colour alpha and full
// opacity (its own and every ancestor's in the tree), with square corners,
// an axis-aligned placement, and cut only by ancestors that mask to their
// bounds. Edges are taken to whole pixels (a fill's outwards, a cover's
// inwards), so leaving the hidden fills out changes no pixel.
class CALayerOcclusion {
 public:
  // The tree drawn from `root` (unplaced, as renderInContext draws it) with
  // `deviceTransform` from the root's coordinates to device pixels.
  CALayerOcclusion(const CALayer& root, const CGAffineTransform& deviceTransform);

  // For CALayer::renderInContext: the model layers whose fill is hidden.
  const CALayer::HiddenFills& hiddenFills() const { return hidden_; }

 private:
  CALayer::HiddenFills hidden_;
};
