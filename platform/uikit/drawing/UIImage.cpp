/*
 * Loads PNG images from files, bundle names or bytes into Cairo image surfaces and draws them into
 * a rectangle, either stretched whole or as nine slices. Every constructor goes through make,
 * which turns a failed decode into nullptr and clamps the scale. Named images are cached per
 * bundle path and cleared by the shared reset hook. Drawing splits each axis into three spans,
 * combines them into nine slices and fills each one with a surface pattern whose matrix maps
 * points to source pixels. The edges of each slice are clamped, and the middle of a resizable
 * image is tiled.
 */
#include "platform/uikit/drawing/UIImage.h"

#include "platform/uikit/drawing/CairoContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/ProcessState.h"
#include "platform/uikit/drawing/CairoHandle.h"

NS_DEFINE_CLASS(UIImage, NSObject);

namespace {

// The main screen's scale. UIScreen is not in the tree yet; it answers 2 by default.
CGFloat screenScale() { return 2; }

// The surface, or nullptr when Cairo could not make it.
CairoSurfacePtr adopt(cairo_surface_t* surface) {
  // Ownership is taken before the status check, so an error surface is still destroyed when
  // nullptr is returned.
  CairoSurfacePtr owned = adoptCairo(surface);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return nullptr;
  return owned;
}

struct ByteReader {
  std::string_view bytes;
};

// Cairo asks for an exact count; if too few bytes are left that is a read error, so the decoder
// never reads past the data.
cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
  auto* reader = static_cast<ByteReader*>(closure);
  if (reader->bytes.size() < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, reader->bytes.data(), length);
  reader->bytes.remove_prefix(length);
  return CAIRO_STATUS_SUCCESS;
}

constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};
// Cairo's image surfaces are at most this many pixels along a side.
constexpr std::uint32_t kMaximumSide = 32767;

std::uint32_t bigEndian32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The signature, then the IHDR chunk first with a width and height within the bounds.
bool isPNGWithinBounds(std::string_view bytes) {
  // 33 bytes cover the 8-byte signature, the first chunk's length and type, IHDR's 13 data bytes
  // and its CRC; width and height are big-endian at offsets 16 and 20.
  if (bytes.size() < 33 || bytes.substr(0, 8) != kPngSignature || bytes.substr(12, 4) != "IHDR") return false;
  std::uint64_t width = bigEndian32(bytes, 16);
  std::uint64_t height = bigEndian32(bytes, 20);
  // The 64-bit product cannot overflow within these side limits.
  return width > 0 && height > 0 && width <= kMaximumSide && height <= kMaximumSide &&
         width * height <= UIImage::kMaximumDataPixels;
}

CairoSurfacePtr decodePNG(std::string_view bytes) {
  // The dimensions are checked from the header before Cairo allocates anything for the picture.
  if (!isPNGWithinBounds(bytes)) return nullptr;
  ByteReader reader{bytes};
  return adopt(cairo_image_surface_create_from_png_stream(readBytes, &reader));
}

// The factor (at most 1) that keeps both sides at least as long as they are shown.
double coveringFactor(int width, int height, CGSize shownPixels) {
  if (shownPixels.width <= 0 || shownPixels.height <= 0) return 1;
  // The larger ratio wins so that neither side drops below what is shown: 1000x500 shown at
  // 250x200 gives max(0.25, 0.4) = 0.4.
  return std::min(1.0, std::max(shownPixels.width / width, shownPixels.height / height));
}

