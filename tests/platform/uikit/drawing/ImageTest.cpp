/*
 * Tests UIImage against pictures built in memory with cairo: makeSurface fills opaque ARGB
 * surfaces, pngBytes encodes them, and those bytes feed imageNamed (through a sandbox bundle),
 * imageWithData and imageWithContentsOfFile. Drawing tests render into a Canvas, a transparent
 * cairo surface whose context is pre-scaled, and compare device pixels with what nine-slice
 * stretching or plain scaling must give. imageNamed keeps a cache shared across calls, so tests
 * that need a fresh decode clear it or change the bundle's resource path. ApplicationPictures
 * clears that cache before and after each case and checks the pictures the application itself
 * ships.
 */
#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/NSBundle.h"
#include "platform/uikit/drawing/CairoContext.h"
#include "platform/uikit/drawing/CairoHandle.h"
#include "platform/uikit/drawing/UIImage.h"
#include "tests/support/PixelProbe.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/QuadrantPNG.h"

namespace {

using PixelSource = std::function<uint32_t(int x, int y)>;

// Opaque ARGB pixels, so premultiplication changes nothing.
CairoSurfacePtr makeSurface(int width, int height, const PixelSource& pixel) {
  CairoSurfacePtr surface = adoptCairo(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  // cairo requires a flush before its buffer is written directly and mark_dirty afterwards, so
  // that it sees the new contents.
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  int stride = cairo_image_surface_get_stride(surface.get());
  // Rows are stride bytes apart, which can be more than width * 4, so each row's start is computed
  // from stride; the ptrdiff_t keeps y * stride from overflowing int.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) reinterpret_cast<uint32_t*>(data + std::ptrdiff_t{y} * stride)[x] = pixel(x, y);
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

CairoSurfacePtr solid(int width, int height, uint32_t colour) {
  return makeSurface(width, height, [colour](int, int) { return colour; });
}

// A pixel as ARGB with straight channels, the form makeSurface takes.
uint32_t argbAt(cairo_surface_t* surface, int x, int y) {
  Pixel p = pixelAt(surface, x, y);
  // Packing alpha into the top byte and blue into the bottom matches what makeSurface writes, so
  // expectations compare with ==; a fully transparent pixel packs to 0.
  return static_cast<uint32_t>(p.alpha) << 24 | static_cast<uint32_t>(p.red) << 16 |
         static_cast<uint32_t>(p.green) << 8 | static_cast<uint32_t>(p.blue);
}

std::string pngBytes(const CairoSurfacePtr& surface) {
  return UIImagePNGRepresentation(UIImage::imageWithSurface(surface.get()));
}

void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A transparent device of `width` x `height` pixels drawing `scale` pixels per point.
struct Canvas {
  Canvas(int width, int height, double scale)
      : surface(adoptCairo(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height))),
        context(adoptCairo(cairo_create(surface.get()))) {
    // After this scale, drawing coordinates are points: at scale 2 a 10-point rectangle covers 20
    // device pixels. A fresh ARGB32 surface starts fully transparent, so untouched pixels read as
    // 0.
    cairo_scale(context.get(), scale, scale);
  }
  uint32_t at(int x, int y) const { return argbAt(surface.get(), x, y); }

  CairoSurfacePtr surface;
  CairoContextPtr context;
};

// A bundle of small pictures in the sandbox, in place of the application's own.
class BundleImages : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    bundle_ = home() + "/bundle";
    std::filesystem::create_directories(bundle_);
    // Each file exercises one lookup rule: plain exists only at 1x, pair at both scales with the
    // @2x file holding twice the pixels per side, only2x only at 2x, and junk has a png name but
    // bytes that cannot decode.
    add("plain.png", pngBytes(solid(4, 2, 0xffff0000)));
    add("pair.png", pngBytes(solid(10, 10, 0xff00ff00)));
    add("pair@2x.png", pngBytes(solid(20, 20, 0xff0000ff)));
    add("only2x@2x.png", pngBytes(solid(8, 6, 0xff00ffff)));
    add("junk.png", "this is not a picture");
    // From here on imageNamed resolves names in this directory instead of the application's
    // resources.
    NSBundle::mainBundle().setResourcePathForTesting(bundle_);
  }

