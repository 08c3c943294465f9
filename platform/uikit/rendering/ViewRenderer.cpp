/*
 * Turns view trees and the screen into Cairo image surfaces. Each entry point resolves the scale,
 * sizes an ARGB32 surface in whole pixels, scales the context from points to pixels, and draws
 * each layer tree through drawLayerTree. drawLayerTree first works out the hidden fills from the
 * context's current matrix, then has the layer render itself without them. renderScreen makes a
 * surface of the screen's size and hands it to renderScreenInto. That function checks the surface,
 * clears it unless some window covers the screen, and draws the windows in the order the
 * application lists them.
 */
#include "platform/uikit/rendering/ViewRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/uikit/drawing/CairoContext.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/layers/CALayer.h"
#include "platform/uikit/layers/CALayerOcclusion.h"
#include "platform/uikit/views/UIApplication.h"
#include "platform/uikit/views/UIView.h"
#include "platform/uikit/views/UIWindow.h"

namespace {

CGFloat effectiveScale(CGFloat scale) { return scale > 0 ? scale : UIScreen::mainScreen().scale(); }

// Rounds up, so a partial pixel still gets one. For example, 100.5 points at scale 2 gives 201,
// and 0.3 points at scale 1 gives 1. Zero, negative or NaN lengths give 0.
int pixels(CGFloat points, CGFloat scale) {
  CGFloat length = std::ceil(points * scale);
  return length > 0 ? static_cast<int>(length) : 0;
}

// A transparent surface of `size` points drawn `scale` pixels per point, or nullptr without pixels.
CairoSurfacePtr makeSurface(CGSize size, CGFloat scale) {
  int width = pixels(size.width, scale), height = pixels(size.height, scale);
  if (width == 0 || height == 0) return nullptr;
  return adoptCairo(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
}

// Shared edges count as inside, so a window whose frame equals the screen's bounds contains it.
bool contains(const CGRect& outer, const CGRect& inner) {
  return outer.origin.x <= inner.origin.x && outer.origin.y <= inner.origin.y &&
         outer.origin.x + outer.size.width >= inner.origin.x + inner.size.width &&
         outer.origin.y + outer.size.height >= inner.origin.y + inner.size.height;
}

// A shown window whose own opaque background covers the screen paints every
// pixel of it, so nothing needs clearing before the windows are drawn.
bool coversTheScreen(const UIWindow& window, const CGRect& screen) {
  // Only the window layer's own fill is judged. A translucent colour, rounded corners, a
  // non-identity transform or content that changes with the clock could leave pixels unpainted, so
  // any of these means the surface is cleared.
  const CALayer& layer = *window.layer();
  const auto& colour = layer.backgroundColor();
  return !layer.isHidden() && layer.opacity() >= 1 && colour && colour->alpha() >= 1 && layer.cornerRadius() == 0 &&
         layer.transform() == CATransform3DIdentity && !layer.changesWithTheClock() &&
         contains(window.frame(), screen);
}

// Draws the layer's tree without the background fills nothing can show.
void drawLayerTree(cairo_t* context, const CALayer& layer) {
  cairo_matrix_t m;
  cairo_get_matrix(context, &m);
  // Cairo's xx, yx, xy, yy, x0, y0 map to a, b, c, d, tx, ty. The matrix is read after all scaling
  // and translation, so the occlusion uses the same device pixels the drawing will.
  CALayerOcclusion occlusion(layer, CGAffineTransform{m.xx, m.yx, m.xy, m.yy, m.x0, m.y0});
  layer.renderInContext(CGContextFromCairo(context), occlusion.hiddenFills());
}

}  // namespace

CairoSurfacePtr ViewRenderer::renderToSurface(const std::shared_ptr<UIView>& view, CGFloat scale) {
  if (!view) return nullptr;
  // Layout runs before the surface is sized and drawn, so the picture shows the laid-out tree.
  view->layoutIfNeeded();
  scale = effectiveScale(scale);
  CairoSurfacePtr surface = makeSurface(view->bounds().size, scale);
  if (!surface) return nullptr;
  cairo_t* context = cairo_create(surface.get());
  cairo_scale(context, scale, scale);
  drawLayerTree(context, *view->layer());
  cairo_destroy(context);
  cairo_surface_flush(surface.get());
  return surface;
}

CairoSurfacePtr ViewRenderer::renderScreen(CGFloat scale) {
  scale = effectiveScale(scale);
  CairoSurfacePtr surface = makeSurface(UIScreen::mainScreen().bounds().size, scale);
  if (!surface || !renderScreenInto(surface.get(), scale)) return nullptr;
  return surface;
}

bool ViewRenderer::renderScreenInto(cairo_surface_t* surface, CGFloat scale) {
  scale = effectiveScale(scale);
  CGRect screen = UIScreen::mainScreen().bounds();
  // The width and height must match makeSurface's rounding. For example, a 320×568 point screen at
  // scale 2 needs a 640×1136 surface.
  if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32 ||
      cairo_image_surface_get_width(surface) != pixels(screen.size.width, scale) ||
      cairo_image_surface_get_height(surface) != pixels(screen.size.height, scale)) {
    return false;
  }
  cairo_t* context = cairo_create(surface);
  auto windows = UIApplication::sharedApplication()->windows();
  if (std::none_of(windows.begin(), windows.end(), [&](const auto& window) { return coversTheScreen(*window, screen); })) {
    // CLEAR wipes the previous frame. OVER is restored afterwards so the layers blend as usual.
    cairo_set_operator(context, CAIRO_OPERATOR_CLEAR);
    cairo_paint(context);
    cairo_set_operator(context, CAIRO_OPERATOR_OVER);
  }
  // Scale comes before the translation, so the screen's origin is moved in points.
  cairo_scale(context, scale, scale);
  cairo_translate(context, -screen.origin.x, -screen.origin.y);
  for (const auto& window : windows) {
    window->layoutIfNeeded();
    CGPoint origin = window->frame().origin;
    cairo_save(context);
    // The window's layer is drawn with its origin at the window frame's origin. The save and
    // restore keep this translation from reaching the next window.
    cairo_translate(context, origin.x, origin.y);
    drawLayerTree(context, *window->layer());
    cairo_restore(context);
  }
  cairo_destroy(context);
  cairo_surface_flush(surface);
  return true;
}

bool ViewRenderer::renderPNG(const std::shared_ptr<UIView>& view, const std::string& path, CGFloat scale) {
  CairoSurfacePtr surface = renderToSurface(view, scale);
  return surface && writePNG(surface.get(), path);
}

bool ViewRenderer::writePNG(cairo_surface_t* surface, const std::string& path) {
  // Returns false for a null surface or for any Cairo status other than success.
  return surface && cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}