CairoSurfacePtr scaledDown(const CairoSurfacePtr& surface, double factor) {
  int width = cairo_image_surface_get_width(surface.get());
  int height = cairo_image_surface_get_height(surface.get());
  // Rounded up and at least one pixel: at 0.4, 1000x500 becomes 400x200.
  int scaledWidth = std::max(1, static_cast<int>(std::ceil(width * factor)));
  int scaledHeight = std::max(1, static_cast<int>(std::ceil(height * factor)));
  auto scaled = adopt(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, scaledWidth, scaledHeight));
  if (!scaled) return nullptr;
  cairo_t* context = cairo_create(scaled.get());
  // Scales by the rounded sizes, not by the factor, so the source exactly spans the new surface.
  cairo_scale(context, static_cast<double>(scaledWidth) / width, static_cast<double>(scaledHeight) / height);
  cairo_set_source_surface(context, surface.get(), 0, 0);
  // GOOD averages every source pixel when shrinking, so no detail aliases.
  cairo_pattern_set_filter(cairo_get_source(context), CAIRO_FILTER_GOOD);
  // PAD repeats the edge pixels past the border, so filtered edges do not fade into transparency.
  cairo_pattern_set_extend(cairo_get_source(context), CAIRO_EXTEND_PAD);
  cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
  cairo_paint(context);
  cairo_destroy(context);
  // Flushed so the drawn pixels are in memory before the surface is read.
  cairo_surface_flush(scaled.get());
  return scaled;
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// 2 for "name@2x.png", 3 for "name@3x.png", else 1.
CGFloat scaleOfFileName(const std::string& path) {
  std::string stem = std::filesystem::path(path).stem().string();
  if (stem.ends_with("@2x")) return 2;
  if (stem.ends_with("@3x")) return 3;
  return 1;
}

// The file a name stands for: ".png" is added when it has no extension, so
// "icon" and "icon.png" are one image.
std::string fileOfName(const std::string& name) {
  return std::filesystem::path(name).has_extension() ? name : name + ".png";
}

// The files that may hold a named image, best first for this screen.
std::vector<std::string> candidateFiles(const std::string& file) {
  // A name that already carries @2x or @3x is looked up only as given.
  if (scaleOfFileName(file) != 1) return {file};
  std::size_t dot = file.rfind('.');
  std::string highResolution = file.substr(0, dot) + "@2x" + file.substr(dot);
  if (screenScale() >= 2) return {highResolution, file};
  return {file, highResolution};
}

// Named images, dropped when the bundle moves (tests point it elsewhere).
struct NamedImages {
  std::string bundlePath;
  std::unordered_map<std::string, std::shared_ptr<UIImage>> images;
};

NamedImages& namedImages() {
  static NamedImages cache;
  // Registered once, on the first call, through the static initialiser.
  [[maybe_unused]] static const bool kResets =
      ProcessState::addResetHook(ResetStage::Shared, [] { UIImage::clearCacheForTesting(); });
  return cache;
}

// One axis of a nine-slice drawing: source spans in pixels, destination spans in points.
struct AxisSlices {
  int sourceStart[3];
  int sourceLength[3];
  double destStart[3];
  double destLength[3];
  // Whether the middle span is tiled rather than stretched.
  bool tileMiddle;
};

// Caps that would leave no middle give up pixels so that one pixel is left to stretch.
std::pair<int, int> capPixels(int pixels, CGFloat capA, CGFloat capB, CGFloat scale) {
  int a = static_cast<int>(std::lround(std::max<CGFloat>(capA, 0) * scale));
  int b = static_cast<int>(std::lround(std::max<CGFloat>(capB, 0) * scale));
  // Example: 10 pixels with caps of 3 and 4 points at scale 2 give 6 and 8 pixels; the 9 spare
  // pixels split as 6*9/14 = 3 and 9-3 = 6, leaving one middle pixel.
  if (pixels > 0 && a + b >= pixels) {
    int room = pixels - 1;
    int total = a + b;
    a = total > 0 ? a * room / total : 0;
    b = room - a;
  }
  return {a, b};
}