  void add(const std::string& file, const std::string& bytes) { writeFile(bundle_ + "/" + file, bytes); }

  std::string bundle_;
};

// The expected outcome of imageNamed for one name; scale is only compared when size is present, so
// cases that expect no image put 0 there.
struct NamedCase {
  std::optional<std::string> name;
  std::optional<CGSize> size;  // nothing: no image
  CGFloat scale;
};

std::ostream& operator<<(std::ostream& out, const NamedCase& c) {
  return out << '"' << c.name.value_or("(absent)") << '"';
}

class ImageNamed : public BundleImages, public ::testing::WithParamInterface<NamedCase> {};

TEST_P(ImageNamed, FindsTheBundleFileForTheScreen) {
  const NamedCase& c = GetParam();
  auto image = UIImage::imageNamed(c.name);
  // Null-ness must match whether a size is expected; the early return then skips the field checks
  // when no image is expected.
  ASSERT_EQ(image != nullptr, c.size.has_value()) << c.name.value_or("(absent)");
  if (!image) return;
  EXPECT_EQ(image->size(), *c.size);
  EXPECT_EQ(image->scale(), c.scale);
  EXPECT_EQ(image->name(), c.name);
  EXPECT_FALSE(image->isResizable());
}

// pair resolves to its @2x file at scale 2, so 20 x 20 pixels give 10 x 10 points; only2x gives 8
// x 6 pixels / 2 = 4 x 3 points; plain.jpg finds nothing although plain.png exists, so a given
// extension is used as it stands.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageNamed,
    ::testing::Values(NamedCase{std::nullopt, std::nullopt, 0}, NamedCase{"", std::nullopt, 0},
                      NamedCase{"missing", std::nullopt, 0}, NamedCase{"missing.png", std::nullopt, 0},
                      NamedCase{"plain", CGSize{4, 2}, 1}, NamedCase{"plain.png", CGSize{4, 2}, 1},
                      NamedCase{"plain.jpg", std::nullopt, 0}, NamedCase{"pair", CGSize{10, 10}, 2},
                      NamedCase{"pair.png", CGSize{10, 10}, 2}, NamedCase{"pair@2x.png", CGSize{10, 10}, 2},
                      NamedCase{"only2x", CGSize{4, 3}, 2}, NamedCase{"junk", std::nullopt, 0},
                      NamedCase{"junk.png", std::nullopt, 0}));

TEST_F(BundleImages, SameNameGivesTheSameObjectUntilTheCacheIsCleared) {
  auto first = UIImage::imageNamed("pair");
  EXPECT_EQ(UIImage::imageNamed(std::string("pair")), first);
  EXPECT_EQ(UIImage::imageNamed("pair.png"), first);  // the extension it would have been given
  EXPECT_NE(UIImage::imageNamed("plain"), first);
  // After clearing, the same name must be decoded again into a distinct object.
  UIImage::clearCacheForTesting();
  auto fresh = UIImage::imageNamed("pair");
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, first);
}

TEST_F(BundleImages, AnotherBundleIsReadAfresh) {
  auto before = UIImage::imageNamed("pair");
  std::string other = home() + "/other";
  std::filesystem::create_directories(other);
  // This pair.png is 6 x 4 at scale 1, so a size of 6 x 4 proves the new bundle was read rather
  // than the cached 10 x 10 pair.
  writeFile(other + "/pair.png", pngBytes(solid(6, 4, 0xff000000)));
  NSBundle::mainBundle().setResourcePathForTesting(other);
  auto after = UIImage::imageNamed("pair");
  ASSERT_NE(after, nullptr);
  EXPECT_NE(after, before);
  EXPECT_EQ(after->size(), (CGSize{6, 4}));
}

