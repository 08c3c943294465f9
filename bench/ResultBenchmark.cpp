// The result page at scale 2 beside its floor, in one run:
// - the floors: the rows on screen (title, two-line description, link and separator of each) drawn
//   with Cairo and Pango directly, one new PangoLayout per text; and the same rows scrolled as the
//   page scrolls, each row's layouts kept while it stays in view (the work a scrolling frame does);
// - one frame while the page scrolls: the scroll step, the table's layout of the rows that come into
//   view (reused cells filled with new hits, keyword coloured), and the draw of the whole screen with
//   its navigation bar;
// - the process's memory with ten result pages (one per cloud-drive type, views loaded and laid out)
//   each holding ten pages of hits fetched from a loopback search endpoint, beside the memory before
//   and the growth; measured first, before any other benchmark has drawn.
// The ratios to the floors (medians with --benchmark_repetitions) and the memory figures are printed after the table.

#include <benchmark/benchmark.h>

#include <httplib.h>
#include <pango/pangocairo.h>
#include <unistd.h>
#include "bench/BenchLoopback.h"
#include "bench/CorpusPages.h"
#include "bench/BareFrame.h"
#include "bench/FloorRatioReporter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/VXEndpoints.h"
#include "core/VXSearchResult.h"
#include "core/VXSearchService.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/drawing/UIColor.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/rendering/ViewRenderer.h"
#include "platform/uikit/text/FontConfiguration.h"
#include "platform/uikit/text/UIFont.h"
#include "platform/uikit/views/UIWindow.h"
#include "screens/results/VXResultCell.h"
#include "screens/results/VXResultView.h"
#include "screens/results/VXResultViewController.h"
#include "toolkit/controllers/VXNavigationController.h"
#include "toolkit/pull-table/DragListView.h"
#include "toolkit/pull-table/KeloRefreshTableHeaderView.h"

namespace {

constexpr double kScale = 2;
constexpr CGFloat kWidth = 320, kHeight = 568;
constexpr CGFloat kTopInset = 70;
// A brisk fling at 120 Hz: 1,440 points a second.
constexpr CGFloat kScrollStep = 12;
constexpr int kListedHits = 100;
const std::string kKeyWord = "音乐";

using Record = CorpusPages::Record;

const Record& recordAt(long long index) { return CorpusPages::shared().at(index); }

void mountSearch(httplib::Server& server) { CorpusPages::shared().mount(server); }

// The search endpoint on a loopback port for the whole run, with its scratch home.
class Loopback {
 public:
  Loopback() : server_(mountSearch) { setenv("VEXLO_SEARCH_HOST", server_.hostAndPort().c_str(), 1); }