AxisSlices sliceAxis(int pixels, CGFloat capA, CGFloat capB, CGFloat scale, CGFloat origin, CGFloat length) {
  auto [a, b] = capPixels(pixels, capA, capB, scale);
  AxisSlices axis{};
  axis.sourceStart[0] = 0;
  axis.sourceLength[0] = a;
  axis.sourceStart[1] = a;
  // The source spans run cap, middle, cap and together cover every pixel of the axis.
  axis.sourceLength[1] = pixels - a - b;
  axis.sourceStart[2] = pixels - b;
  axis.sourceLength[2] = b;
  // Caps keep their size in points unless the rectangle is too small for both.
  double destA = a / scale, destB = b / scale;
  // Example: caps of 6 and 2 pixels at scale 2 are 3 and 1 points; in a 2-point length both shrink
  // by 0.5 to 1.5 and 0.5, leaving no middle.
  if (destA + destB > length) {
    double shrink = length / (destA + destB);
    destA *= shrink;
    destB *= shrink;
  }
  axis.destStart[0] = origin;
  axis.destLength[0] = destA;
  axis.destStart[1] = origin + destA;
  axis.destLength[1] = length - destA - destB;
  axis.destStart[2] = origin + length - destB;
  axis.destLength[2] = destB;
  // A one-pixel middle is stretched, since tiling a single pixel gives the same colour.
  axis.tileMiddle = axis.sourceLength[1] > 1;
  return axis;
}

// Pattern units per point along one axis of one slice; a tiled middle keeps the image's own scale.
double patternScale(const AxisSlices& axis, int index, bool middleSlice, CGFloat imageScale) {
  // A tiled middle maps points to pixels at the image's scale, so each tile keeps its natural
  // size; other slices squeeze the source span into the destination span.
  if (middleSlice && axis.tileMiddle) return imageScale;
  return axis.destLength[index] > 0 ? axis.sourceLength[index] / axis.destLength[index] : 1;
}

struct Slice {
  int x, y, width, height;                     // source, pixels
  double destX, destY, destWidth, destHeight;  // destination, points
  double scaleX, scaleY;                       // pattern units per point
  cairo_extend_t extend;
};

Slice sliceAt(const AxisSlices& across, const AxisSlices& down, int column, int row, CGFloat imageScale) {
  bool middle = column == 1 && row == 1;
  // Only the centre slice repeats; edges and corners clamp to their own edge pixels.
  return {across.sourceStart[column],
          down.sourceStart[row],
          across.sourceLength[column],
          down.sourceLength[row],
          across.destStart[column],
          down.destStart[row],
          across.destLength[column],
          down.destLength[row],
          patternScale(across, column, middle, imageScale),
          patternScale(down, row, middle, imageScale),
          middle ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD};
}

void fillSlice(cairo_t* context, cairo_surface_t* surface, const Slice& slice) {
  // Empty source or destination spans, such as a zero cap or a middle shrunk to nothing, draw
  // nothing.
  if (slice.width <= 0 || slice.height <= 0 || slice.destWidth <= 0 || slice.destHeight <= 0) return;
  // The sub-surface puts pattern coordinates at the slice's own origin.
  cairo_surface_t* part = cairo_surface_create_for_rectangle(surface, slice.x, slice.y, slice.width, slice.height);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(part);
  cairo_matrix_t matrix;
  cairo_matrix_init_scale(&matrix, slice.scaleX, slice.scaleY);
  // The translation applies before the scale, so (destX, destY) maps to the slice's first pixel
  // and each point after it covers scaleX by scaleY pixels.
  cairo_matrix_translate(&matrix, -slice.destX, -slice.destY);
  cairo_pattern_set_matrix(pattern, &matrix);
  cairo_pattern_set_extend(pattern, slice.extend);
  cairo_set_source(context, pattern);
  cairo_rectangle(context, slice.destX, slice.destY, slice.destWidth, slice.destHeight);
  cairo_fill(context);
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(part);
}

}  // namespace