TEST_F(BundleImages, ResizableCopyKeepsNameAndPixelsAndLeavesTheOriginal) {
  auto image = UIImage::imageNamed("pair");
  ASSERT_NE(image, nullptr);
  UIEdgeInsets insets{1, 2, 3, 4.5};
  // The resizable copy is a new object sharing the original's cairo surface pointer, scale and
  // size; the original stays non-resizable with zero insets and is still what the cache returns
  // for the name.
  auto resizable = image->resizableImageWithCapInsets(insets);
  ASSERT_NE(resizable, nullptr);
  EXPECT_NE(resizable, image);
  EXPECT_EQ(resizable->name(), std::optional<std::string>("pair"));
  EXPECT_EQ(resizable->capInsets(), insets);
  EXPECT_TRUE(resizable->isResizable());
  EXPECT_EQ(resizable->cairoSurface(), image->cairoSurface());
  EXPECT_EQ(resizable->scale(), 2);
  EXPECT_EQ(resizable->size(), image->size());
  EXPECT_FALSE(image->isResizable());
  EXPECT_EQ(image->capInsets(), UIEdgeInsetsZero);
  EXPECT_EQ(UIImage::imageNamed("pair"), image);
}

// A 6 x 6 picture with 2-pixel caps: every corner pixel differs, the edges vary
// only across their length, the middle is a 2 x 2 checker.
uint32_t sliced(int x, int y) {
  // band maps 0-1 to 0 (leading cap), 2-3 to 1 (middle) and 4-5 to 2 (trailing cap).
  auto band = [](int v) { return v < 2 ? 0 : v < 4 ? 1 : 2; };
  bool middleColumn = band(x) == 1, middleRow = band(y) == 1;
  // Checker example: (2, 2) sums to 4, even, so black; (3, 2) is odd, so white.
  if (middleColumn && middleRow) return (x + y) % 2 ? 0xffffffff : 0xff000000;
  // Top and bottom edge pixels depend only on y, so horizontal stretching must keep them constant;
  // y * 40 is at most 200, so it fits the red byte without reaching alpha.
  if (middleColumn) return 0xff00a000u | static_cast<uint32_t>(y * 40) << 16;
  if (middleRow) return 0xff0000b0u | static_cast<uint32_t>(x * 40) << 16;
  // Corner pixels carry both x and y, so each of the 16 corner pixels has its own colour and any
  // misplaced one is caught.
  return 0xff000011u | static_cast<uint32_t>(x * 40) << 16 | static_cast<uint32_t>(y * 40) << 8;
}

// Where a device pixel of a nine-slice drawing `length` pixels long comes from.
int sourceOf(int v, int length) {
  // With length 21: v = 0, 1 map to 0, 1; v = 19, 20 map to 19 - 15 = 4 and 5; v = 2..18 alternate
  // 2, 3, 2, 3, so the middle tiles from its start and the 17-pixel run ends on a half tile.
  if (v < 2) return v;
  if (v >= length - 2) return v - (length - 6);
  return 2 + (v - 2) % 2;
}

// The same drawing on a plain and a scale-2 device: caps are in points, so a
// 2x image with 1-point caps must give the device what a 1x image with 2 does.
class NineSlices : public ::testing::TestWithParam<double> {};

