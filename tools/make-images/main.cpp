// Draws every picture the application loads from its bundle, and the sample
// endpoint's app icons, flat shapes in the application's palette, at 1x and 2x.
// Usage: make-images <resources-dir>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979323846;

void setHex(cairo_t* cr, const char* hex, double alpha = 1) {
  // Parses six hex digits into one integer and takes the top, middle and low bytes as red, green
  // and blue. For example, "ffffff" gives 0xffffff, which makes each channel 255 / 255 = 1.0.
  // std::stoul throws when the text has no hex digits.
  unsigned value = std::stoul(hex, nullptr, 16);
  cairo_set_source_rgba(cr, ((value >> 16) & 0xff) / 255.0, ((value >> 8) & 0xff) / 255.0, (value & 0xff) / 255.0,
                        alpha);
}

// Traces the corners clockwise from the top-right arc; cairo joins each arc to the previous point
// with a straight side. new_sub_path stops a line being drawn from an earlier current point to the
// first arc.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

void disc(cairo_t* cr, double cx, double cy, double r, const char* hex) {
  // The new sub-path keeps the circle unjoined to any earlier point; the fill then clears the
  // path.
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  setHex(cr, hex);
  cairo_fill(cr);
}

// Round caps. The caller sets the colour beforehand.
void strokeLine(cairo_t* cr, double x0, double y0, double x1, double y1, double width) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

// A filled rounded rectangle with a one-point border inside its bounds.
void filledRect(cairo_t* cr, double w, double h, double r, const char* fill) {
  roundedRect(cr, 0, 0, w, h, r);
  setHex(cr, fill);
  cairo_fill(cr);
}

void framedRect(cairo_t* cr, double w, double h, double r, const char* fill, const char* border) {
  // The path is inset by half a point, so the 1-point stroke stays inside the w by h area; on a
  // 20-wide picture it covers x 0 to 1 and 19 to 20. The radius shrinks by 0.5, so the outer curve
  // still has radius r.
  roundedRect(cr, 0.5, 0.5, w - 1, h - 1, r - 0.5);
  setHex(cr, fill);
  // fill_preserve keeps the path, so the border is stroked on the same outline.
  cairo_fill_preserve(cr);
  setHex(cr, border);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// Search button: light grey, rounded, stretched from its middle.
void searchButton(cairo_t* cr) { framedRect(cr, 20, 20, 5, "f2f2f2", "c8c8c8"); }

void downloadButton(cairo_t* cr) { filledRect(cr, 11, 11, 4, "6abfde"); }

void downloadButtonPressed(cairo_t* cr) { filledRect(cr, 11, 11, 4, "4c9fc4"); }

void searchFieldFrame(cairo_t* cr) { framedRect(cr, 41, 31, 5, "ffffff", "c8c8c8"); }

void magnifier(cairo_t* cr) {
  setHex(cr, "888888");
  // A lens of radius 4.5 centred at 6.75; the handle starts just outside its edge on the diagonal
  // and runs to 13.8.
  cairo_arc(cr, 6.75, 6.75, 4.5, 0, 2 * kPi);
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);
  strokeLine(cr, 10.2, 10.2, 13.8, 13.8, 2);
}

void clearCross(cairo_t* cr) {
  disc(cr, 8, 8, 7, "c4c4c4");
  setHex(cr, "ffffff");
  // Two strokes cross at the disc's centre (8, 8), each reaching 2.6 points from it.
  strokeLine(cr, 5.4, 5.4, 10.6, 10.6, 1.5);
  strokeLine(cr, 10.6, 5.4, 5.4, 10.6, 1.5);
}

// Share sheet panel: the dark grey of the application's titles.
void sheetPanel(cairo_t* cr) { filledRect(cr, 11, 11, 4, "313746"); }

// Like 更多_bg above, this picture is loaded by the share sheet with 5-point cap insets. 11 = 5 + 1
// + 5 leaves a one-point middle to stretch, and the 4-point corners fit inside the caps.
void sheetCancelButton(cairo_t* cr) { framedRect(cr, 11, 11, 4, "454c5f", "5a6278"); }

