#pragma once

#include <cairo.h>

#include <memory>
#include <string>

#include "platform/uikit/drawing/CairoHandle.h"
#include "platform/uikit/geometry/CGGeometry.h"

class UIView;

// Pictures of view trees and of the screen: lays the trees out, then draws
// their layers (CALayer::renderInContext) onto new surfaces, leaving out the
// background fills that nothing can show (CALayerOcclusion). Scales of 0 mean
// the screen's scale.
class ViewRenderer {
 public:
  // A transparent ARGB surface of the view's bounds size times `scale`
  // holding the view's picture; nullptr when it would have no pixels. Like
  // the screen, it lays the tree out first.
  static CairoSurfacePtr renderToSurface(const std::shared_ptr<UIView>& view, CGFloat scale = 0);
  // The windows that are not hidden, by level, each laid out and drawn at its
  // frame on the screen's bounds.
  static CairoSurfacePtr renderScreen(CGFloat scale = 0);
  // The same onto `surface`, cleared first, so that a host drawing frame
  // after frame keeps one surface; false unless it is an ARGB image surface
  // of the screen's pixel size.
  static bool renderScreenInto(cairo_surface_t* surface, CGFloat scale = 0);
  // renderToSurface as a PNG file; false when nothing could be written.
  static bool renderPNG(const std::shared_ptr<UIView>& view, const std::string& path, CGFloat scale = 0);
  static bool writePNG(cairo_surface_t* surface, const std::string& path);
};