TEST_P(NineSlices, KeepCornersStretchEdgesAndTileTheMiddle) {
  double scale = GetParam();
  // Dividing caps and rect by scale keeps device pixels equal: at scale 2 the 6 x 6 image is 3 x 3
  // points with 1-point caps, and the 10.5 x 6.5-point rect covers 21 x 13 device pixels starting
  // at pixel (3, 2).
  CairoSurfacePtr source = makeSurface(6, 6, sliced);
  auto image = UIImage::imageWithSurface(source.get(), scale)
                   ->resizableImageWithCapInsets({2 / scale, 2 / scale, 2 / scale, 2 / scale});
  const int left = 3, top = 2, width = 21, height = 13;
  // Two pixels of margin on the right and bottom, plus the left and top offsets, expose any
  // drawing that spills out of the rect.
  Canvas canvas(left + width + 2, top + height + 2, scale);
  image->drawInRect(CGContextFromCairo(canvas.context.get()),
                    CGRectMake(left / scale, top / scale, width / scale, height / scale));

  for (int y = 0; y < top + height + 2; ++y) {
    for (int x = 0; x < left + width + 2; ++x) {
      bool inside = x >= left && x < left + width && y >= top && y < top + height;
      // Inside the rect each pixel must equal its source pixel exactly, so no filtering or
      // blending across slice borders is tolerated; outside it must stay 0.
      uint32_t expected = inside ? sliced(sourceOf(x - left, width), sourceOf(y - top, height)) : 0;
      ASSERT_EQ(canvas.at(x, y), expected) << "device pixel " << x << ", " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(DeviceScales, NineSlices, ::testing::Values(1.0, 2.0));

TEST(NineSlicesOfOnePixel, StretchTheMiddlePixel) {
  // 5 x 5 with 2-pixel caps: the middle is the single pixel at (2, 2).
  CairoSurfacePtr source = makeSurface(5, 5, [](int x, int y) { return x == 2 && y == 2 ? 0xff123456u : 0xff000000u; });
  auto image = UIImage::imageWithSurface(source.get())->resizableImageWithCapInsets({2, 2, 2, 2});
  Canvas canvas(12, 12, 1);
  image->drawInRect(CGContextFromCairo(canvas.context.get()), CGRectMake(0, 0, 12, 12));
  // The 12 x 12 rect leaves an 8 x 8 middle from 2 to 9, all of which must be the single source
  // pixel, while (0, 0) is a cap pixel copied unchanged.
  for (int y = 2; y < 10; ++y)
    for (int x = 2; x < 10; ++x) ASSERT_EQ(canvas.at(x, y), 0xff123456u) << x << ", " << y;
  EXPECT_EQ(canvas.at(0, 0), 0xff000000u);
}

struct CoverageCase {
  const char* what;
  int imageWidth, imageHeight;
  std::optional<UIEdgeInsets> caps;  // nothing: a plain image
  CGRect rect;
  // Defaults to opaque, so only the translucent cases set it.
  CGFloat alpha = 1;
};

std::ostream& operator<<(std::ostream& out, const CoverageCase& c) { return out << c.what; }

class DrawingCoverage : public ::testing::TestWithParam<CoverageCase> {};

// Slices must meet without gaps or seams, even between pixels, and nothing may
// spill out of the rectangle. Pixels the rectangle's edge cuts are not checked.
TEST_P(DrawingCoverage, FillsExactlyTheRectangle) {
  const CoverageCase& c = GetParam();
  // The source is one uniform colour, so only alpha carries information about coverage.
  CairoSurfacePtr source = solid(c.imageWidth, c.imageHeight, 0xff808080);
  auto image = UIImage::imageWithSurface(source.get());
  if (c.caps) image = image->resizableImageWithCapInsets(*c.caps);
  Canvas canvas(40, 40, 1);
  image->drawInRect(CGContextFromCairo(canvas.context.get()), c.rect, c.alpha);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      CGRect pixel = CGRectMake(x, y, 1, 1);
      CGRect covered = CGRectIntersection(pixel, c.rect);
      if (covered == pixel) {
        // Only alpha is compared, against 255 * alpha within 1: for 0.4 that is 102, and a gap or
        // double-drawn seam between slices would move it.
        ASSERT_NEAR(static_cast<double>(canvas.at(x, y) >> 24), 255 * c.alpha, 1) << c.what << " at " << x << ", " << y;
      } else if (CGRectIsEmpty(covered)) {
        ASSERT_EQ(canvas.at(x, y), 0u) << c.what << " at " << x << ", " << y;
      }
    }
  }
}

// UIEdgeInsets are top, left, bottom, right: {4, 5, 4, 5} on 10 x 8 makes the caps fill the whole
// picture, {5, 5, 5, 5} on 6 x 6 exceeds it, and a 6 x 4 rect is smaller than the 10 points of
// caps per axis; each must still fill exactly its rect.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawingCoverage,
    ::testing::Values(
        CoverageCase{"plain, grown", 3, 5, std::nullopt, CGRectMake(4, 6, 30, 20)},
        CoverageCase{"plain, shrunk", 30, 30, std::nullopt, CGRectMake(1, 1, 7, 3)},
        CoverageCase{"tiled middle", 9, 9, UIEdgeInsets{3, 3, 3, 3}, CGRectMake(2, 3, 31, 17)},
        CoverageCase{"between pixels", 9, 9, UIEdgeInsets{3, 3, 3, 3}, CGRectMake(2.5, 3.5, 20.25, 15.5)},
        CoverageCase{"caps cover the picture", 10, 8, UIEdgeInsets{4, 5, 4, 5}, CGRectMake(0, 0, 37, 29)},
        CoverageCase{"caps beyond the picture", 6, 6, UIEdgeInsets{5, 5, 5, 5}, CGRectMake(5, 5, 20, 20)},
        CoverageCase{"rect smaller than the caps", 12, 12, UIEdgeInsets{5, 5, 5, 5}, CGRectMake(10, 10, 6, 4)},
        CoverageCase{"translucent, plain, between pixels", 3, 5, std::nullopt, CGRectMake(4.5, 6.25, 20.5, 13.5), 0.5},
        CoverageCase{"translucent slices between pixels", 9, 9, UIEdgeInsets{3, 3, 3, 3},
                     CGRectMake(2.5, 3.5, 20.25, 15.5), 0.4}));