void loadMoreArrow(cairo_t* cr) {
  setHex(cr, "6abfde");
  // The shaft, a 7-wide bar from y 5 to 35, is filled first; the triangular head below overlaps
  // its end.
  roundedRect(cr, 11.5, 5, 7, 30, 2);
  cairo_fill(cr);
  cairo_move_to(cr, 3, 32);
  cairo_line_to(cr, 27, 32);
  cairo_line_to(cr, 15, 50);
  cairo_close_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 2);
  // Filling and then stroking the head with a 2-point width and round joins rounds its corners by
  // one point outside the path.
  cairo_fill_preserve(cr);
  cairo_stroke(cr);
}

void checkBoxOff(cairo_t* cr) {
  // Inset by 0.75, half the 1.5 line width, so the stroke stays inside the 14-point square.
  roundedRect(cr, 0.75, 0.75, 12.5, 12.5, 2);
  setHex(cr, "ffffff", 0.9);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

void checkBoxOn(cairo_t* cr) {
  filledRect(cr, 14, 14, 2.5, "6abfde");
  cairo_move_to(cr, 3.5, 7.2);
  cairo_line_to(cr, 6.1, 9.8);
  cairo_line_to(cr, 10.6, 4.4);
  setHex(cr, "ffffff");
  cairo_set_line_width(cr, 1.8);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

void cameraPlaceholder(cairo_t* cr) {
  setHex(cr, "f2f2f2");
  // paint covers the whole surface, giving the placeholder an opaque background before the camera
  // shapes.
  cairo_paint(cr);
  setHex(cr, "c4c4c4");
  roundedRect(cr, 17, 12, 10, 5, 1.5);
  cairo_fill(cr);
  roundedRect(cr, 10, 15, 24, 17, 3);
  cairo_fill(cr);
  // The lens is cut out as a background-coloured ring around a grey centre, followed by a small
  // background-coloured dot.
  disc(cr, 22, 23.5, 5.5, "f2f2f2");
  disc(cr, 22, 23.5, 3.5, "c4c4c4");
  disc(cr, 30, 18.5, 1, "f2f2f2");
}

// White outside a rounded square, clear inside: rounds the corners of the icon under it.
void cornerMask(cairo_t* cr) {
  setHex(cr, "ffffff");
  cairo_paint(cr);
  // CLEAR erases whatever the next fill covers, leaving the inside of the rounded square
  // transparent and white only at the corners. The operator stays CLEAR for the rest of this
  // context, which write destroys right after drawing.
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  roundedRect(cr, 0, 0, 44, 44, 9);
  cairo_fill(cr);
}

void refreshBase(cairo_t* cr) { disc(cr, 20, 20, 15, "6abfde"); }

void refreshLoadingMark(cairo_t* cr) {
  setHex(cr, "ffffff");
  // The arc runs almost a full circle, leaving a 0.7-radian gap centred on the top: it starts 0.35
  // after straight up and ends 0.35 before it.
  cairo_arc(cr, 20, 20, 8, -kPi / 2 + 0.35, 3 * kPi / 2 - 0.35);
  cairo_set_line_width(cr, 2.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

void refreshPullMark(cairo_t* cr) {
  setHex(cr, "ffffff");
  // A vertical shaft ending in a two-line head at (20, 27).
  strokeLine(cr, 20, 12, 20, 27, 2.5);
  cairo_move_to(cr, 14.5, 21.5);
  cairo_line_to(cr, 20, 27);
  cairo_line_to(cr, 25.5, 21.5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

void browserIcon(cairo_t* cr) {
  // A radius of 27 on a 60-point square leaves a 3-point transparent border.
  disc(cr, 30, 30, 27, "2f8ded");
  setHex(cr, "ffffff", 0.85);
  cairo_arc(cr, 30, 30, 19, 0, 2 * kPi);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  // The compass needle, red towards the north-east.
  cairo_move_to(cr, 41, 19);
  cairo_line_to(cr, 32.5, 32.5);
  cairo_line_to(cr, 27.5, 27.5);
  cairo_close_path(cr);
  setHex(cr, "ff5a4f");
  cairo_fill(cr);
  cairo_move_to(cr, 19, 41);
  cairo_line_to(cr, 27.5, 27.5);
  cairo_line_to(cr, 32.5, 32.5);
  cairo_close_path(cr);
  setHex(cr, "ffffff");
  cairo_fill(cr);
}

void copyLinkIcon(cairo_t* cr) {
  disc(cr, 30, 30, 27, "69b1db");
  cairo_save(cr);
  // The two bars are drawn in a frame turned 45 degrees about the centre; save and restore put the
  // transform back afterwards. They span -17 to 3 and -3 to 17 along the turned axis, so they
  // overlap by 6 points.
  cairo_translate(cr, 30, 30);
  cairo_rotate(cr, -kPi / 4);
  setHex(cr, "ffffff");
  cairo_set_line_width(cr, 3);
  roundedRect(cr, -17, -5.5, 20, 11, 5.5);
  cairo_stroke(cr);
  roundedRect(cr, -3, -5.5, 20, 11, 5.5);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void speechBubble(cairo_t* cr, double cx, double cy, double rx, double ry, double tailX) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // The unit circle is drawn under this scale, so it becomes an ellipse with radii rx and ry.
  // Restoring before the tail keeps the tail and any later stroke width unscaled.
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
  // The tail triangle hangs below the ellipse; a tailX of -1 puts it on the left and 1 on the
  // right. The caller fills the path.
  cairo_move_to(cr, cx + tailX * rx * 0.2, cy + ry * 0.7);
  cairo_line_to(cr, cx + tailX * rx * 0.55, cy + ry * 1.25);
  cairo_line_to(cr, cx + tailX * rx * 0.55, cy + ry * 0.6);
  cairo_close_path(cr);
}

void weChatIcon(cairo_t* cr) {
  disc(cr, 30, 30, 27, "2aae3e");
  speechBubble(cr, 25, 26, 12.5, 10, -1);
  setHex(cr, "ffffff");
  cairo_fill(cr);
  // The eyes are background-coloured dots on the first bubble.
  disc(cr, 21, 23, 1.7, "2aae3e");
  disc(cr, 29, 23, 1.7, "2aae3e");
  speechBubble(cr, 36.5, 35, 10.5, 8.5, 1);
  setHex(cr, "ffffff");
  // The second bubble overlaps the first and is outlined in the background colour, which separates
  // their edges.
  cairo_fill_preserve(cr);
  setHex(cr, "2aae3e");
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);
  disc(cr, 33, 33.5, 1.3, "2aae3e");
  disc(cr, 40, 33.5, 1.3, "2aae3e");
}

// Moments: an aperture of six coloured blades on white.
void momentsIcon(cairo_t* cr) {
  disc(cr, 30, 30, 27, "ffffff");
  const char* colours[] = {"ff6159", "ffbd2e", "7ed321", "28c9a0", "27a9e1", "8e6cd8"};
  // Six blades at 60-degree steps, each from an inner point at radius 6 out along an arc of radius
  // 19. Each arc begins 0.45 radians before its blade's angle and ends 0.1 before the next angle,
  // so neighbours overlap by 0.35 and later blades lie over earlier ones.
  for (int i = 0; i < 6; ++i) {
    double start = i * kPi / 3;
    cairo_move_to(cr, 30 + 6 * std::cos(start), 30 + 6 * std::sin(start));
    cairo_arc(cr, 30, 30, 19, start - 0.45, start + kPi / 3 - 0.1);
    cairo_line_to(cr, 30 + 6 * std::cos(start + kPi / 3), 30 + 6 * std::sin(start + kPi / 3));
    cairo_close_path(cr);
    setHex(cr, colours[i]);
    cairo_fill(cr);
  }
  // This disc covers the blades' inner points.
  disc(cr, 30, 30, 6, "ffffff");
}

void qZoneIcon(cairo_t* cr) {
  disc(cr, 30, 30, 27, "12b7f5");
  // Ten points at 36-degree steps from straight up alternate between radius 16 and 6.8, making a
  // five-pointed star centred at (30, 31.5). The first line_to, made with no current point, acts
  // as a move_to.
  for (int i = 0; i < 10; ++i) {
    double radius = i % 2 ? 6.8 : 16;
    double angle = -kPi / 2 + i * kPi / 5;
    cairo_line_to(cr, 30 + radius * std::cos(angle), 31.5 + radius * std::sin(angle));
  }
  cairo_close_path(cr);
  setHex(cr, "ffcd2b");
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 2);
  cairo_fill_preserve(cr);
  cairo_stroke(cr);
}

// A white cloud with a dark magnifier, on a 60-point square.
void cloudSearch(cairo_t* cr) {
  setHex(cr, "ffffff");
  // Three discs and a rounded bar form the cloud. The magnifier is a dark disc of radius 8 with a
  // white one of 5.2 inside, plus a handle.
  disc(cr, 22, 32, 8.5, "ffffff");
  disc(cr, 32, 26, 11, "ffffff");
  disc(cr, 42, 33, 7.5, "ffffff");
  roundedRect(cr, 13.5, 30, 36, 10.5, 5.25);
  cairo_fill(cr);
  disc(cr, 37, 37, 8, "313746");
  disc(cr, 37, 37, 5.2, "ffffff");
  setHex(cr, "313746");
  strokeLine(cr, 43, 43, 49, 49, 4);
}

void appIcon(cairo_t* cr) {
  setHex(cr, "6abfde");
  cairo_paint(cr);
  cloudSearch(cr);
}

void shareThumbnail(cairo_t* cr) {
  setHex(cr, "ffffff");
  cairo_paint(cr);
  cairo_translate(cr, 15, 15);
  filledRect(cr, 70, 70, 14, "6abfde");
  // The translations add up: the 70-point square sits at 15 and the 60-point motif at 20, both
  // centred in the 100-point picture (15 + 70 + 15 and 20 + 60 + 20).
  cairo_translate(cr, 5, 5);
  cloudSearch(cr);
}

// The sample endpoint's app icons: 57 points, square and full-bleed (the cell's
// mask rounds them), a white motif on a flat colour, one per sample app.
void iconBackground(cairo_t* cr, const char* top, const char* bottom) {
  unsigned a = std::stoul(top, nullptr, 16), b = std::stoul(bottom, nullptr, 16);
  // A vertical gradient from the top colour at y 0 to the bottom colour at y 57, using the same
  // channel split as setHex.
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, 57);
  cairo_pattern_add_color_stop_rgb(gradient, 0, (a >> 16 & 0xff) / 255.0, (a >> 8 & 0xff) / 255.0, (a & 0xff) / 255.0);
  cairo_pattern_add_color_stop_rgb(gradient, 1, (b >> 16 & 0xff) / 255.0, (b >> 8 & 0xff) / 255.0, (b & 0xff) / 255.0);
  cairo_set_source(cr, gradient);
  cairo_paint(cr);
  // The pattern is released after painting; cairo_set_source takes its own reference while the
  // pattern is in use.
  cairo_pattern_destroy(gradient);
}

// 网盘搜索助手: the application's own cloud and magnifier.
void sampleSearchHelperIcon(cairo_t* cr) {
  iconBackground(cr, "7fcbe8", "4fa9d2");
  // Shifting by -1.5 centres the 60-point motif on the 57-point icon: (57 - 60) / 2 = -1.5.
  cairo_translate(cr, -1.5, -1.5);
  cloudSearch(cr);
}

// 美剧追踪: a television with its aerial and a play mark.
void sampleSeriesIcon(cairo_t* cr) {
  iconBackground(cr, "f0625a", "c9352f");
  setHex(cr, "ffffff");
  strokeLine(cr, 22, 11, 28.5, 18, 2.2);
  strokeLine(cr, 35, 11, 28.5, 18, 2.2);
  roundedRect(cr, 10, 18, 37, 26, 5);
  cairo_fill(cr);
  strokeLine(cr, 21, 48, 36, 48, 2.6);
  cairo_move_to(cr, 25, 24.5);
  cairo_line_to(cr, 35, 31);
  cairo_line_to(cr, 25, 37.5);
  cairo_close_path(cr);
  setHex(cr, "c9352f");
  cairo_fill(cr);
}

// 电子书阅读器: an open book.
void sampleReaderIcon(cairo_t* cr) {
  iconBackground(cr, "5fcf80", "2e9e54");
  setHex(cr, "ffffff");
  // The loop draws one page and its mirror about x 28.5, the icon's centre.
  for (int side : {-1, 1}) {
    cairo_move_to(cr, 28.5, 17);
    cairo_curve_to(cr, 28.5 + side * 6, 13, 28.5 + side * 13, 13, 28.5 + side * 18, 15);
    cairo_line_to(cr, 28.5 + side * 18, 42);
    cairo_curve_to(cr, 28.5 + side * 13, 40, 28.5 + side * 6, 40, 28.5, 44);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
  setHex(cr, "2e9e54");
  // Text lines at y 22, 27 and 32 on each page, each sloping 0.5 towards the spine.
  for (double y : {22.0, 27.0, 32.0}) {
    strokeLine(cr, 14.5, y, 25, y + 0.5, 1.4);
    strokeLine(cr, 32, y + 0.5, 42.5, y, 1.4);
  }
}

// 影视大全: a clapperboard.
void sampleFilmsIcon(cairo_t* cr) {
  iconBackground(cr, "ffb347", "f08a1c");
  setHex(cr, "ffffff");
  roundedRect(cr, 11, 25, 35, 21, 3);
  cairo_fill(cr);
  cairo_save(cr);
  // The clapper arm and its stripes are drawn in a frame rotated by -0.28 radians about (11, 22);
  // restore returns to the icon's frame before the play mark.
  cairo_translate(cr, 11, 22);
  cairo_rotate(cr, -0.28);
  roundedRect(cr, 0, -7, 35, 7, 1.5);
  cairo_fill(cr);
  setHex(cr, "f08a1c");
  for (double x : {5.0, 14.0, 23.0}) {
    cairo_move_to(cr, x, -7);
    cairo_line_to(cr, x + 4, -7);
    cairo_line_to(cr, x + 1, 0);
    cairo_line_to(cr, x - 3, 0);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  setHex(cr, "f08a1c");
  cairo_move_to(cr, 25, 29.5);
  cairo_line_to(cr, 34, 35.5);
  cairo_line_to(cr, 25, 41.5);
  cairo_close_path(cr);
  cairo_fill(cr);
}

// 音乐雷达: two beamed notes.
void sampleMusicIcon(cairo_t* cr) {
  iconBackground(cr, "b17be0", "7d4cc0");
  setHex(cr, "ffffff");
  cairo_save(cr);
  for (double x : {20.0, 37.0}) {
    cairo_save(cr);
    // Note heads are ellipses scaled 6 by 4.6; the second sits 17 points right and 17 * 0.18 =
    // 3.06 points higher.
    cairo_translate(cr, x, 40 - (x - 20) * 0.18);
    cairo_scale(cr, 6, 4.6);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  cairo_rectangle(cr, 23.6, 16, 2.6, 24);
  cairo_rectangle(cr, 40.6, 13, 2.6, 24);
  cairo_fill(cr);
  // The beam joins the tops of the two stems and is 6.5 points deep on each side.
  cairo_move_to(cr, 23.6, 16);
  cairo_line_to(cr, 43.2, 11);
  cairo_line_to(cr, 43.2, 17.5);
  cairo_line_to(cr, 23.6, 22.5);
  cairo_close_path(cr);
  cairo_fill(cr);
}

// 编程学堂: angle brackets round a slash.
void sampleCodingIcon(cairo_t* cr) {
  iconBackground(cr, "4a5368", "2b3140");
  setHex(cr, "6abfde");
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (int side : {-1, 1}) {
    // Brackets mirrored about 28.5: the left one runs x 20.5 to 11.5 and back, the right one 36.5
    // to 45.5 and back.
    cairo_move_to(cr, 28.5 + side * 8, 19);
    cairo_line_to(cr, 28.5 + side * 17, 28.5);
    cairo_line_to(cr, 28.5 + side * 8, 38);
    cairo_set_line_width(cr, 4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  }
  setHex(cr, "ffffff");
  strokeLine(cr, 31.5, 16, 25.5, 41, 3.4);
}

// 文件管家: a folder.
void sampleFilesIcon(cairo_t* cr) {
  iconBackground(cr, "ffd75e", "f2b61e");
  // A translucent tab and back panel, then an opaque front 5 points lower, so the back's top edge
  // shows above the front.
  setHex(cr, "ffffff", 0.75);
  roundedRect(cr, 10, 14, 18, 10, 3);
  cairo_fill(cr);
  roundedRect(cr, 10, 18, 37, 26, 3.5);
  cairo_fill(cr);
  setHex(cr, "ffffff");
  roundedRect(cr, 10, 23, 37, 21, 3.5);
  cairo_fill(cr);
}

// 考试题库: a sheet with ticked lines.
void sampleExamIcon(cairo_t* cr) {
  iconBackground(cr, "3fc7c0", "19968f");
  setHex(cr, "ffffff");
  roundedRect(cr, 14, 9, 29, 39, 3.5);
  cairo_fill(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (int row = 0; row < 3; ++row) {
    // Rows at y 18, 28 and 38, each a tick followed by a light line.
    double y = 18 + row * 10;
    setHex(cr, "19968f");
    cairo_move_to(cr, 18, y);
    cairo_line_to(cr, 20.5, y + 2.5);
    cairo_line_to(cr, 24.5, y - 2.5);
    cairo_set_line_width(cr, 1.8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    setHex(cr, "b5dedb");
    strokeLine(cr, 28, y, 38.5, y, 2.2);
  }
}

// One output picture: its name under the resources directory, its size in points and its drawing
// function.
struct Picture {
  const char* name;   // without ".png", below the resources directory
  int width, height;  // points
  bool bothScales;    // false: only the 2x file ships, under the name as it is
  void (*draw)(cairo_t*);
};

// Each function draws in points; write scales the context, so one function serves both 1x and 2x.
// Names with a folder part, such as sample-icons/, make main create that folder.
const Picture kPictures[] = {
    {"button", 20, 20, true, searchButton},
    {"button1", 11, 11, true, downloadButton},
    {"button1_h", 11, 11, true, downloadButtonPressed},
    {"搜索底框_", 41, 31, true, searchFieldFrame},
    {"放大镜_", 16, 16, true, magnifier},
    {"搜索框内的叉号_", 16, 16, true, clearCross},
    {"更多_bg", 11, 11, true, sheetPanel},
    {"广场模块bg", 11, 11, true, sheetCancelButton},
    {"blueArrow", 30, 55, true, loadMoreArrow},
    {"劳资兹盗啦_", 14, 14, true, checkBoxOff},
    {"劳资兹盗啦_s", 14, 14, true, checkBoxOn},
    {"camera_bg_2", 44, 44, true, cameraPlaceholder},
    {"4号圆角屏蔽", 44, 44, true, cornerMask},
    {"刷新底_", 40, 40, true, refreshBase},
    {"刷新logo0_", 40, 40, true, refreshLoadingMark},
    {"刷新下拉_", 40, 40, true, refreshPullMark},
    {"更多_icon_safari", 60, 60, true, browserIcon},
    {"更多_复制链接", 60, 60, true, copyLinkIcon},
    {"更多_icon_微信", 60, 60, true, weChatIcon},
    {"更多_icon_朋友圈", 60, 60, true, momentsIcon},
    {"更多_icon_QQ空间", 60, 60, true, qZoneIcon},
    {"Icon@2x", 60, 60, false, appIcon},
    {"Default_share@2x", 100, 100, false, shareThumbnail},
    {"sample-icons/app-1", 57, 57, false, sampleSearchHelperIcon},
    {"sample-icons/app-2", 57, 57, false, sampleSeriesIcon},
    {"sample-icons/app-3", 57, 57, false, sampleReaderIcon},
    {"sample-icons/app-4", 57, 57, false, sampleFilmsIcon},
    {"sample-icons/app-5", 57, 57, false, sampleMusicIcon},
    {"sample-icons/app-6", 57, 57, false, sampleCodingIcon},
    {"sample-icons/app-7", 57, 57, false, sampleFilesIcon},
    {"sample-icons/app-8", 57, 57, false, sampleExamIcon},
};

bool write(const Picture& picture, int scale, const std::string& path) {
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width * scale, picture.height * scale);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  picture.draw(cr);
  // The context is destroyed before writing; the surface keeps the drawn pixels until it is itself
  // destroyed.
  cairo_destroy(cr);
  bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  // A failed write is reported and returns false; main carries on with the remaining pictures.
  if (!written) std::fprintf(stderr, "make-images: cannot write %s\n", path.c_str());
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  // A wrong argument count exits with 2, which keeps it apart from 1 for a failed write.
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-images <resources-dir>\n");
    return 2;
  }
  std::string directory = argv[1];
  bool ok = true;
  for (const Picture& picture : kPictures) {
    std::string base = directory + "/" + picture.name;
    std::error_code error;
    // Makes any folder in the picture's name. Errors go into error and are not checked here; a
    // folder that cannot be made leads to a failed write below.
    std::filesystem::create_directories(std::filesystem::path(base).parent_path(), error);
    if (picture.bothScales) {
      // write is called before && ok, so every picture is attempted even after a failure, and ok
      // ends false if any write failed.
      ok = write(picture, 1, base + ".png") && ok;
      ok = write(picture, 2, base + "@2x.png") && ok;
    } else {
      // Pictures marked for 2x only are drawn at scale 2 under their plain name plus ".png".
      ok = write(picture, 2, base + ".png") && ok;
    }
  }
  return ok ? 0 : 1;
}
