// A ten-row result list in a 320 x 568 window (icon, one-line truncated 15-point title, two-line grey
// 11-point description) drawn through the view renderer at scale 2, beside a bare Cairo and Pango draw of
// the same texts and icons; then the rows' layout with text measurement beside bare Pango measurement.
// Each floor comes twice: with a new layout per text (the work of new contents) and with layouts kept
// (the work of unchanged ones). Each frame's ratio, printed after the table, is to the floor that does
// its work: medians when run with --benchmark_repetitions.

#include <benchmark/benchmark.h>

#include <pango/pangocairo.h>
#include "bench/BareFrame.h"
#include "bench/FloorRatioReporter.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/NSLog.h"
#include "platform/uikit/drawing/UIColor.h"
#include "platform/uikit/drawing/UIImage.h"
#include "platform/uikit/rendering/ViewRenderer.h"
#include "platform/uikit/text/FontConfiguration.h"
#include "platform/uikit/text/UIFont.h"
#include "platform/uikit/views/UIImageView.h"
#include "platform/uikit/views/UILabel.h"
#include "platform/uikit/views/UIWindow.h"

namespace {

constexpr int kRows = 10;
constexpr double kScale = 2;
constexpr CGFloat kWindowWidth = 320, kWindowHeight = 568, kRowHeight = 56;
constexpr CGRect kIconFrame{{8, 6}, {44, 44}};
constexpr CGFloat kTextLeft = 60, kTextWidth = 252, kTitleTop = 6, kTitleHeight = 20, kDescriptionTop = 27;
constexpr CGFloat kTitleSize = 15, kDescriptionSize = 11, kGrey = 0.5;

struct RowText {
  std::string title, description;
};

// Two pages of ten results from the sample corpus: the benchmarks that change the list's contents
// alternate between them, so that nothing measured for one page answers for the other.
std::array<std::vector<RowText>, 2> loadPages() {
  std::ifstream file(std::string(VEXLO_RESOURCES_DIR) + "/sample-corpus.json");
  nlohmann::json records = nlohmann::json::parse(file)["records"];
  std::array<std::vector<RowText>, 2> pages;
  for (int index = 0; index < 2 * kRows; ++index) {
    pages[index / kRows].push_back(
        {records.at(index).at("title").get<std::string>(), records.at(index).at("content").get<std::string>()});
  }
  return pages;
}

const std::array<std::vector<RowText>, 2>& pages() {
  static const auto kLoaded = loadPages();
  return kLoaded;
}

std::shared_ptr<UIImage> icon() { return UIImage::imageNamed("camera_bg_2"); }

// One result row: the description is as tall as its (at most two) lines, the title as wide as its text.
class ResultRow : public UIView {
 public:
  void initWithFrame(const CGRect& frame) override {
    UIView::initWithFrame(frame);
    iconView_ = make<UIImageView>(&UIImageView::initWithFrame, kIconFrame);
    iconView_->setImage(icon());
    title_ = make<UILabel>(&UILabel::initWithFrame, {{kTextLeft, kTitleTop}, {kTextWidth, kTitleHeight}});
    title_->setFont(UIFont::systemFontOfSize(kTitleSize));
    description_ = make<UILabel>(&UILabel::initWithFrame, {{kTextLeft, kDescriptionTop}, {kTextWidth, 0}});
    description_->setFont(UIFont::systemFontOfSize(kDescriptionSize));
    description_->setTextColor(UIColor::colorWithWhite(kGrey, 1));
    description_->setNumberOfLines(2);
    addSubview(iconView_);
    addSubview(title_);
    addSubview(description_);
  }

  void show(const RowText& text) {
    title_->setText(text.title);
    description_->setText(text.description);
    setNeedsLayout();
  }

  void layoutSubviews() override {
    CGSize title = title_->sizeThatFits({kTextWidth, kTitleHeight});
    title_->setFrame({{kTextLeft, kTitleTop}, {std::min(title.width, kTextWidth), kTitleHeight}});
    CGSize description = description_->sizeThatFits({kTextWidth, 0});
    description_->setFrame({{kTextLeft, kDescriptionTop}, {kTextWidth, description.height}});
  }

 private:
  std::shared_ptr<UIImageView> iconView_;
  std::shared_ptr<UILabel> title_, description_;
};

struct ResultList {
  std::shared_ptr<UIWindow> window;
  std::vector<std::shared_ptr<ResultRow>> rows;