TEST(NineSlicesInASmallRect, ShrinkTheCapsTogether) {
  uint32_t corners[] = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffffff};
  // (y / 5) * 2 + x / 5 picks the quadrant, 0 top-left to 3 bottom-right, so each 5-pixel cap is
  // one solid colour.
  CairoSurfacePtr source = makeSurface(10, 10, [&](int x, int y) { return corners[(y / 5) * 2 + x / 5]; });
  auto image = UIImage::imageWithSurface(source.get())->resizableImageWithCapInsets({5, 5, 5, 5});
  Canvas canvas(4, 4, 1);
  // The 4 x 4 rect is smaller than the 10 pixels of caps per axis, so the caps must shrink in
  // proportion; each outer device pixel must still show exactly its own corner's colour.
  image->drawInRect(CGContextFromCairo(canvas.context.get()), CGRectMake(0, 0, 4, 4));
  EXPECT_EQ(canvas.at(0, 0), corners[0]);
  EXPECT_EQ(canvas.at(3, 0), corners[1]);
  EXPECT_EQ(canvas.at(0, 3), corners[2]);
  EXPECT_EQ(canvas.at(3, 3), corners[3]);
}

TEST(PlainDrawing, ScalesToFillAndAppliesAlpha) {
  uint32_t colours[] = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffffff};
  CairoSurfacePtr source = makeSurface(2, 2, [&](int x, int y) { return colours[y * 2 + x]; });
  auto image = UIImage::imageWithSurface(source.get());
  Canvas canvas(12, 12, 1);
  // Each source pixel becomes a 4 x 4 block, columns 1-4 and 5-8; the checked pixels are the
  // rect's outer corners, where exact colours require no blending with neighbours or with the
  // transparent outside.
  image->drawInRect(CGContextFromCairo(canvas.context.get()), CGRectMake(1, 1, 8, 8));
  EXPECT_EQ(canvas.at(1, 1), colours[0]);
  EXPECT_EQ(canvas.at(8, 1), colours[1]);
  EXPECT_EQ(canvas.at(1, 8), colours[2]);
  EXPECT_EQ(canvas.at(8, 8), colours[3]);

  Canvas faded(4, 4, 1);
  UIImage::imageWithSurface(solid(2, 2, 0xffffffff).get())
      ->drawInRect(CGContextFromCairo(faded.context.get()), CGRectMake(0, 0, 4, 4), 0.5);
  // Opaque white drawn at alpha 0.5 must come out with alpha 255 * 0.5, about 128, within 1.
  EXPECT_NEAR(static_cast<int>(faded.at(2, 2) >> 24), 128, 1);
}

