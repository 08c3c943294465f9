#include "platform/uikit/layers/CALayerOcclusion.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/uikit/layers/CALayer.h"

namespace {

// Matrix products off by rounding still count as the pixel edge they mean.
constexpr double kEdgeSlack = 1e-6;

bool isAxisAligned(const cairo_matrix_t& m) { return m.xy == 0 && m.yx == 0; }

// The device box of the rectangle (x0, y0)-(x1, y1) under an axis-aligned matrix.
template <class Box>
Box deviceBox(const cairo_matrix_t& m, double x0, double y0, double x1, double y1) {
  cairo_matrix_transform_point(&m, &x0, &y0);
  cairo_matrix_transform_point(&m, &x1, &y1);
  return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

template <class Box>
Box intersection(const Box& a, const Box& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

template <class Box>
Box outwards(const Box& box) {
  return {std::floor(box.left + kEdgeSlack), std::floor(box.top + kEdgeSlack), std::ceil(box.right - kEdgeSlack),
          std::ceil(box.bottom - kEdgeSlack)};
}

template <class Box>
Box inwards(const Box& box) {
  return {std::ceil(box.left - kEdgeSlack), std::ceil(box.top - kEdgeSlack), std::floor(box.right + kEdgeSlack),
          std::floor(box.bottom + kEdgeSlack)};
}

// Beyond any surface, and well inside an int.
constexpr double kFar = 1 << 24;

// A box of whole pixels, clamped to kFar.
template <class Box>
cairo_rectangle_int_t pixelRectangle(const Box& box) {
  auto edge = [](double value) { return static_cast<int>(std::clamp(value, -kFar, kFar)); };
  int left = edge(box.left), top = edge(box.top);
  return {left, top, std::max(edge(box.right) - left, 0), std::max(edge(box.bottom) - top, 0)};
}

bool isFlat(const CALayer& layer) {
  CGAffineTransform t = layer.affineTransform();
  return t.a * t.d - t.b * t.c == 0;
}

bool fills(const CALayer& shown) { return shown.backgroundColor() && shown.backgroundColor()->alpha() > 0; }

}  // namespace

cairo_matrix_t CALayerOcclusion::placement(const CALayer& shown) {
  CGAffineTransform t = shown.affineTransform();
  cairo_matrix_t matrix{t.a, t.b, t.c, t.d, t.tx, t.ty}, placed;
  cairo_matrix_init_translate(&placed, shown.position().x, shown.position().y);
  cairo_matrix_multiply(&placed, &matrix, &placed);
  cairo_matrix_t centre;
  cairo_matrix_init_translate(&centre, -shown.bounds().size.width / 2, -shown.bounds().size.height / 2);
  cairo_matrix_multiply(&placed, &centre, &placed);
  return placed;
}

CALayerOcclusion::CALayerOcclusion(const CALayer& root, const cairo_matrix_t& deviceMatrix) {
  visit(root, Path{deviceMatrix, false, {}, true}, false);
  // From the last drawn back: each fill against the union of the covers drawn after it.
  std::unique_ptr<cairo_region_t, decltype(&cairo_region_destroy)> covered(cairo_region_create(),
                                                                          cairo_region_destroy);
  auto cover = covers_.rbegin();
  for (auto fill = fills_.rbegin(); fill != fills_.rend(); ++fill) {
    for (; cover != covers_.rend() && cover->order > fill->order; ++cover) {
      cairo_rectangle_int_t painted = pixelRectangle(cover->pixels);
      cairo_region_union_rectangle(covered.get(), &painted);
    }
    cairo_rectangle_int_t touched = pixelRectangle(fill->pixels);
    if (cairo_region_contains_rectangle(covered.get(), &touched) == CAIRO_REGION_OVERLAP_IN)
      hidden_.insert(fill->layer);
  }
}

// In the order the layers draw: the layer's fill, then its sublayers.
void CALayerOcclusion::visit(const CALayer& model, Path path, bool placed) {
  auto presentation = model.hasAnimations() ? model.presentationLayer() : nullptr;
  const CALayer& shown = presentation ? *presentation : model;
  if (shown.isHidden() || !(shown.opacity() > 0) || (placed && isFlat(shown))) return;
  if (placed) {
    cairo_matrix_t placement = CALayerOcclusion::placement(shown);
    cairo_matrix_multiply(&path.matrix, &placement, &path.matrix);
  }
  path.opaque = path.opaque && shown.opacity() >= 1;
  if (fills(shown)) record(model, shown, path);
  Path children = childPath(shown, path);
  for (const auto& sublayer : model.sublayers()) visit(*sublayer, children, true);
}

// A fill hides the fills recorded before it, never its own.
void CALayerOcclusion::record(const CALayer& model, const CALayer& shown, const Path& path) {
  if (!isAxisAligned(path.matrix)) return;  // drawn, neither hidden nor hiding
  CGSize size = shown.bounds().size;
  std::size_t order = fills_.size();
  Box box = deviceBox<Box>(path.matrix, 0, 0, size.width, size.height);
  fills_.push_back({&model, outwards(box), order});
  if (!path.opaque || shown.backgroundColor()->alpha() < 1 || shown.cornerRadius() > 0) return;
  Box painted = inwards(path.clipped ? intersection(box, path.clip) : box);
  if (painted.right > painted.left && painted.bottom > painted.top) covers_.push_back({painted, order});
}

// What the sublayers are drawn under: the bounds' origin moved to (0, 0), and the layer's mask.
CALayerOcclusion::Path CALayerOcclusion::childPath(const CALayer& shown, Path path) {
  if (shown.masksToBounds()) {
    CGSize size = shown.bounds().size;
    if (!isAxisAligned(path.matrix)) {
      path.opaque = false;
    } else {
      // A rounded mask holds at least its box inset by the radius.
      CGFloat radius = std::clamp<CGFloat>(shown.cornerRadius(), 0, std::min(size.width, size.height) / 2);
      Box mask = deviceBox<Box>(path.matrix, radius, radius, size.width - radius, size.height - radius);
      path.clip = path.clipped ? intersection(path.clip, mask) : mask;
      path.clipped = true;
    }
  }
  cairo_matrix_t origin;
  cairo_matrix_init_translate(&origin, -shown.bounds().origin.x, -shown.bounds().origin.y);
  cairo_matrix_multiply(&path.matrix, &origin, &path.matrix);
  return path;
}