  void show(const std::vector<RowText>& page) {
    for (int row = 0; row < kRows; ++row) rows[row]->show(page[row]);
  }
};

ResultList makeList() {
  ResultList list;
  list.window = make<UIWindow>(&UIWindow::initWithFrame, {{0, 0}, {kWindowWidth, kWindowHeight}});
  list.window->setBackgroundColor(UIColor::whiteColor());
  list.window->setHidden(false);
  for (int row = 0; row < kRows; ++row) {
    auto view = make<ResultRow>(&ResultRow::initWithFrame, {{0, row * kRowHeight}, {kWindowWidth, kRowHeight}});
    list.window->addSubview(view);
    list.rows.push_back(view);
  }
  list.show(pages()[0]);
  return list;
}

// --- The floor: Pango and Cairo directly, one layout per text, on the project's pinned fonts.

struct BareFonts {
  PangoContext* context = FontConfiguration::shared().createContext();
  std::shared_ptr<UIFont> title = UIFont::systemFontOfSize(kTitleSize);
  std::shared_ptr<UIFont> description = UIFont::systemFontOfSize(kDescriptionSize);
};

BareFonts& bareFonts() {
  static BareFonts fonts;
  return fonts;
}

PangoLayout* titleLayout(PangoContext* context, const std::string& text, bool limited) {
  PangoLayout* layout = pango_layout_new(context);
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  pango_layout_set_font_description(layout, bareFonts().title->pangoFontDescription());
  if (limited) {
    pango_layout_set_width(layout, static_cast<int>(kTextWidth * PANGO_SCALE));
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    pango_layout_set_height(layout, -1);
  }
  return layout;
}

PangoLayout* descriptionLayout(PangoContext* context, const std::string& text) {
  PangoLayout* layout = pango_layout_new(context);
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  pango_layout_set_font_description(layout, bareFonts().description->pangoFontDescription());
  pango_layout_set_width(layout, static_cast<int>(kTextWidth * PANGO_SCALE));
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
  pango_layout_set_height(layout, -2);
  return layout;
}

void bareDrawIcon(cairo_t* context, cairo_surface_t* pixels, CGFloat top) {
  cairo_save(context);
  cairo_rectangle(context, kIconFrame.origin.x, top + kIconFrame.origin.y, kIconFrame.size.width,
                  kIconFrame.size.height);
  cairo_clip(context);
  cairo_translate(context, kIconFrame.origin.x, top + kIconFrame.origin.y);
  cairo_scale(context, kIconFrame.size.width / cairo_image_surface_get_width(pixels),
              kIconFrame.size.height / cairo_image_surface_get_height(pixels));
  cairo_set_source_surface(context, pixels, 0, 0);
  cairo_paint(context);
  cairo_restore(context);
}

void bareDrawText(cairo_t* context, PangoLayout* layout, CGFloat x, CGFloat y, bool release) {
  cairo_move_to(context, x, y);
  pango_cairo_show_layout(context, layout);
  if (release) g_object_unref(layout);
}

// --- (a) and (b): drawing at scale 2.

void drawRows(cairo_t* cr, const std::vector<std::pair<PangoLayout*, PangoLayout*>>& layouts, bool release) {
  std::shared_ptr<UIImage> image = icon();
  for (int row = 0; row < kRows; ++row) {
    CGFloat top = row * kRowHeight;
    bareDrawIcon(cr, image->cairoSurface(), top);
    cairo_set_source_rgb(cr, 0, 0, 0);
    bareDrawText(cr, layouts[row].first, kTextLeft, top + kTitleTop, release);
    cairo_set_source_rgb(cr, kGrey, kGrey, kGrey);
    bareDrawText(cr, layouts[row].second, kTextLeft, top + kDescriptionTop, release);
  }
}

std::vector<std::pair<PangoLayout*, PangoLayout*>> pageLayouts(PangoContext* context, const std::vector<RowText>& page) {
  std::vector<std::pair<PangoLayout*, PangoLayout*>> layouts;
  layouts.reserve(page.size());
  for (const RowText& row : page)
    layouts.emplace_back(titleLayout(context, row.title, true), descriptionLayout(context, row.description));
  return layouts;
}

// Floor of a frame whose texts are new: one new layout per text, laid out and drawn.
void BM_FloorDrawBareCairoPango(benchmark::State& state) {
  PangoContext* context = bareFonts().context;
  for (auto _ : state) {
    cairo_t* cr = newBareFrame(kWindowWidth, kWindowHeight, kScale);
    pango_cairo_update_context(cr, context);
    drawRows(cr, pageLayouts(context, pages()[0]), true);
    endBareFrame(cr);
  }
}
BENCHMARK(BM_FloorDrawBareCairoPango)->Unit(benchmark::kMillisecond)->UseRealTime();

// Floor of a frame with nothing changed: the layouts are made and laid out once, then only drawn. The
// context is set up for the surfaces once, on a context of its own: updating it every frame (as
// pango_cairo_update_context does, whatever changed) would lay every kept layout out again.
void BM_FloorDrawBareKeptLayouts(benchmark::State& state) {
  PangoContext* context = FontConfiguration::shared().createContext();
  cairo_t* setup = newBareFrame(kWindowWidth, kWindowHeight, kScale);
  pango_cairo_update_context(setup, context);
  endBareFrame(setup);
  auto layouts = pageLayouts(context, pages()[0]);
  for (auto& [title, description] : layouts) {
    pango_layout_get_line_count(title);  // laid out before timing
    pango_layout_get_line_count(description);
  }
  for (auto _ : state) {
    cairo_t* cr = newBareFrame(kWindowWidth, kWindowHeight, kScale);
    drawRows(cr, layouts, false);
    endBareFrame(cr);
  }
  for (auto& [title, description] : layouts) {
    g_object_unref(title);
    g_object_unref(description);
  }
  g_object_unref(context);
}
BENCHMARK(BM_FloorDrawBareKeptLayouts)->Unit(benchmark::kMillisecond)->UseRealTime();

// A frame after the list's contents changed: new texts, layout and drawing.
void BM_ListNewContentsFrame(benchmark::State& state) {
  ResultList list = makeList();
  int page = 0;
  for (auto _ : state) {
    page = 1 - page;
    list.show(pages()[page]);
    benchmark::DoNotOptimize(ViewRenderer::renderToSurface(list.window, kScale));
  }
}
BENCHMARK(BM_ListNewContentsFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first frame of a list that was just built and laid out, and then frames with nothing changed.
void BM_ListFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    ResultList list = makeList();
    list.window->layoutIfNeeded();
    state.ResumeTiming();
    benchmark::DoNotOptimize(ViewRenderer::renderToSurface(list.window, kScale));
  }
}
BENCHMARK(BM_ListFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ListSteadyFrame(benchmark::State& state) {
  ResultList list = makeList();
  ViewRenderer::renderToSurface(list.window, kScale);
  for (auto _ : state) benchmark::DoNotOptimize(ViewRenderer::renderToSurface(list.window, kScale));
}
BENCHMARK(BM_ListSteadyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- (c): layout with text measurement.

void BM_FloorMeasureBarePango(benchmark::State& state) {
  PangoContext* context = FontConfiguration::shared().measuringContext();
  int page = 0;
  for (auto _ : state) {
    page = 1 - page;
    for (const RowText& row : pages()[page]) {
      int width = 0, height = 0;
      PangoLayout* title = titleLayout(context, row.title, false);
      pango_layout_get_size(title, &width, &height);
      benchmark::DoNotOptimize(width);
      g_object_unref(title);
      PangoLayout* description = descriptionLayout(context, row.description);
      pango_layout_get_size(description, &width, &height);
      benchmark::DoNotOptimize(height);
      g_object_unref(description);
    }
  }
}
BENCHMARK(BM_FloorMeasureBarePango)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Floor of measuring unchanged texts: layouts made once, their sizes asked again.
void BM_FloorMeasureKeptLayouts(benchmark::State& state) {
  PangoContext* context = FontConfiguration::shared().measuringContext();
  std::vector<PangoLayout*> layouts;
  for (const RowText& row : pages()[0]) {
    layouts.push_back(titleLayout(context, row.title, false));
    layouts.push_back(descriptionLayout(context, row.description));
  }
  for (auto _ : state) {
    for (PangoLayout* layout : layouts) {
      int width = 0, height = 0;
      pango_layout_get_size(layout, &width, &height);
      benchmark::DoNotOptimize(width + height);
    }
  }
  for (PangoLayout* layout : layouts) g_object_unref(layout);
}
BENCHMARK(BM_FloorMeasureKeptLayouts)->Unit(benchmark::kMicrosecond)->UseRealTime();

// New texts in every row, then the list's layout pass (each row measures its title and description).
void BM_ListLayoutNewContents(benchmark::State& state) {
  ResultList list = makeList();
  int page = 0;
  for (auto _ : state) {
    page = 1 - page;
    list.show(pages()[page]);
    list.window->layoutIfNeeded();
  }
}
BENCHMARK(BM_ListLayoutNewContents)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The layout pass again with the texts unchanged (rows marked for layout, as a resize would).
void BM_ListLayoutUnchanged(benchmark::State& state) {
  ResultList list = makeList();
  list.window->layoutIfNeeded();
  for (auto _ : state) {
    for (const auto& row : list.rows) row->setNeedsLayout();
    list.window->layoutIfNeeded();
  }
}
BENCHMARK(BM_ListLayoutUnchanged)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  NSLogSetSink([](const std::string&) {});
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  FloorRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nBudget at 120 Hz: a frame is 8.333 ms, a quarter of it 2.083 ms.\n");
  reporter.printRatio("list, new contents frame (texts, layout, draw)", "BM_ListNewContentsFrame",
                      "BM_FloorDrawBareCairoPango");
  reporter.printRatio("list, first frame after building", "BM_ListFirstFrame", "BM_FloorDrawBareCairoPango");
  reporter.printRatio("list, steady frame", "BM_ListSteadyFrame", "BM_FloorDrawBareKeptLayouts");
  reporter.printRatio("layout + measurement, new contents", "BM_ListLayoutNewContents", "BM_FloorMeasureBarePango");
  reporter.printRatio("layout + measurement, unchanged texts", "BM_ListLayoutUnchanged", "BM_FloorMeasureKeptLayouts");
  benchmark::Shutdown();
  return 0;
}
