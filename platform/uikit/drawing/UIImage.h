#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/NSObject.h"
#include "platform/uikit/drawing/CGContext.h"
#include "platform/uikit/drawing/CairoHandle.h"
#include "platform/uikit/geometry/CGGeometry.h"

// A decoded picture: premultiplied ARGB pixels, a scale (pixels per point) and,
// once made resizable, the cap insets that keep the corners from stretching.
// Images never change; a resizable copy shares the pixels of its original.
class UIImage : public NSObject {
 public:
  // The bundle image of that name: ".png" is added to a name without an
  // extension, the "@2x" file is preferred on a scale-2 screen, and the same name
  // answers the same object. Absent, empty, missing or undecodable gives nullptr.
  static std::shared_ptr<UIImage> imageNamed(const std::optional<std::string>& name);
  // Scale 2 when the file name ends in "@2x" before its extension, else 1.
  static std::shared_ptr<UIImage> imageWithContentsOfFile(const std::optional<std::string>& path);
  // A picture from data may have this many pixels, and sides of at most
  // Cairo's 32767; its PNG header is read first and a larger one refused
  // before anything is decoded.
  static constexpr std::uint64_t kMaximumDataPixels = std::uint64_t{4096} * 4096;
  // PNG bytes; nullptr for anything Cairo cannot decode or past the bounds above.
  static std::shared_ptr<UIImage> imageWithData(std::string_view bytes, CGFloat scale = 1);
  // The same, kept no larger than it takes to cover `shownPixels` (where it is
  // shown, times the screen's scale): a larger picture is scaled down as it is
  // decoded, by one factor for both sides, and its scale grows by that factor,
  // so its size in points is the same. An empty `shownPixels` keeps every pixel.
  static std::shared_ptr<UIImage> imageWithData(std::string_view bytes, CGFloat scale, CGSize shownPixels);
  // Wraps pixels drawn elsewhere (screenshots); the image takes its own reference.
  static std::shared_ptr<UIImage> imageWithSurface(cairo_surface_t* surface, CGFloat scale = 1);

  static void clearCacheForTesting();

  NS_DECLARE_CLASS(UIImage)

  const std::optional<std::string>& name() const { return name_; }
  CGSize size() const;
  CGFloat scale() const { return scale_; }
  UIEdgeInsets capInsets() const { return capInsets_; }
  bool isResizable() const { return resizable_; }

  std::shared_ptr<UIImage> resizableImageWithCapInsets(const UIEdgeInsets& insets) const;

  // A plain image fills the rectangle; a resizable one is drawn in nine slices:
  // corners at their own size, edges stretched along their length, the middle
  // tiled (stretched when it is one pixel or less across).
  void drawInRect(CGContextRef context, const CGRect& rect, CGFloat alpha = 1) const;

  cairo_surface_t* cairoSurface() const { return surface_.get(); }

 private:
  static std::shared_ptr<UIImage> make(CairoSurfacePtr surface, CGFloat scale,
                                       std::optional<std::string> name);
  static void clipTo(cairo_t* context, const CGRect& area);
  void drawTranslucent(cairo_t* context, const CGRect& area, CGFloat alpha) const;
  void drawPixels(cairo_t* context, const CGRect& area) const;
  void drawStretched(cairo_t* context, const CGRect& rect) const;
  void drawSlices(cairo_t* context, const CGRect& rect) const;

  CairoSurfacePtr surface_;
  CGFloat scale_ = 1;
  std::optional<std::string> name_;
  UIEdgeInsets capInsets_;
  bool resizable_ = false;
};

// The image's pixels as PNG bytes; empty for no image.
std::string UIImagePNGRepresentation(const std::shared_ptr<UIImage>& image);