std::shared_ptr<UIImage> UIImage::make(CairoSurfacePtr surface, CGFloat scale,
                                       std::optional<std::string> name) {
  if (!surface) return nullptr;
  auto image = ::make<UIImage>(&UIImage::init);
  image->surface_ = std::move(surface);
  // Zero, negative and NaN scales become 1.
  image->scale_ = scale > 0 ? scale : 1;
  image->name_ = std::move(name);
  return image;
}

std::shared_ptr<UIImage> UIImage::imageNamed(const std::optional<std::string>& name) {
  if (!name || name->empty()) return nullptr;
  NamedImages& cache = namedImages();
  const std::string& bundlePath = NSBundle::mainBundle().resourcePath();
  // A different bundle path empties the cache before the lookup.
  if (cache.bundlePath != bundlePath) {
    cache.images.clear();
    cache.bundlePath = bundlePath;
  }
  const std::string key = fileOfName(*name);
  if (auto found = cache.images.find(key); found != cache.images.end()) return found->second;
  // The first existing file is decoded; a file that fails to decode ends the search with nullptr,
  // and nothing is cached.
  for (const std::string& file : candidateFiles(key)) {
    std::string path = NSString::stringByAppendingPathComponent(bundlePath, file);
    std::error_code error;
    // The error_code form reports failures instead of throwing, and any error counts as the file
    // being absent.
    if (!std::filesystem::is_regular_file(path, error)) continue;
    auto image = imageWithContentsOfFile(path);
    if (!image) return nullptr;
    // The cache is keyed by file, while name_ keeps the name as it was asked for.
    image->name_ = name;
    cache.images[key] = image;
    return image;
  }
  return nullptr;
}

std::shared_ptr<UIImage> UIImage::imageWithContentsOfFile(const std::optional<std::string>& path) {
  if (!path || path->empty()) return nullptr;
  // The scale comes from the file name; a missing or undecodable file gives an error surface,
  // which adopt turns into nullptr.
  return make(adopt(cairo_image_surface_create_from_png(path->c_str())), scaleOfFileName(*path), std::nullopt);
}

std::shared_ptr<UIImage> UIImage::imageWithData(std::string_view bytes, CGFloat scale) {
  return make(decodePNG(bytes), scale, std::nullopt);
}

std::shared_ptr<UIImage> UIImage::imageWithData(std::string_view bytes, CGFloat scale, CGSize shownPixels) {
  auto surface = decodePNG(bytes);
  if (!surface) return nullptr;
  int width = cairo_image_surface_get_width(surface.get());
  double factor = coveringFactor(width, cairo_image_surface_get_height(surface.get()), shownPixels);
  // A picture no larger than it is shown is kept as decoded.
  if (factor >= 1) return make(std::move(surface), scale, std::nullopt);
  auto scaled = scaledDown(surface, factor);
  if (!scaled) return nullptr;
  // The scale that keeps the size in points the full picture had.
  CGFloat pointWidth = width / (scale > 0 ? scale : 1);
  // Example: a width of 1000 pixels at scale 2 is 500 points; scaled to 400 pixels, the kept scale
  // is 400/500 = 0.8.
  CGFloat keptScale = cairo_image_surface_get_width(scaled.get()) / pointWidth;
  return make(std::move(scaled), keptScale, std::nullopt);
}

std::shared_ptr<UIImage> UIImage::imageWithSurface(cairo_surface_t* surface, CGFloat scale) {
  if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
  // Takes its own reference, so the caller keeps its reference and must still release it; only
  // image surfaces are accepted because size and drawing read image-surface dimensions.
  return make(adopt(cairo_surface_reference(surface)), scale, std::nullopt);
}

void UIImage::clearCacheForTesting() {
  namedImages().images.clear();
  namedImages().bundlePath.clear();
}

CGSize UIImage::size() const {
  // Points are pixels divided by scale: 400x200 pixels at 0.8 is 500x250 points.
  return {cairo_image_surface_get_width(surface_.get()) / scale_,
          cairo_image_surface_get_height(surface_.get()) / scale_};
}

