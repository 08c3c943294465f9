/*
 * Keeps bitmap contexts on a stack of their own beside the current-context stack. Beginning pushes
 * onto both, taking an image copies the innermost entry's pixels, and ending pops both, but only
 * while that bitmap context is still current. Drawing code must therefore pop any context it
 * pushed before the image is taken or the context ended. A bounded list of text draws is kept
 * alongside and emptied by the shared reset hook.
 */
#include "platform/uikit/drawing/UIGraphics.h"

#include <cmath>

#include "platform/foundation/ProcessState.h"
#include "platform/uikit/drawing/CairoContext.h"
#include "platform/uikit/drawing/CairoHandle.h"
#include "platform/uikit/drawing/UIColor.h"
#include "platform/uikit/drawing/UIImage.h"
#include "platform/uikit/geometry/UIScreen.h"

namespace {

// The pixels and context of one bitmap context.
struct ImageContext {
  CairoSurfacePtr surface;
  CairoContextPtr context;
  CGFloat scale = 1;
};

// The bitmap contexts begun and not yet ended, each with the context it made
// current; the image is null for one without pixels.
struct ImageContextEntry {
  CGContextRef context = nullptr;
  std::shared_ptr<ImageContext> image;
};

std::vector<ImageContextEntry>& imageContexts() {
  static std::vector<ImageContextEntry> stack;
  return stack;
}

// The innermost bitmap context, when it is the current context.
ImageContextEntry* currentImageContext() {
  // A context pushed on top hides the bitmap context, so get and end do nothing until it is
  // popped; a pixelless entry records null, which matches a null current context.
  if (imageContexts().empty() || imageContexts().back().context != UIGraphicsGetCurrentContext()) return nullptr;
  return &imageContexts().back();
}

std::vector<UIGraphicsTextDrawRecord>& textDrawRecords() {
  static std::vector<UIGraphicsTextDrawRecord> records;
  // The static initialiser registers the reset hook once, on the first call.
  [[maybe_unused]] static const bool kResets = ProcessState::addResetHook(ResetStage::Shared, [] { records.clear(); });
  return records;
}

int pixels(CGFloat points, CGFloat scale) {
  // Rounds up so no partial pixel is lost: 10.2 points at scale 2 gives ceil(20.4) = 21.
  CGFloat length = std::ceil(points * scale);
  return length > 0 ? static_cast<int>(length) : 0;  // NaN and negatives too
}

std::shared_ptr<ImageContext> makeImageContext(CGSize size, bool opaque, CGFloat scale) {
  int width = pixels(size.width, scale), height = pixels(size.height, scale);
  // No surface for an empty size; the caller then records a null context.
  if (width == 0 || height == 0) return nullptr;
  auto image = std::make_shared<ImageContext>();
  image->surface = adoptCairo(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  image->context = adoptCairo(cairo_create(image->surface.get()));
  image->scale = scale;
  if (opaque) {
    cairo_set_source_rgb(image->context.get(), 0, 0, 0);
    cairo_paint(image->context.get());
  }
  // From here on drawing is in points, and one unit covers `scale` pixels.
  cairo_scale(image->context.get(), scale, scale);
  cairo_set_source_rgb(image->context.get(), 0, 0, 0);
  return image;
}

// Later drawing into the context must not change an image already taken.
CairoSurfacePtr copyOf(cairo_surface_t* surface) {
  // Pending drawing is written to the pixels before they are read.
  cairo_surface_flush(surface);
  CairoSurfacePtr copy = adoptCairo(cairo_image_surface_create(
      CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface)));
  cairo_t* context = cairo_create(copy.get());
  // SOURCE copies each pixel, alpha included, instead of blending it over the new transparent
  // surface.
  cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(context, surface, 0, 0);
  cairo_paint(context);
  cairo_destroy(context);
  return copy;
}

std::shared_ptr<UIColor> solidSource(cairo_t* context) {
  double red, green, blue, alpha;
  // Gradients and surface patterns make this call fail, so only a plain-colour source gives a
  // colour.
  if (cairo_pattern_get_rgba(cairo_get_source(context), &red, &green, &blue, &alpha) != CAIRO_STATUS_SUCCESS) {
    return nullptr;
  }
  return UIColor::colorWithRed(red, green, blue, alpha);
}

}  // namespace

void UIGraphicsBeginImageContext(CGSize size) { UIGraphicsBeginImageContextWithOptions(size, false, 1); }

void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, CGFloat scale) {
  // The negated test catches zero, negative values and NaN alike.
  if (!(scale > 0)) scale = UIScreen::mainScreen().scale();
  auto image = makeImageContext(size, opaque, scale);
  CGContextRef context = image ? CGContextFromCairo(image->context.get()) : nullptr;
  // Pushed even when null, so the end that follows still finds a matching entry to pop.
  imageContexts().push_back({context, std::move(image)});
  UIGraphicsPushContext(context);
}

std::shared_ptr<UIImage> UIGraphicsGetImageFromCurrentImageContext() {
  ImageContextEntry* entry = currentImageContext();
  if (!entry || !entry->image) return nullptr;
  const ImageContext& image = *entry->image;
  return UIImage::imageWithSurface(copyOf(image.surface.get()).get(), image.scale);
}

void UIGraphicsEndImageContext() {
  if (!currentImageContext()) return;
  imageContexts().pop_back();
  UIGraphicsPopContext();
}

const std::vector<UIGraphicsTextDrawRecord>& UIGraphicsTextDrawRecords() { return textDrawRecords(); }

void UIGraphicsClearTextDrawRecords() { textDrawRecords().clear(); }

void UIGraphicsRecordTextDraw(CGContextRef context, std::string text, CGRect rect, std::shared_ptr<UIFont> font) {
  auto& records = textDrawRecords();
  // At the limit of 1000, the 500 oldest go, and 501 remain once this one is added.
  if (records.size() >= kUIGraphicsTextDrawRecordLimit) {
    records.erase(records.begin(), records.begin() + kUIGraphicsTextDrawRecordLimit / 2);
  }
  records.push_back({std::move(text), rect, std::move(font), context ? solidSource(CGContextCairo(context)) : nullptr});
}
