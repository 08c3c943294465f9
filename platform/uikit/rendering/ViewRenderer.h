#pragma once

#include <cairo.h>

#include <memory>
#include <string>

#include "platform/uikit/geometry/CGGeometry.h"

class CALayer;
class UIView;

// Draws view trees with Cairo, back to front: for each view its background
// (rounded by the corner radius), its layer's contents, its own content
// (drawContentInContext), its sublayers, its subviews, then its border on top,
// all inside a group at its alpha, clipped to its rounded bounds when it masks
// to them. Hidden views and views with alpha 0 draw nothing. Values are the
// ones shown at the clock's time: a running animation draws its presentation
// values. Scales of 0 mean the screen's scale.
class ViewRenderer {
 public:
  // The view's bounds rectangle at the context's origin, in the context's
  // current units; the view's own position and transform are left out.
  static void drawView(UIView& view, cairo_t* context);
  // The view owning `layer` as drawView draws it, when it is in a window;
  // any other layer with its sublayers only.
  static void drawLayer(const CALayer& layer, cairo_t* context);

  // A transparent ARGB surface of the view's bounds size times `scale`
  // holding drawView's picture; nullptr when it would have no pixels. Like
  // the screen, it lays the tree out first.
  static std::shared_ptr<cairo_surface_t> renderToSurface(const std::shared_ptr<UIView>& view, CGFloat scale = 0);
  // The windows that are not hidden, by level, each laid out and drawn at its
  // frame on the screen's bounds.
  static std::shared_ptr<cairo_surface_t> renderScreen(CGFloat scale = 0);
  // renderToSurface as a PNG file; false when nothing could be written.
  static bool renderPNG(const std::shared_ptr<UIView>& view, const std::string& path, CGFloat scale = 0);
  static bool writePNG(cairo_surface_t* surface, const std::string& path);
};