std::shared_ptr<UIImage> UIImage::resizableImageWithCapInsets(const UIEdgeInsets& insets) const {
  // The copy shares the surface, so no pixels are duplicated; this image stays non-resizable.
  auto image = make(surface_, scale_, name_);
  image->capInsets_ = insets;
  image->resizable_ = true;
  return image;
}

void UIImage::drawInRect(CGContextRef drawingContext, const CGRect& rect, CGFloat alpha) const {
  cairo_t* context = CGContextCairo(drawingContext);
  // Standardising turns negative widths and heights into positive ones and moves the origin to
  // match.
  CGRect area = CGRectStandardize(rect);
  if (!context || CGRectIsEmpty(area) || alpha <= 0) return;
  // The save and restore around both paths undo the clips, antialias setting and source set while
  // drawing.
  cairo_save(context);
  if (alpha < 1) {
    drawTranslucent(context, area, alpha);
  } else {
    // The anti-aliased clip smooths the outer edge; slices meet without anti-aliased seams.
    clipTo(context, area);
    cairo_set_antialias(context, CAIRO_ANTIALIAS_NONE);
    drawPixels(context, area);
  }
  cairo_restore(context);
}

// The slices in a group painted at one alpha. The slices cover the pixels whose centres lie in the rectangle,
// which an aliased clip keeps exactly, so the group is no larger than the picture.
void UIImage::drawTranslucent(cairo_t* context, const CGRect& area, CGFloat alpha) const {
  // Antialiasing is saved and switched off so the first clip is aliased and bounds the group.
  cairo_antialias_t antialias = cairo_get_antialias(context);
  cairo_set_antialias(context, CAIRO_ANTIALIAS_NONE);
  clipTo(context, area);
  cairo_push_group(context);
  drawPixels(context, area);
  cairo_pop_group_to_source(context);
  // Restored before the second clip, so the painted group gets an anti-aliased outer edge.
  cairo_set_antialias(context, antialias);
  clipTo(context, area);
  cairo_paint_with_alpha(context, alpha);
}

void UIImage::clipTo(cairo_t* context, const CGRect& area) {
  cairo_rectangle(context, area.origin.x, area.origin.y, area.size.width, area.size.height);
  cairo_clip(context);
}

void UIImage::drawPixels(cairo_t* context, const CGRect& area) const {
  resizable_ ? drawSlices(context, area) : drawStretched(context, area);
}

void UIImage::drawStretched(cairo_t* context, const CGRect& rect) const {
  int width = cairo_image_surface_get_width(surface_.get());
  int height = cairo_image_surface_get_height(surface_.get());
  // The whole image is one pattern: 100 pixels drawn 50 points wide gives 2 pattern units per
  // point.
  fillSlice(context, surface_.get(),
            {0, 0, width, height, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height,
             width / rect.size.width, height / rect.size.height, CAIRO_EXTEND_PAD});
}

void UIImage::drawSlices(cairo_t* context, const CGRect& rect) const {
  AxisSlices across = sliceAxis(cairo_image_surface_get_width(surface_.get()), capInsets_.left, capInsets_.right,
                                scale_, rect.origin.x, rect.size.width);
  AxisSlices down = sliceAxis(cairo_image_surface_get_height(surface_.get()), capInsets_.top, capInsets_.bottom, scale_,
                              rect.origin.y, rect.size.height);
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      fillSlice(context, surface_.get(), sliceAt(across, down, column, row, scale_));
}

std::string UIImagePNGRepresentation(const std::shared_ptr<UIImage>& image) {
  std::string bytes;
  if (!image || !image->cairoSurface()) return bytes;
  // A failed write discards any partial output and returns empty bytes.
  if (cairo_surface_write_to_png_stream(image->cairoSurface(), appendBytes, &bytes) != CAIRO_STATUS_SUCCESS) return {};
  return bytes;
}