 private:
  BenchLoopback server_;
};

Loopback& loopback() {
  static Loopback instance;
  return instance;
}

double residentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

constexpr double kSearchSeconds = 30;
// The header's reset after a refresh takes 1.5 s (KeloRefreshTableHeaderView).
constexpr double kHeaderResetSeconds = 10;

bool awaitSearch(const std::shared_ptr<DragListView>& table) {
  return RunLoop::main().runUntil([&] { return !table->pullTableIsRefreshing() && !table->pullTableIsLoadingMore(); },
                                  kSearchSeconds);
}

// The refresh header back at rest: its inset reset and its pictures hidden.
bool awaitHeaderAtRest(const std::shared_ptr<DragListView>& table) {
  const auto& header = table->refreshView();
  if (!header) return true;
  return RunLoop::main().runUntil(
      [&] {
        return !header->isLoading() && header->waitingLoadingImageView()->isHidden() &&
               table->contentInset().top == header->defaultEdgeInsets().top;
      },
      kHeaderResetSeconds);
}

// --- Memory: ten types holding ten pages each. Registered first, so that the figure does not
// depend on what the frame benchmarks left in the process.

double memoryBefore = 0, memoryAfter = 0;

// A result page of `type` in the window, holding ten pages of hits; its error when a search failed.
std::optional<std::string> loadTenPages(const std::shared_ptr<UIWindow>& window, std::size_t type,
                                        std::vector<std::shared_ptr<VXResultViewController>>& pages) {
  auto page = make<VXResultViewController>(&VXResultViewController::init);
  page->setKeyWord(kKeyWord);
  page->setPanType(type);
  pages.push_back(page);
  window->addSubview(page->view());  // loads the view: the first search starts
  auto table = page->mainView()->detailTableView();
  if (!awaitSearch(table)) return "first search timed out";
  for (int more = 1; more < 10; ++more) {
    table->setPullTableIsLoadingMore(true);
    page->moreSearchResult();
    if (!awaitSearch(table)) return "further search timed out";
  }
  if (table->numberOfRowsInSection(0) != kListedHits) return "a type does not hold ten pages";
  return std::nullopt;
}

void BM_TenTypesOfTenPagesMemory(benchmark::State& state) {
  for (auto _ : state) {
    memoryBefore = residentMegabytes();
    auto window = make<UIWindow>(&UIWindow::initWithFrame, CGRectMake(0, 0, kWidth, kHeight));
    window->makeKeyAndVisible();
    std::vector<std::shared_ptr<VXResultViewController>> pages;
    std::optional<std::string> error;
    for (std::size_t type = 0; type < VXEndpoints::kPanTypeCount && !error; ++type)
      error = loadTenPages(window, type, pages);
    if (!error) {
      window->layoutIfNeeded();
      memoryAfter = residentMegabytes();
    }
    for (const auto& page : pages) page->view()->removeFromSuperview();
    if (error) {
      state.SkipWithError(error->c_str());
      return;
    }
  }
  state.counters["RSS_MB"] = memoryAfter;
  state.counters["RSS_before_MB"] = memoryBefore;
  state.counters["RSS_growth_MB"] = memoryAfter - memoryBefore;
}
BENCHMARK(BM_TenTypesOfTenPagesMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- The floor: the rows in view drawn with Cairo and Pango directly.

struct BareFonts {
  PangoContext* context = FontConfiguration::shared().createContext();
  std::shared_ptr<UIFont> title = UIFont::systemFontOfSize(14);
  std::shared_ptr<UIFont> small = UIFont::systemFontOfSize(12);
};

BareFonts& bareFonts() {
  static BareFonts fonts;
  return fonts;
}

PangoLayout* bareLayout(PangoContext* context, const std::string& text, const std::shared_ptr<UIFont>& font,
                        int lines) {
  PangoLayout* layout = pango_layout_new(context);
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  pango_layout_set_font_description(layout, font->pangoFontDescription());
  pango_layout_set_width(layout, static_cast<int>((kWidth - 14) * PANGO_SCALE));
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
  pango_layout_set_height(layout, -lines);
  return layout;
}

void bareText(cairo_t* cr, const std::string& text, const std::shared_ptr<UIFont>& font, int lines, CGFloat x,
              CGFloat y) {
  PangoLayout* layout = bareLayout(bareFonts().context, text, font, lines);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
}

// A row's three texts, laid out once while the row stays in view.
struct KeptRow {
  PangoLayout* title;
  PangoLayout* content;
  PangoLayout* link;
};

KeptRow keptRow(PangoContext* context, long long index) {
  const Record& record = recordAt(index);
  return {bareLayout(context, record.title, bareFonts().title, 1),
          bareLayout(context, record.content, bareFonts().small, 2),
          bareLayout(context, "链接：" + record.url, bareFonts().small, 1)};
}

void release(const KeptRow& row) {
  g_object_unref(row.title);
  g_object_unref(row.content);
  g_object_unref(row.link);
}

void drawKeptRow(cairo_t* cr, const KeptRow& row, CGFloat top) {
  cairo_set_source_rgb(cr, 0x31 / 255.0, 0x37 / 255.0, 0x46 / 255.0);
  cairo_move_to(cr, 7, top + 7);
  pango_cairo_show_layout(cr, row.title);
  cairo_set_source_rgb(cr, 0xab / 255.0, 0xa0 / 255.0, 0xa2 / 255.0);
  cairo_move_to(cr, 7, top + 35);
  pango_cairo_show_layout(cr, row.content);
  cairo_move_to(cr, 7, top + 72);
  pango_cairo_show_layout(cr, row.link);
  cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
  cairo_rectangle(cr, 0, top + 89, kWidth, 1);
  cairo_fill(cr);
}

// The floor of a scrolling frame: the hundred rows scrolled by `step` points a frame, down to the end
// and back up as the page frames go, each row in view drawn from layouts made when it came into view
// and released when it left. The context is set up for the surfaces once, on a context of its own:
// pango_cairo_update_context every frame would lay every kept layout out again.
void scrollBareKeptLayouts(benchmark::State& state, CGFloat step) {
  const CGFloat rowHeight = VXResultCell::cellHeight();
  PangoContext* context = FontConfiguration::shared().createContext();
  cairo_t* setup = newBareFrame(kWidth, kHeight, kScale);
  pango_cairo_update_context(setup, context);
  endBareFrame(setup);
  std::map<long long, KeptRow> inView;
  const CGFloat top = -kTopInset, bottom = kListedHits * rowHeight - kHeight;
  CGFloat offset = top;
  for (auto _ : state) {
    if (offset + step > bottom || offset + step < top) step = -step;
    offset += step;
    long long first = std::max(0LL, static_cast<long long>(std::floor(offset / rowHeight)));
    long long last = std::min<long long>(kListedHits - 1, static_cast<long long>((offset + kHeight) / rowHeight));
    for (auto it = inView.begin(); it != inView.end();) {
      if (it->first >= first && it->first <= last) { ++it; continue; }
      release(it->second);
      it = inView.erase(it);
    }
    cairo_t* cr = newBareFrame(kWidth, kHeight, kScale);
    for (long long row = first; row <= last; ++row) {
      auto found = inView.find(row);
      if (found == inView.end()) found = inView.emplace(row, keptRow(context, row)).first;
      drawKeptRow(cr, found->second, static_cast<double>(row) * rowHeight - offset);
    }
    endBareFrame(cr);
  }
  for (const auto& [index, row] : inView) release(row);
  g_object_unref(context);
}

void BM_FloorScrollBareKeptLayouts(benchmark::State& state) { scrollBareKeptLayouts(state, kScrollStep); }
BENCHMARK(BM_FloorScrollBareKeptLayouts)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FloorScrollBareKeptLayoutsNewRowEachFrame(benchmark::State& state) {
  scrollBareKeptLayouts(state, VXResultCell::cellHeight());
}
BENCHMARK(BM_FloorScrollBareKeptLayoutsNewRowEachFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FloorDrawBareCairoPango(benchmark::State& state) {
  const CGFloat rowHeight = VXResultCell::cellHeight();
  int rowsInView = static_cast<int>((kHeight - kTopInset) / rowHeight) + 2;
  long long first = 0;
  for (auto _ : state) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(kWidth * kScale),
                                                          static_cast<int>(kHeight * kScale));
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, kScale, kScale);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    pango_cairo_update_context(cr, bareFonts().context);
    for (int row = 0; row < rowsInView; ++row) {
      const Record& record = recordAt(first + row);
      CGFloat top = kTopInset + row * rowHeight - 45;
      cairo_set_source_rgb(cr, 0x31 / 255.0, 0x37 / 255.0, 0x46 / 255.0);
      bareText(cr, record.title, bareFonts().title, 1, 7, top + 7);
      cairo_set_source_rgb(cr, 0xab / 255.0, 0xa0 / 255.0, 0xa2 / 255.0);
      bareText(cr, record.content, bareFonts().small, 2, 7, top + 35);
      bareText(cr, "链接：" + record.url, bareFonts().small, 1, 7, top + 72);
      cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
      cairo_rectangle(cr, 0, top + 89, kWidth, 1);
      cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    cairo_surface_destroy(surface);
    ++first;
  }
}
BENCHMARK(BM_FloorDrawBareCairoPango)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- One frame while the page scrolls.

struct ShownPage {
  std::shared_ptr<UIWindow> window;
  std::shared_ptr<VXNavigationController> navigation;
  std::shared_ptr<VXResultViewController> page;
};

// A result page in the navigation controller: its first search from the loopback endpoint, then its
// list replaced by a hundred corpus hits and the header back at rest. Nothing when a wait timed out.
std::optional<ShownPage> showFilledPage(benchmark::State& state) {
  ShownPage shown;
  shown.window = make<UIWindow>(&UIWindow::initWithFrame, CGRectMake(0, 0, kWidth, kHeight));
  shown.window->setBackgroundColor(UIColor::whiteColor());
  shown.window->makeKeyAndVisible();
  shown.page = make<VXResultViewController>(&VXResultViewController::init);
  shown.page->setKeyWord(kKeyWord);
  VXSearchService::ResultList hits;
  for (int n = 0; n < kListedHits; ++n) {
    auto hit = make<VXSearchResult>(&VXSearchResult::init);
    hit->setTitle(recordAt(n).title);
    hit->setDesc(recordAt(n).content);
    hit->setUrl(recordAt(n).url);
    hits.push_back(hit);
  }
  shown.navigation = make<VXNavigationController>(&VXNavigationController::initWithRootViewController, shown.page);
  shown.window->addSubview(shown.navigation->view());
  auto table = shown.page->mainView()->detailTableView();
  if (!awaitSearch(table)) {
    state.SkipWithError("first search timed out");
    return std::nullopt;
  }
  shown.page->searchService()->results()[0] = hits;
  table->reloadData();
  if (!awaitHeaderAtRest(table)) {
    state.SkipWithError("refresh header did not come to rest");
    return std::nullopt;
  }
  shown.window->layoutIfNeeded();
  return shown;
}

// Frames of `step` points each, down to the end of the list and back up.
void scrollFrames(benchmark::State& state, CGFloat step) {
  std::optional<ShownPage> filled = showFilledPage(state);
  if (!filled) return;
  ShownPage& shown = *filled;
  auto table = shown.page->mainView()->detailTableView();
  CGFloat top = -table->contentInset().top;
  CGFloat bottom = table->contentSize().height - table->bounds().size.height;
  ViewRenderer::renderToSurface(shown.window, kScale);
  for (auto _ : state) {
    CGPoint offset = table->contentOffset();
    if (offset.y + step > bottom || offset.y + step < top) step = -step;
    table->setContentOffset(CGPointMake(offset.x, offset.y + step));
    shown.window->layoutIfNeeded();
    benchmark::DoNotOptimize(ViewRenderer::renderToSurface(shown.window, kScale));
  }
  shown.window->removeFromSuperview();
}

// A brisk fling: a row comes into view every seven or eight frames.
void BM_ResultPageScrollFrame(benchmark::State& state) { scrollFrames(state, kScrollStep); }
BENCHMARK(BM_ResultPageScrollFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The worst case: a whole row comes into view, and a reused cell is filled, in every frame.
void BM_ResultPageScrollFrameNewRowEachFrame(benchmark::State& state) {
  scrollFrames(state, VXResultCell::cellHeight());
}
BENCHMARK(BM_ResultPageScrollFrameNewRowEachFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  NSLogSetSink([](const std::string&) {});
  UIScreen::mainScreen().setBoundsForTesting(CGRectMake(0, 0, kWidth, kHeight));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  try {
    CorpusPages::shared();  // read before the memory benchmark, whose growth is the pages' alone
    loopback();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "result_bench: %s\n", error.what());
    return 1;
  }
  FloorRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nBudget at 120 Hz: a frame is 8.333 ms, a quarter of it 2.083 ms.\n");
  reporter.printRatio("result page, frame while scrolling", "BM_ResultPageScrollFrame", "BM_FloorScrollBareKeptLayouts");
  reporter.printRatio("result page, a new row in every frame", "BM_ResultPageScrollFrameNewRowEachFrame",
                      "BM_FloorScrollBareKeptLayoutsNewRowEachFrame");
  reporter.printRatio("  (beside every text laid out anew)", "BM_ResultPageScrollFrame", "BM_FloorDrawBareCairoPango");
  if (memoryAfter > 0) {
    std::printf("memory, ten types of ten pages: %.1f MB resident (%.1f MB before, %.1f MB growth; budget 60 MB)\n",
                memoryAfter, memoryBefore, memoryAfter - memoryBefore);
  }
  benchmark::Shutdown();
  return 0;
}
