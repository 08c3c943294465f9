#include "platform/uikit/layers/CALayerOcclusion.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// A rectangle in device pixels.
struct Box {
  double left, top, right, bottom;
};

// Matrix products off by rounding still count as the pixel edge they mean.
constexpr double kEdgeSlack = 1e-6;

bool isAxisAligned(const cairo_matrix_t& m) { return m.xy == 0 && m.yx == 0; }

// The device box of the rectangle (x0, y0)-(x1, y1) under an axis-aligned matrix.
Box deviceBox(const cairo_matrix_t& m, double x0, double y0, double x1, double y1) {
  cairo_matrix_transform_point(&m, &x0, &y0);
  cairo_matrix_transform_point(&m, &x1, &y1);
  return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

Box intersection(const Box& a, const Box& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

Box outwards(const Box& box) {
  return {std::floor(box.left + kEdgeSlack), std::floor(box.top + kEdgeSlack), std::ceil(box.right - kEdgeSlack),
          std::ceil(box.bottom - kEdgeSlack)};
}

Box inwards(const Box& box) {
  return {std::ceil(box.left - kEdgeSlack), std::ceil(box.top - kEdgeSlack), std::floor(box.right + kEdgeSlack),
          std::floor(box.bottom + kEdgeSlack)};
}

// Beyond any surface, and well inside an int.
constexpr double kFar = 1 << 24;

// A box of whole pixels, clamped to kFar.
cairo_rectangle_int_t pixelRectangle(const Box& box) {
  auto edge = [](double value) { return static_cast<int>(std::clamp(value, -kFar, kFar)); };
  int left = edge(box.left), top = edge(box.top);
  return {left, top, std::max(edge(box.right) - left, 0), std::max(edge(box.bottom) - top, 0)};
}

bool isFlat(const CALayer& layer) {
  CGAffineTransform t = layer.affineTransform();
  return t.a * t.d - t.b * t.c == 0;
}

struct Fill {
  const CALayer* layer;
  Box pixels;  // every pixel the fill may touch
  std::size_t order;
};

struct Cover {
  Box pixels;  // the pixels painted whole
  std::size_t order;
};

// How a layer is drawn: what its ancestors set up.
struct Path {
  cairo_matrix_t matrix;  // the layer's bounds coordinates to device pixels
  bool clipped;           // an ancestor masks to its bounds
  Box clip;               // then: the device box inside every such mask
  bool opaque;            // every ancestor draws at full opacity, unmasked or masked by boxes
};

// From a placed layer's bounds coordinates to its superlayer's, as the
// drawing places it: turned about the centre, which sits at the position.
cairo_matrix_t placement(const CALayer& shown) {
  CGAffineTransform t = shown.affineTransform();
  cairo_matrix_t matrix{t.a, t.b, t.c, t.d, t.tx, t.ty}, placed;
  cairo_matrix_init_translate(&placed, shown.position().x, shown.position().y);
  cairo_matrix_multiply(&placed, &matrix, &placed);
  cairo_matrix_t centre;
  cairo_matrix_init_translate(&centre, -shown.bounds().size.width / 2, -shown.bounds().size.height / 2);
  cairo_matrix_multiply(&placed, &centre, &placed);
  return placed;
}

// What the sublayers are drawn under: the bounds' origin moved to (0, 0), and the layer's mask.
Path childPath(const CALayer& shown, Path path) {
  if (shown.masksToBounds()) {
    CGSize size = shown.bounds().size;
    if (!isAxisAligned(path.matrix)) {
      path.opaque = false;
    } else {
      // A rounded mask holds at least its box inset by the radius.
      CGFloat radius = std::clamp<CGFloat>(shown.cornerRadius(), 0, std::min(size.width, size.height) / 2);
      Box mask = deviceBox(path.matrix, radius, radius, size.width - radius, size.height - radius);
      path.clip = path.clipped ? intersection(path.clip, mask) : mask;
      path.clipped = true;
    }
  }
  cairo_matrix_t origin;
  cairo_matrix_init_translate(&origin, -shown.bounds().origin.x, -shown.bounds().origin.y);
  cairo_matrix_multiply(&path.matrix, &origin, &path.matrix);
  return path;
}

// The fills and covers of a tree, in drawing order.
class Walk {
 public:
  std::vector<Fill> fills;
  std::vector<Cover> covers;

  // In the order the layers draw: the layer's fill, then its sublayers.
  void visit(const CALayer& model, Path path, bool placed) {
    auto presentation = model.hasAnimations() ? model.presentationLayer() : nullptr;
    const CALayer& shown = presentation ? *presentation : model;
    if (shown.isHidden() || !(shown.opacity() > 0) || (placed && isFlat(shown))) return;
    if (placed) {
      cairo_matrix_t local = placement(shown);
      cairo_matrix_multiply(&path.matrix, &local, &path.matrix);
    }
    path.opaque = path.opaque && shown.opacity() >= 1;
    if (isFilled(shown)) record(model, shown, path);
    Path children = childPath(shown, path);
    for (const auto& sublayer : model.sublayers()) visit(*sublayer, children, true);
  }

 private:
  // A fill hides the fills recorded before it, never its own.
  void record(const CALayer& model, const CALayer& shown, const Path& path) {
    if (!isAxisAligned(path.matrix)) return;  // drawn, neither hidden nor hiding
    CGSize size = shown.bounds().size;
    std::size_t order = fills.size();
    Box box = deviceBox(path.matrix, 0, 0, size.width, size.height);
    fills.push_back({&model, outwards(box), order});
    if (!path.opaque || shown.backgroundColor()->alpha() < 1 || shown.cornerRadius() > 0) return;
    Box painted = inwards(path.clipped ? intersection(box, path.clip) : box);
    if (painted.right > painted.left && painted.bottom > painted.top) covers.push_back({painted, order});
  }

  static bool isFilled(const CALayer& shown) { return shown.backgroundColor() && shown.backgroundColor()->alpha() > 0; }
};

}  // namespace

CALayerOcclusion::CALayerOcclusion(const CALayer& root, const CGAffineTransform& deviceTransform) {
  Walk walk;
  cairo_matrix_t device{deviceTransform.a, deviceTransform.b,  deviceTransform.c,
                        deviceTransform.d, deviceTransform.tx, deviceTransform.ty};
  walk.visit(root, Path{device, false, {}, true}, false);
  // From the last drawn back: each fill against the union of the covers drawn after it.
  std::unique_ptr<cairo_region_t, decltype(&cairo_region_destroy)> covered(cairo_region_create(),
                                                                          cairo_region_destroy);
  auto cover = walk.covers.rbegin();
  for (auto fill = walk.fills.rbegin(); fill != walk.fills.rend(); ++fill) {
    for (; cover != walk.covers.rend() && cover->order > fill->order; ++cover) {
      cairo_rectangle_int_t painted = pixelRectangle(cover->pixels);
      cairo_region_union_rectangle(covered.get(), &painted);
    }
    cairo_rectangle_int_t touched = pixelRectangle(fill->pixels);
    if (cairo_region_contains_rectangle(covered.get(), &touched) == CAIRO_REGION_OVERLAP_IN)
      hidden_.insert(fill->layer);
  }
}