struct DataCase {
  const char* what;
  std::function<std::string(const std::string& png)> bytes;
  CGFloat scale;
  std::optional<CGSize> size;
};

std::ostream& operator<<(std::ostream& out, const DataCase& c) { return out << c.what; }

class ImageWithData : public ::testing::TestWithParam<DataCase> {};

TEST_P(ImageWithData, DecodesPNGBytesOnly) {
  const DataCase& c = GetParam();
  std::string png = pngBytes(solid(8, 6, 0xff336699));
  // name() must be absent for images made from data, since no name was given.
  auto image = UIImage::imageWithData(c.bytes(png), c.scale);
  ASSERT_EQ(image != nullptr, c.size.has_value()) << c.what;
  if (!image) return;
  EXPECT_EQ(image->size(), *c.size);
  EXPECT_EQ(image->scale(), c.scale);
  EXPECT_EQ(image->name(), std::nullopt);
  // (7, 5) is the last pixel of the 8 x 6 picture, so the surface keeps all its pixels even when
  // scale 2 halves the size in points.
  EXPECT_EQ(argbAt(image->cairoSurface(), 7, 5), 0xff336699u);
}

// At scale 2, 8 x 6 pixels give 4 x 3 points; bytes with another format's signature, empty input
// and a PNG cut in half all give null.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageWithData,
    ::testing::Values(DataCase{"png", [](const std::string& png) { return png; }, 1, CGSize{8, 6}},
                      DataCase{"png at 2x", [](const std::string& png) { return png; }, 2, CGSize{4, 3}},
                      DataCase{"junk", [](const std::string&) { return std::string("GIF89a junk"); }, 1, std::nullopt},
                      DataCase{"empty", [](const std::string&) { return std::string(); }, 1, std::nullopt},
                      DataCase{"truncated", [](const std::string& png) { return png.substr(0, png.size() / 2); }, 1,
                               std::nullopt}));

// A 1 x 1 PNG whose header claims `width` x `height` pixels.
std::string pngClaiming(std::uint32_t width, std::uint32_t height) {
  std::string bytes = pngBytes(solid(1, 1, 0xff000000));
  // After the 8-byte PNG signature and the IHDR chunk's 4-byte length and 4-byte type, width sits
  // at bytes 16-19 and height at 20-23, big-endian: 4097 is written as 00 00 10 01.
  for (int i = 0; i < 4; ++i) {
    bytes[16 + i] = static_cast<char>(width >> (24 - 8 * i));
    bytes[20 + i] = static_cast<char>(height >> (24 - 8 * i));
  }
  return bytes;
}

