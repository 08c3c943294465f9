// Compares what a window test captured with tests/golden/GOLDEN.png (by
// default window-demo.png):
// the frame the host saved (PNG) and the window's pixels as the X server
// holds them (an xwd dump), so both the drawing and its way to the screen are
// checked. Usage: window_shot_check SHOT.png WINDOW.xwd [GOLDEN]

#include <cairo.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/drawing/CairoHandle.h"
#include "tests/support/GoldenImage.h"

namespace {

// Used when no third argument is given; the name is passed to GoldenImage::matches as is, and
// check adds ".png" only in its messages.
constexpr const char* kDefaultGolden = "window-demo";
// An xwd file opens with 25 big-endian 32-bit header fields, which are read together into one
// array.
constexpr std::size_t kHeaderFields = 25;
constexpr std::uint32_t kZPixmap = 2;
// Caps each side, so header[Width] * 4 is at most 32768 and row and surface sizes stay bounded.
constexpr int kMaximumSide = 8192;

// Indices into that header array, in the layout of the X11 xwd header; fields this tool does not
// read have no name.
enum Field : std::size_t {
  HeaderSize = 0,
  PixmapFormat = 2,
  Width = 4,
  Height = 5,
  ByteOrder = 7,
  BitsPerPixel = 11,
  BytesPerLine = 12,
  RedMask = 14,
  GreenMask = 15,
  BlueMask = 16,
  ColourCount = 19,
};

// Header fields are always big-endian, while pixels follow whatever order the ByteOrder field
// gives.
std::uint32_t bigEndian(const unsigned char* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

std::uint32_t littleEndian(const unsigned char* bytes) {
  return std::uint32_t{bytes[3]} << 24 | std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[1]} << 8 | bytes[0];
}

// The 8-bit channel under `mask` (0 for a mask that is not 8 bits wide).
std::uint32_t channel(std::uint32_t pixel, std::uint32_t mask) {
  // A zero mask has no set bit, so the shift search below would never stop; it gives 0 instead.
  if (mask == 0) return 0;
  // Shifts the mask down to its lowest set bit: mask 0xff0000 gives shift 16, so pixel 0x00123456
  // yields 0x12, while a 5-bit mask 0xf800 stops at shift 11, leaves 0x1f and yields 0.
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  return (mask >> shift) == 0xff ? (pixel >> shift) & 0xff : 0;
}

// A 32-bit ZPixmap dump, as xwd writes a true-colour window; nullptr for
// anything else or a dump cut short.
CairoSurfacePtr loadXWD(const std::string& path, std::string& problem) {
  std::ifstream file(path, std::ios::binary);
  // Reads the whole file; a file that cannot be opened reads as empty and so fails the header-size
  // check below.
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (bytes.size() < kHeaderFields * 4) {
    problem = "no xwd header in " + path;
    return nullptr;
  }
  std::array<std::uint32_t, kHeaderFields> header;
  for (std::size_t i = 0; i < kHeaderFields; ++i) header[i] = bigEndian(&bytes[i * 4]);
  int width = static_cast<int>(header[Width]), height = static_cast<int>(header[Height]);
  // Only ZPixmap at 32 bits per pixel is decoded; the side limits are checked before header[Width]
  // * 4, and BytesPerLine must hold a full row, which also keeps it nonzero for the division
  // below.
  if (header[PixmapFormat] != kZPixmap || header[BitsPerPixel] != 32 || width <= 0 || height <= 0 ||
      width > kMaximumSide || height > kMaximumSide || header[BytesPerLine] < header[Width] * 4) {
    problem = "not a 32-bit true-colour xwd dump: " + path;
    return nullptr;
  }
  // Pixels follow the header and ColourCount colour entries of 12 bytes each; a 100-byte header
  // with 2 colours puts them at offset 124.
  std::size_t start = std::size_t{header[HeaderSize]} + std::size_t{header[ColourCount]} * 12;
  // Every row, the last one included, needs a full BytesPerLine; 1199 bytes left with 400-byte
  // rows gives 2 rows, too few for height 3.
  if (start > bytes.size() || (bytes.size() - start) / header[BytesPerLine] < std::size_t(height)) {
    problem = "the xwd dump is cut short: " + path;
    return nullptr;
  }
  CairoSurfacePtr surface = adoptCairo(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  int stride = cairo_image_surface_get_stride(surface.get());
  // The cairo stride need not equal BytesPerLine, so each side addresses its rows with its own
  // step.
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t{y} * stride);
    const unsigned char* source = &bytes[start + y * std::size_t{header[BytesPerLine]}];
    for (int x = 0; x < width; ++x) {
      // In X11 dumps, ByteOrder 0 means least significant byte first.
      std::uint32_t pixel = header[ByteOrder] == 0 ? littleEndian(source + std::ptrdiff_t{4} * x)
                                                   : bigEndian(source + std::ptrdiff_t{4} * x);
      // Puts red, green and blue at bits 16, 8 and 0 as CAIRO_FORMAT_RGB24 lays them out, and
      // fills the top byte, which that format does not use.
      row[x] = 0xff000000u | channel(pixel, header[RedMask]) << 16 | channel(pixel, header[GreenMask]) << 8 |
               channel(pixel, header[BlueMask]);
    }
  }
  // cairo requires this after pixels are written through its data pointer.
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

// If there is no surface, prints its problem text; otherwise prints whether it matches the golden
// image, with the comparison's message, and returns the match.
bool check(const CairoSurfacePtr& surface, const std::string& golden, const std::string& what, const std::string& problem) {
  if (!surface) {
    std::cerr << what << ": " << problem << "\n";
    return false;
  }
  auto result = GoldenImage::matches(surface.get(), golden);
  std::cerr << what << (result ? ": matches " : ": differs from ") << golden << ".png " << result.message() << "\n";
  return static_cast<bool>(result);
}

}  // namespace

int main(int argc, char** argv) {
  // Exit code 2 means a wrong argument count, 1 a mismatch or unreadable input, and 0 that both
  // images match.
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: window_shot_check SHOT.png WINDOW.xwd [GOLDEN]\n";
    return 2;
  }
  const std::string golden = argc == 4 ? argv[3] : kDefaultGolden;
  // cairo returns an error surface, not null, for a PNG it cannot read, so the surface's status
  // decides.
  CairoSurfacePtr shot = adoptCairo(cairo_image_surface_create_from_png(argv[1]));
  bool shotRead = cairo_surface_status(shot.get()) == CAIRO_STATUS_SUCCESS;
  std::string xwdProblem;
  CairoSurfacePtr window = loadXWD(argv[2], xwdProblem);
  // Both checks run before their results are combined, so one failure still prints the other's
  // result.
  bool shotMatches = check(shotRead ? shot : nullptr, golden, "the saved frame", std::string("cannot read ") + argv[1]);
  bool windowMatches = check(window, golden, "the window on the X server", xwdProblem);
  return shotMatches && windowMatches ? 0 : 1;
}
