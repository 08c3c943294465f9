#pragma once

#include <cairo.h>

#include <unordered_set>
#include <vector>

class CALayer;

// The background fills of a layer tree that cannot show in its picture: a
// fill whose every device pixel the opaque rectangles drawn after it paint
// over whole (together: a union, as pixman regions hold it). An opaque
// rectangle is a later layer's background fill at full
// colour and full opacity (its own and every ancestor's in the tree), with
// square corners, an axis-aligned placement, and cut only by ancestors that
// mask to their bounds. Edges are taken to whole pixels (a fill's outwards,
// a cover's inwards), so skipping a hidden fill changes no pixel.
class CALayerOcclusion {
 public:
  // The tree drawn from `root` (unplaced, as renderInContext draws it) under
  // `deviceMatrix`, from the root's coordinates to device pixels.
  CALayerOcclusion(const CALayer& root, const cairo_matrix_t& deviceMatrix);

  // Whether the background fill of `layer` (a model layer of the tree) is hidden.
  bool hidesFill(const CALayer& layer) const { return hidden_.contains(&layer); }

 private:
  struct Box {
    double left, top, right, bottom;
  };
  struct Fill {
    const CALayer* layer;
    Box pixels;  // every pixel the fill may touch
    std::size_t order;
  };
  struct Cover {
    Box pixels;  // the pixels painted whole
    std::size_t order;
  };
  struct Path {
    cairo_matrix_t matrix;  // the layer's bounds coordinates to device pixels
    bool clipped;           // an ancestor masks to its bounds
    Box clip;               // then: the device box inside every such mask
    bool opaque;            // every ancestor draws at full opacity, unmasked or masked by boxes
  };

  // From a placed layer's bounds coordinates to its superlayer's, as the
  // drawing places it: turned about the centre, which sits at the position.
  static cairo_matrix_t placement(const CALayer& shown);
  void visit(const CALayer& model, Path path, bool placed);
  void record(const CALayer& model, const CALayer& shown, const Path& path);
  static Path childPath(const CALayer& shown, Path path);

  std::vector<Fill> fills_;
  std::vector<Cover> covers_;
  std::unordered_set<const CALayer*> hidden_;
};