TEST(ImageWithDataBudget, HeadersPastThePixelBudgetAreRefusedBeforeDecoding) {
  struct Case {
    std::uint32_t width, height;
  };
  // The bytes hold one pixel: only the header can refuse them, a decode would fail anyway.
  for (Case c : {Case{30000, 30000}, Case{4097, 4096}, Case{40000, 1}, Case{0, 1}, Case{1, 0}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    // 4097 x 4096 is one column more than the 4096 x 4096 that ImageWithDataShown decodes, so the
    // limit falls between them; 40000 x 1 has fewer pixels than that yet is refused, as are zero
    // sides, with or without a place to show the picture.
    EXPECT_EQ(UIImage::imageWithData(pngClaiming(c.width, c.height)), nullptr);
    EXPECT_EQ(UIImage::imageWithData(pngClaiming(c.width, c.height), 1, CGSizeMake(88, 88)), nullptr);
  }
}

struct ShownCase {
  const char* what;
  int width, height;   // of the PNG
  CGSize shownPixels;  // where it is shown
  int keptWidth, keptHeight;
};

std::ostream& operator<<(std::ostream& out, const ShownCase& c) { return out << c.what; }

class ImageWithDataShown : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ImageWithDataShown, KeepsNoMorePixelsThanItsPlaceShowsAndItsSizeInPoints) {
  const ShownCase& c = GetParam();
  auto image = UIImage::imageWithData(quadrantPNG(c.width, c.height), 1, c.shownPixels);
  ASSERT_TRUE(image);
  cairo_surface_t* surface = image->cairoSurface();
  EXPECT_EQ(cairo_image_surface_get_width(surface), c.keptWidth);
  EXPECT_EQ(cairo_image_surface_get_height(surface), c.keptHeight);
  // A stride equal to width * 4 means rows carry no padding, so the kept buffer holds no more
  // bytes than its pixels need.
  EXPECT_EQ(cairo_image_surface_get_stride(surface) * c.keptHeight, c.keptWidth * c.keptHeight * 4);
  EXPECT_NEAR(image->size().width, c.width, 0.5);
  EXPECT_NEAR(image->size().height, c.height, c.height * 0.02);
  // The quadrants stay where they were, each one colour in its middle.
  const Pixel colours[] = {kRed, kGreen, kBlue, kWhite};
  for (int quadrant = 0; quadrant < 4; ++quadrant) {
    // A quadrant's middle lies at 1/4 or 3/4 of each side: for quadrant 3 with 88 kept pixels, x =
    // 3 * 88 / 4 = 66 and y = 66.
    int x = (quadrant % 2 * 2 + 1) * c.keptWidth / 4;
    int y = (quadrant / 2 * 2 + 1) * c.keptHeight / 4;
    EXPECT_TRUE(hasColor(surface, x, y, colours[quadrant])) << "quadrant " << quadrant;
  }
}

// The short side is kept at the size of its place: 4096 x 1024 into 88 x 88 keeps 88 rows and 4096
// * 88 / 1024 = 352 columns; a picture smaller than its place, or given CGSizeZero, keeps its own
// pixels.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageWithDataShown,
    ::testing::Values(ShownCase{"4096 x 4096 in 44 points at 2x", 4096, 4096, CGSizeMake(88, 88), 88, 88},
                      ShownCase{"4096 x 4096 in 44 points at 1x", 4096, 4096, CGSizeMake(44, 44), 44, 44},
                      ShownCase{"wide: the short side covers its place", 4096, 1024, CGSizeMake(88, 88), 352, 88},
                      ShownCase{"smaller than its place", 60, 60, CGSizeMake(88, 88), 60, 60},
                      ShownCase{"no place given", 400, 200, CGSizeZero, 400, 200}));

class ImageFiles : public PlatformTest {};

TEST_F(ImageFiles, ScaleComesFromTheFileName) {
  const std::string& directory = home();
  writeFile(directory + "/a@2x.png", pngBytes(solid(8, 6, 0xff000000)));
  writeFile(directory + "/a.png", pngBytes(solid(8, 6, 0xff000000)));
  // The @2x suffix sets scale 2, so the same 8 x 6 pixels give 4 x 3 points, against 8 x 6 for the
  // plain name; a missing file or no path gives null.
  EXPECT_EQ(UIImage::imageWithContentsOfFile(directory + "/a@2x.png")->size(), (CGSize{4, 3}));
  EXPECT_EQ(UIImage::imageWithContentsOfFile(directory + "/a.png")->size(), (CGSize{8, 6}));
  EXPECT_EQ(UIImage::imageWithContentsOfFile(directory + "/none.png"), nullptr);
  EXPECT_EQ(UIImage::imageWithContentsOfFile(std::nullopt), nullptr);
}

struct PictureCase {
  const char* name;
  CGSize size;
  UIEdgeInsets caps;  // as the application stretches it
  bool onlyHighResolution;
};

std::ostream& operator<<(std::ostream& out, const PictureCase& c) { return out << c.name; }

