#include "platform/uikit/layers/CALayerRenderer.h"

#include <algorithm>
#include <numbers>

#include "platform/uikit/drawing/CairoContext.h"
#include "platform/uikit/drawing/UIColor.h"
#include "platform/uikit/drawing/UIImage.h"
#include "platform/uikit/layers/CALayer.h"

namespace {

void setColor(cairo_t* context, const UIColor& color) {
  cairo_set_source_rgba(context, color.red(), color.green(), color.blue(), color.alpha());
}

void roundedRect(cairo_t* context, const CGRect& rect, CGFloat radius) {
  radius = std::clamp<CGFloat>(radius, 0, std::min(rect.size.width, rect.size.height) / 2);
  if (radius == 0) {
    cairo_rectangle(context, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    return;
  }
  CGFloat left = rect.origin.x, top = rect.origin.y;
  CGFloat right = left + rect.size.width, bottom = top + rect.size.height;
  cairo_new_sub_path(context);
  cairo_arc(context, right - radius, top + radius, radius, -std::numbers::pi / 2, 0);
  cairo_arc(context, right - radius, bottom - radius, radius, 0, std::numbers::pi / 2);
  cairo_arc(context, left + radius, bottom - radius, radius, std::numbers::pi / 2, std::numbers::pi);
  cairo_arc(context, left + radius, top + radius, radius, std::numbers::pi, 3 * std::numbers::pi / 2);
  cairo_close_path(context);
}

// From the superlayer's bounds coordinates to this layer's: the transform turns about the centre, which sits at
// the position; the bounds' top-left corner becomes (0, 0).
// A transform that flattens the layer shows nothing (and would put Cairo in an error state for good).
bool isFlat(const CALayer& layer) {
  CGAffineTransform t = layer.affineTransform();
  return t.a * t.d - t.b * t.c == 0;
}

void placeLayer(cairo_t* context, const CALayer& layer) {
  CGAffineTransform t = layer.affineTransform();
  cairo_matrix_t matrix{t.a, t.b, t.c, t.d, t.tx, t.ty};
  cairo_translate(context, layer.position().x, layer.position().y);
  cairo_transform(context, &matrix);
  cairo_translate(context, -layer.bounds().size.width / 2, -layer.bounds().size.height / 2);
}

void fillBackground(cairo_t* context, const CALayer& layer, const CGRect& box) {
  if (!layer.backgroundColor() || layer.backgroundColor()->alpha() <= 0) return;
  roundedRect(context, box, layer.cornerRadius());
  setColor(context, *layer.backgroundColor());
  cairo_fill(context);
}

// Drawn inside the bounds, as the platform draws a layer's border.
void strokeBorder(cairo_t* context, const CALayer& layer, const CGRect& box) {
  CGFloat width = std::min({layer.borderWidth(), box.size.width / 2, box.size.height / 2});
  if (!(width > 0) || !layer.borderColor()) return;
  CGRect inner = CGRectInset(box, width / 2, width / 2);
  roundedRect(context, inner, std::max<CGFloat>(layer.cornerRadius() - width / 2, 0));
  setColor(context, *layer.borderColor());
  cairo_set_line_width(context, width);
  cairo_stroke(context);
}

// Where a gravity that keeps the natural size puts the contents: 0 is the start of an axis, 1 its end.
struct Anchor {
  const char* gravity;
  CGFloat x, y;
};
constexpr Anchor kAnchors[] = {
    {kCAGravityCenter, 0.5, 0.5}, {kCAGravityTop, 0.5, 0},      {kCAGravityBottom, 0.5, 1},
    {kCAGravityLeft, 0, 0.5},     {kCAGravityRight, 1, 0.5},    {kCAGravityTopLeft, 0, 0},
    {kCAGravityTopRight, 1, 0},   {kCAGravityBottomLeft, 0, 1}, {kCAGravityBottomRight, 1, 1},
};

CGRect anchoredRect(const CGRect& box, CGSize size, CGFloat x, CGFloat y) {
  return {{box.origin.x + (box.size.width - size.width) * x, box.origin.y + (box.size.height - size.height) * y}, size};
}

// Where the contents go in `box`, by gravity (anything unknown fills it). Their natural size is their pixels over
// the layer's contentsScale.
CGRect contentsRect(const CALayer& layer, const CGRect& box, CGSize pixelSize) {
  const std::string& gravity = layer.contentsGravity();
  CGFloat scale = layer.contentsScale() > 0 ? layer.contentsScale() : 1;
  CGSize natural{pixelSize.width / scale, pixelSize.height / scale};
  if (gravity == kCAGravityResizeAspect || gravity == kCAGravityResizeAspectFill) {
    CGFloat wide = box.size.width / natural.width, tall = box.size.height / natural.height;
    CGFloat factor = gravity == kCAGravityResizeAspect ? std::min(wide, tall) : std::max(wide, tall);
    return anchoredRect(box, {natural.width * factor, natural.height * factor}, 0.5, 0.5);
  }
  for (const Anchor& anchor : kAnchors) {
    if (gravity == anchor.gravity) return anchoredRect(box, natural, anchor.x, anchor.y);
  }
  return box;
}

void drawContents(cairo_t* context, const CALayer& layer, const CGRect& box) {
  if (!layer.contents()) return;
  cairo_surface_t* surface = layer.contents()->cairoSurface();
  CGSize pixelSize{static_cast<CGFloat>(cairo_image_surface_get_width(surface)),
                   static_cast<CGFloat>(cairo_image_surface_get_height(surface))};
  if (pixelSize.width == 0 || pixelSize.height == 0 || box.size.width <= 0 || box.size.height <= 0) return;
  CGRect rect = contentsRect(layer, box, pixelSize);
  if (!(rect.size.width > 0 && rect.size.height > 0)) return;
  cairo_save(context);
  cairo_rectangle(context, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
  cairo_clip(context);
  cairo_translate(context, rect.origin.x, rect.origin.y);
  cairo_scale(context, rect.size.width / pixelSize.width, rect.size.height / pixelSize.height);
  cairo_set_source_surface(context, surface, 0, 0);
  cairo_pattern_set_extend(cairo_get_source(context), CAIRO_EXTEND_PAD);
  cairo_paint(context);
  cairo_restore(context);
}

// The delegate's drawing, its source black as on the platform.
void drawOwnContent(cairo_t* context, const CALayer& model) {
  cairo_save(context);
  cairo_set_source_rgb(context, 0, 0, 0);
  model.drawInContext(CGContextFromCairo(context));
  cairo_restore(context);
}

// One layer with its whole tree. Unplaced, its bounds sit at the context's origin.
void drawNode(cairo_t* context, const CALayer& model, bool placed) {
  auto presentation = model.animationKeys().empty() ? nullptr : model.presentationLayer();
  const CALayer& shown = presentation ? *presentation : model;
  if (shown.isHidden() || !(shown.opacity() > 0) || (placed && isFlat(shown))) return;
  cairo_save(context);
  if (placed) placeLayer(context, shown);
  bool grouped = shown.opacity() < 1;
  if (grouped) cairo_push_group(context);
  CGRect box{CGPointZero, shown.bounds().size};
  fillBackground(context, shown, box);
  cairo_save(context);
  if (shown.masksToBounds()) {
    roundedRect(context, box, shown.cornerRadius());
    cairo_clip(context);
  }
  drawContents(context, shown, box);
  cairo_translate(context, -shown.bounds().origin.x, -shown.bounds().origin.y);
  drawOwnContent(context, model);
  // Sublayers (a view's subviews among them) in the order they were added.
  for (const auto& sublayer : model.sublayers()) drawNode(context, *sublayer, true);
  cairo_restore(context);
  strokeBorder(context, shown, box);
  if (grouped) {
    cairo_pop_group_to_source(context);
    cairo_paint_with_alpha(context, shown.opacity());
  }
  cairo_restore(context);
}

}  // namespace

void CALayerRenderer::render(const CALayer& layer, CGContextRef context) {
  if (context) drawNode(CGContextCairo(context), layer, false);
}

void CALayerRenderer::renderPlaced(const CALayer& layer, CGContextRef context) {
  if (context) drawNode(CGContextCairo(context), layer, true);
}