class ApplicationPictures : public ::testing::TestWithParam<PictureCase> {
 protected:
  void SetUp() override {
    NSBundle::mainBundle().setResourcePathForTesting("");
    // Clearing on both sides keeps sandbox images cached by other tests from answering these
    // names, and keeps these out of later tests.
    UIImage::clearCacheForTesting();
  }
  void TearDown() override { UIImage::clearCacheForTesting(); }
};

// Every picture the application names ships, decodes, and leaves room between its caps.
TEST_P(ApplicationPictures, ShipAtBothScalesWithRoomForTheirCaps) {
  const PictureCase& c = GetParam();
  auto image = UIImage::imageNamed(c.name);
  ASSERT_NE(image, nullptr) << c.name;
  EXPECT_EQ(image->scale(), 2);
  EXPECT_EQ(image->size(), c.size);
  // The caps must fit within the size in points: button.png's 10 + 10 caps exactly equal its
  // 20-point width.
  EXPECT_LE(c.caps.left + c.caps.right, c.size.width);
  EXPECT_LE(c.caps.top + c.caps.bottom, c.size.height);
  if (c.onlyHighResolution) return;
  std::string stem = std::filesystem::path(c.name).stem().string();
  // stem drops the extension so pathForResource finds the 1x file; with no @2x in its name that
  // file's scale is 1, so matching the size in points means it holds exactly that many pixels.
  auto low = UIImage::imageWithContentsOfFile(NSBundle::mainBundle().pathForResource(stem, "png"));
  ASSERT_NE(low, nullptr) << c.name;
  EXPECT_EQ(low->size(), c.size);
}

// Zero insets, for pictures drawn without stretching.
constexpr UIEdgeInsets kNoCaps{};
constexpr UIEdgeInsets kCaps5{5, 5, 5, 5};

INSTANTIATE_TEST_SUITE_P(
    Bundle, ApplicationPictures,
    ::testing::Values(
        PictureCase{"button.png", {20, 20}, {10, 10, 10, 10}, false},
        PictureCase{"button1.png", {11, 11}, kCaps5, false}, PictureCase{"button1_h.png", {11, 11}, kCaps5, false},
        PictureCase{"搜索底框_.png", {41, 31}, {15.5, 20.5, 15.5, 20.5}, false},
        PictureCase{"放大镜_.png", {16, 16}, kNoCaps, false},
        PictureCase{"搜索框内的叉号_.png", {16, 16}, kNoCaps, false}, PictureCase{"更多_bg.png", {11, 11}, kCaps5, false},
        PictureCase{"广场模块bg.png", {11, 11}, kCaps5, false}, PictureCase{"blueArrow.png", {30, 55}, kNoCaps, false},
        PictureCase{"劳资兹盗啦_.png", {14, 14}, kNoCaps, false},
        PictureCase{"劳资兹盗啦_s.png", {14, 14}, kNoCaps, false},
        PictureCase{"camera_bg_2.png", {44, 44}, kNoCaps, false},
        PictureCase{"4号圆角屏蔽.png", {44, 44}, kNoCaps, false}, PictureCase{"刷新底_.png", {40, 40}, kNoCaps, false},
        PictureCase{"刷新logo0_.png", {40, 40}, kNoCaps, false}, PictureCase{"刷新下拉_.png", {40, 40}, kNoCaps, false},
        PictureCase{"更多_icon_safari", {60, 60}, kNoCaps, false}, PictureCase{"更多_复制链接", {60, 60}, kNoCaps, false},
        PictureCase{"更多_icon_微信", {60, 60}, kNoCaps, false},
        PictureCase{"更多_icon_朋友圈", {60, 60}, kNoCaps, false},
        PictureCase{"更多_icon_QQ空间", {60, 60}, kNoCaps, false}, PictureCase{"Icon@2x", {60, 60}, kNoCaps, true},
        PictureCase{"Default_share@2x", {100, 100}, kNoCaps, true}));

}  // namespace
