// The real window host under a display (run it under Xvfb: xvfb-run -a -s
// "-screen 0 800x1300x24" build/bench/window_bench; the screen must hold the window at
// scale 2 with WindowFit's margin, 688 x 1184, or the launch children exit with 4, the
// wrong scale), beside its floor, in one run:
// - the floor: a bare SDL present of a picture of the same size, through the same
//   kind of renderer: the streaming texture locked and unlocked, copied to the
//   window and presented;
// - one window frame while a result page scrolls: a wheel event pushed into SDL's
//   queue wakes the host, whose frame hands it to the list (scroll step, the rows
//   that come into view laid out), draws the screen into the texture and presents
//   it; timed from the push to the present.
// The page is a result page of the sample endpoint on loopback (keyword "20": three
// pages of hits) at scale 2.
// Whole processes of this program, each timed from spawn to reaped (ChildProcess):
// - the floor: a bare SDL window made as the host makes its own (same size, same
//   renderer choice, a streaming texture), one picture presented, then exit;
// - the launch: the window host installed and the application launched as `vexlo`
//   does, run until the first frame is presented (its picture the home page), then exit;
// - the memory: the same launch, then a search typed on the home page, all ten types
//   visited and ten pages loaded in each, the window drawing all along; resident size
//   and threads read at the end, beside the floor's.
// The ratios to the floors are printed after the table, with the machine's load.
// Run it as a person (a user who is not root) as well: libX11 keeps its compose cache only for such
// a user, and the host and the floor's child name the same one (ComposeCache; docs/render-performance.md).

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/ComposeCache.h"
#include "app/HeadlessDriver.h"
#include "app/WindowHost.h"
#include "bench/BenchLoopback.h"
#include "bench/ChildProcess.h"
#include "bench/CorpusPages.h"
#include "bench/FloorRatioReporter.h"
#include "core/VXEndpoints.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/controls/UITextField.h"
#include "platform/uikit/drawing/UIColor.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/layers/CALayer.h"
#include "platform/uikit/views/UIApplicationMain.h"
#include "platform/uikit/views/UIWindow.h"
#include "screens/root/VXIndexSwitchViewController.h"
#include "screens/home/VXIndexView.h"
#include "screens/home/VXIndexViewController.h"
#include "screens/results/VXResultSwitchViewController.h"
#include "screens/results/VXResultView.h"
#include "screens/results/VXResultViewController.h"
#include "screens/shell/AppDelegate.h"
#include "toolkit/pull-table/DragListView.h"
#include "toolkit/controllers/VXNavigationController.h"
#include "tools/sample-endpoint/SampleEndpoint.h"

namespace {

constexpr int kScale = 2;
constexpr CGFloat kWidth = 320, kHeight = 568;
// A brisk fling at 120 Hz: 1,440 points a second.
constexpr CGFloat kScrollStep = 12;
constexpr double kWaitSeconds = 30;

BenchLoopback& loopback() {
  static SampleEndpoint endpoint(VEXLO_RESOURCES_DIR);
  static BenchLoopback server([](httplib::Server& routes) { endpoint.mount(routes); });
  return server;
}

bool settled(const std::shared_ptr<DragListView>& table) {
  return !table->pullTableIsRefreshing() && !table->pullTableIsLoadingMore();
}

// The host's window with a result page of three pages of hits, the header at rest.
struct ShownPage {
  WindowHost host{kScale};
  std::shared_ptr<UIWindow> window;
  std::shared_ptr<VXNavigationController> navigation;
  std::shared_ptr<VXResultViewController> page;
  std::shared_ptr<DragListView> table;
};

std::unique_ptr<ShownPage> showPage(benchmark::State& state) {
  auto shown = std::make_unique<ShownPage>();
  if (!shown->host.install()) {
    state.SkipWithError(("needs a display (run under xvfb-run): " + shown->host.failure()).c_str());
    return nullptr;
  }
  shown->window = make<UIWindow>(&UIWindow::initWithFrame, CGRectMake(0, 0, kWidth, kHeight));
  shown->window->setBackgroundColor(UIColor::whiteColor());
  shown->window->makeKeyAndVisible();
  shown->page = make<VXResultViewController>(&VXResultViewController::init);
  shown->page->setKeyWord("20");
  shown->page->setPanType(0);
  shown->navigation = make<VXNavigationController>(&VXNavigationController::initWithRootViewController, shown->page);
  shown->window->addSubview(shown->navigation->view());
  shown->table = shown->page->mainView()->detailTableView();
  auto& table = shown->table;
  bool loaded = RunLoop::main().runUntil([&] { return settled(table); }, kWaitSeconds);
  for (int more = 1; loaded && more < 3; ++more) {
    table->setPullTableIsLoadingMore(true);
    shown->page->moreSearchResult();
    loaded = RunLoop::main().runUntil([&] { return settled(table); }, kWaitSeconds);
  }
  // The refresh header resets 1.2 s after its refresh, over 0.3 s.
  loaded = loaded && RunLoop::main().runUntil([&] { return table->contentInset().top == 70; }, kWaitSeconds);
  if (!loaded || table->numberOfRowsInSection(0) < 30) {
    state.SkipWithError("the result page did not load its three pages");
    return nullptr;
  }
  return shown;
}

void push(SDL_Event event) { SDL_PushEvent(&event); }

// Made once for the run, as SDL starts once in the application; closed by main.
std::unique_ptr<ShownPage> shown;
bool showTried = false;

ShownPage* shownPage(benchmark::State& state) {
  if (!std::exchange(showTried, true)) shown = showPage(state);
  if (!shown) state.SkipWithError("no result page in a window");
  return shown.get();
}

void BM_WindowFrameWhileScrolling(benchmark::State& state) {
  ShownPage* page = shownPage(state);
  if (!page) return;
  SDL_Event motion{};
  motion.motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 160 * kScale;
  motion.motion.y = 350 * kScale;
  push(motion);
  const auto& table = page->table;
  CGFloat step = kScrollStep;
  std::uint64_t fillsBefore = CALayer::backgroundFillsDrawn();
  for (auto _ : state) {
    CGFloat y = table->contentOffset().y;
    CGFloat bottom = table->contentSize().height - table->bounds().size.height;
    if (y + step > bottom || y + step < -table->contentInset().top) step = -step;
    std::uint64_t presented = page->host.framesPresented();
    SDL_Event wheel{};
    wheel.wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = static_cast<float>(-step / WindowHost::kPointsPerWheelNotch);
    wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    push(wheel);
    if (!RunLoop::main().runUntil([&] { return page->host.framesPresented() > presented; }, kWaitSeconds)) {
      state.SkipWithError("no frame was presented");
      return;
    }
  }
  state.counters["fills"] = benchmark::Counter(static_cast<double>(CALayer::backgroundFillsDrawn() - fillsBefore),
                                               benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WindowFrameWhileScrolling)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same present with nothing drawn: a second window of the host's size, through
// the renderer SDL picks for it as it does for the host.
void BM_FloorBareSDLPresent(benchmark::State& state) {
  if (!shownPage(state)) return;  // SDL started as for the frame, with its renderer choice
  int width = static_cast<int>(kWidth) * kScale, height = static_cast<int>(kHeight) * kScale;
  SDL_Window* window = SDL_CreateWindow("floor", 0, 0, width, height, 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                      SDL_TEXTUREACCESS_STREAMING, width, height)
                                  : nullptr;
  if (texture) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0) state.SetLabel(info.name);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    for (auto _ : state) {
      void* pixels = nullptr;
      int pitch = 0;
      SDL_LockTexture(texture, nullptr, &pixels, &pitch);
      benchmark::DoNotOptimize(pixels);
      SDL_UnlockTexture(texture);
      SDL_RenderCopy(renderer, texture, nullptr, nullptr);
      SDL_RenderPresent(renderer);
    }
  } else {
    state.SkipWithError(SDL_GetError());
  }
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
}
BENCHMARK(BM_FloorBareSDLPresent)->Unit(benchmark::kMillisecond)->UseRealTime();


// --- Whole processes: launch to the first frame, and memory with ten types of ten pages.

constexpr const char* kChildFlag = "--window-child";
constexpr const char* kBareMode = "bare";
constexpr const char* kLaunchMode = "launch";
constexpr const char* kMemoryMode = "memory";
constexpr unsigned kLaunchChildSeconds = 10;  // a child that hangs is ended by its alarm and counts as failed
constexpr unsigned kMemoryChildSeconds = 120;
constexpr double kLaunchBudgetMilliseconds = 60;
constexpr double kMemoryBudgetMegabytes = 60;
constexpr int kTypePages = 10;
const std::string kMemoryKeyWord = "音乐";

enum class ChildExit { Done = 0, NoWindow = 3, WrongScale = 4, NoDelegate = 5, NotShown = 6, Stalled = 7 };

[[noreturn]] void exitChild(ChildExit code) { std::_Exit(static_cast<int>(code)); }

// Where a launching child has got to, on the monotonic clock that the parent's spawn time is read on
// (steady_clock): main entered, the window made (SDL started, window, renderer and texture, shown),
// the application launched, the first frame presented. A mark not reached stays 0.
enum class Mark { Main, Window, Launched, Presented, Count };
std::array<long long, static_cast<std::size_t>(Mark::Count)> marks{};

long long monotonicNanos() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

void mark(Mark reached) { marks[static_cast<std::size_t>(reached)] = monotonicNanos(); }

// "<resident kB> <threads> <marks...>" on standard output, from /proc/self/status.
void printResidentSize() {
  std::ifstream status("/proc/self/status");
  long resident = 0, threads = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) resident = std::atol(line.c_str() + 6);
    if (line.rfind("Threads:", 0) == 0) threads = std::atol(line.c_str() + 8);
  }
  std::printf("%ld %ld %lld %lld %lld %lld\n", resident, threads, marks[0], marks[1], marks[2], marks[3]);
  std::fflush(stdout);
}

// The same SDL work as WindowHost::install and its first present, without the application.
[[noreturn]] void runBareWindowChild() {
  alarm(kLaunchChildSeconds);
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The compose cache the host names, so that SDL's input method starts as in the launch.
  ComposeCache composeCache(ComposeCache::directoryFor(ComposeCache::factsOfThisProcess()));
  if (SDL_Init(SDL_INIT_VIDEO) != 0) exitChild(ChildExit::NoWindow);
  int width = static_cast<int>(kWidth) * kScale, height = static_cast<int>(kHeight) * kScale;
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  WindowHost::preferSoftwareRenderer();
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  if (renderer) SDL_RenderSetLogicalSize(renderer, width, height);
  SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                      SDL_TEXTUREACCESS_STREAMING, width, height)
                                  : nullptr;
  if (!texture) exitChild(ChildExit::NoWindow);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  SDL_ShowWindow(window);
  SDL_StopTextInput();
  mark(Mark::Window);
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) exitChild(ChildExit::NoWindow);
  SDL_UnlockTexture(texture);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
  mark(Mark::Presented);
  printResidentSize();
  exitChild(ChildExit::Done);
}

// The application in the window host, as `vexlo` starts it, until its first frame is presented
// showing the home page's root container.
std::shared_ptr<VXIndexSwitchViewController> launchInWindow(WindowHost& host, double seconds) {
  NSLogSetSink([](const std::string&) {});
  if (!host.install()) exitChild(ChildExit::NoWindow);
  mark(Mark::Window);
  if (UIScreen::mainScreen().scale() != kScale) exitChild(ChildExit::WrongScale);
  auto delegate = std::dynamic_pointer_cast<AppDelegate>(UIApplicationLaunch(AppDelegate::staticClass()->name()));
  if (!delegate || !delegate->window()) exitChild(ChildExit::NoDelegate);
  mark(Mark::Launched);
  if (!RunLoop::main().runUntil([&] { return host.framesPresented() > 0; }, seconds)) exitChild(ChildExit::Stalled);
  mark(Mark::Presented);
  auto navigation = std::dynamic_pointer_cast<VXNavigationController>(delegate->window()->rootViewController());
  auto root = navigation && !navigation->viewControllers().empty()
                  ? std::dynamic_pointer_cast<VXIndexSwitchViewController>(navigation->viewControllers().front())
                  : nullptr;
  if (!root || !root->isViewLoaded() || root->view()->window() != delegate->window()) exitChild(ChildExit::NotShown);
  return root;
}

[[noreturn]] void runLaunchChild() {
  alarm(kLaunchChildSeconds);
  WindowHost host;
  launchInWindow(host, kLaunchChildSeconds);
  printResidentSize();
  exitChild(ChildExit::Done);
}

void waitOrExit(const std::function<bool()>& done) {
  if (!RunLoop::main().runUntil(done, kWaitSeconds)) exitChild(ChildExit::Stalled);
}

// Types the keyword on the home page and taps "搜索"; the result screen once it shows.
std::shared_ptr<VXResultSwitchViewController> searchFromHome(const std::shared_ptr<VXIndexSwitchViewController>& root) {
  HeadlessDriver driver;
  auto home = root->indexVC();
  waitOrExit([&] { return home->indexView() && home->indexView()->window(); });
  if (!driver.tap(home->indexView()->keyWorldTextField()) || !driver.type(kMemoryKeyWord) ||
      !driver.tap(home->indexView()->searchBtn()))
    exitChild(ChildExit::NotShown);
  auto navigation = root->navigationController();
  std::shared_ptr<VXResultSwitchViewController> screen;
  waitOrExit([&] {
    screen = std::dynamic_pointer_cast<VXResultSwitchViewController>(navigation->topViewController());
    return screen && !navigation->isTransitioning();
  });
  return screen;
}

// Shows the type's page as a tap on its strip item does, waits for its first page, then loads the rest.
void loadTypePages(const std::shared_ptr<VXResultSwitchViewController>& screen, std::int64_t type) {
  if (type != 0) screen->panTypeSelectViewControllerDidSelected(type);
  std::shared_ptr<VXResultViewController> page;
  waitOrExit([&] {
    auto& pages = screen->vcCache();
    auto found = pages.find(static_cast<std::uint64_t>(type));
    page = found == pages.end() ? nullptr : found->second;
    return screen->switchBackgroundView()->isAtRest() && screen->showingIndex() == type && page &&
           settled(page->mainView()->detailTableView());
  });
  auto table = page->mainView()->detailTableView();
  for (int more = 1; more < kTypePages; ++more) {
    table->setPullTableIsLoadingMore(true);
    page->moreSearchResult();
    waitOrExit([&] { return settled(table); });
  }
  if (table->numberOfRowsInSection(0) != std::int64_t{kTypePages} * 10) exitChild(ChildExit::NotShown);
}

// Argument: the endless search endpoint's "host:port".
[[noreturn]] void runMemoryChild(const char* searchHost) {
  alarm(kMemoryChildSeconds);
  setenv("VEXLO_SEARCH_HOST", searchHost, 1);
  WindowHost host;
  auto screen = searchFromHome(launchInWindow(host, kWaitSeconds));
  for (std::int64_t type = 0; type < static_cast<std::int64_t>(VXEndpoints::kPanTypeCount); ++type)
    loadTypePages(screen, type);
  std::uint64_t presented = host.framesPresented();
  waitOrExit([&] { return host.framesPresented() > presented; });
  printResidentSize();
  exitChild(ChildExit::Done);
}

struct ChildFigures {
  double residentMegabytes = 0;
  double threads = 0;
  std::array<long long, static_cast<std::size_t>(Mark::Count)> marks{};
};

std::optional<ChildFigures> figuresOf(const std::string& output) {
  long resident = 0, threads = 0;
  ChildFigures figures;
  auto& at = figures.marks;
  int read = std::sscanf(output.c_str(), "%ld %ld %lld %lld %lld %lld", &resident, &threads, &at[0], &at[1], &at[2],
                         &at[3]);
  if (read != 6 || resident <= 0) return std::nullopt;
  figures.residentMegabytes = static_cast<double>(resident) / 1024.0;
  figures.threads = static_cast<double>(threads);
  return figures;
}

// Each phase of a launch from the mark before it (the first from the spawn), in milliseconds; a
// phase whose mark was not reached is left out, and the next one counts from the last mark reached.
// The last phase runs from the last mark until the child is reaped.
class LaunchPhases {
 public:
  void add(long long spawnedNanos, double seconds, const ChildFigures& figures) {
    long long from = spawnedNanos;
    for (std::size_t phase = 0; phase < figures.marks.size(); ++phase) {
      long long at = figures.marks[phase];
      if (at == 0) continue;
      milliseconds_[phase] += static_cast<double>(at - from) / 1e6;
      reached_[phase] = true;
      from = at;
    }
    milliseconds_.back() += seconds * 1e3 - static_cast<double>(from - spawnedNanos) / 1e6;
    reached_.back() = true;
  }
  void report(benchmark::State& state) const {
    for (std::size_t phase = 0; phase < kNames.size(); ++phase)
      if (reached_[phase])
        state.counters[kNames[phase]] = benchmark::Counter(milliseconds_[phase], benchmark::Counter::kAvgIterations);
  }

 private:
  // Exec, dynamic linking and static initialisers; SDL and the window; the application's launch;
  // the first turn (layout, drawing, present); the figures printed, the exit and the reaping.
  static constexpr std::array<const char*, 5> kNames{"to_main_ms", "window_ms", "app_launch_ms", "first_frame_ms",
                                                     "exit_ms"};
  std::array<double, kNames.size()> milliseconds_{};
  std::array<bool, kNames.size()> reached_{};
};

// Spawns a child of `arguments` per iteration, after one untimed launch that makes the sandbox's
// database and shows the child works. A child that stops at its first frame reports its phases.
std::optional<ChildFigures> measureWindowChildren(benchmark::State& state, const std::vector<std::string>& arguments,
                                                  bool warmUp, bool stopsAtFirstFrame = true) {
  std::optional<ChildFigures> figures;
  double cpuSeconds = 0;
  if (warmUp) {
    if (auto first = ChildProcess::run(arguments); !first.failure.empty()) {
      state.SkipWithError(first.failure.c_str());
      return std::nullopt;
    }
  }
  LaunchPhases phases;
  for (auto _ : state) {
    long long spawned = monotonicNanos();
    ChildProcess::Run run = ChildProcess::run(arguments);
    if (!run.failure.empty() || !(figures = figuresOf(run.output))) {
      state.SkipWithError(run.failure.empty() ? "the child printed no resident size" : run.failure.c_str());
      return std::nullopt;
    }
    state.SetIterationTime(run.seconds);
    cpuSeconds += run.cpuSeconds;
    phases.add(spawned, run.seconds, *figures);
  }
  state.counters["child_cpu_ms"] = benchmark::Counter(cpuSeconds * 1e3, benchmark::Counter::kAvgIterations);
  if (stopsAtFirstFrame) phases.report(state);
  if (figures) {
    state.counters["RSS_MB"] = figures->residentMegabytes;
    state.counters["threads"] = figures->threads;
  }
  return figures;
}

// The children's last figures, printed after the table.
std::optional<ChildFigures> bareFigures, launchFigures, memoryFigures;

void BM_FloorBareSDLWindowLaunch(benchmark::State& state) {
  bareFigures = measureWindowChildren(state, {kChildFlag, kBareMode}, true);
}
BENCHMARK(BM_FloorBareSDLWindowLaunch)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_WindowLaunchToFirstFrame(benchmark::State& state) {
  launchFigures = measureWindowChildren(state, {kChildFlag, kLaunchMode}, true);
}
BENCHMARK(BM_WindowLaunchToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime();

BenchLoopback& corpusLoopback() {
  static BenchLoopback server([](httplib::Server& routes) { CorpusPages::shared().mount(routes); });
  return server;
}

void BM_WindowTenTypesOfTenPagesMemory(benchmark::State& state) {
  memoryFigures = measureWindowChildren(state, {kChildFlag, kMemoryMode, corpusLoopback().hostAndPort()}, false, false);
}
BENCHMARK(BM_WindowTenTypesOfTenPagesMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();


void printLoad(const char* when) {
  double load[3] = {};
  if (getloadavg(load, 3) == 3) std::printf("load average %s: %.2f %.2f %.2f\n", when, load[0], load[1], load[2]);
}

void printFigures(const FloorRatioReporter& reporter) {
  std::printf("\n");
  printLoad("at the end");
  std::printf("Budget: a quarter of a 120 Hz frame, 2.083 ms; whole frames, wheel event to present.\n");
  reporter.printRatio("window frame while scrolling a result page", "BM_WindowFrameWhileScrolling",
                      "BM_FloorBareSDLPresent");
  reporter.printRatio("window launch to the first frame", "BM_WindowLaunchToFirstFrame",
                      "BM_FloorBareSDLWindowLaunch");
  if (auto launch = reporter.seconds("BM_WindowLaunchToFirstFrame"))
    std::printf("launch budget %.0f ms: %s\n", kLaunchBudgetMilliseconds,
                *launch * 1e3 < kLaunchBudgetMilliseconds ? "within" : "OVER");
  if (memoryFigures) {
    std::printf("resident, ten types of ten pages in the window %8.1f MB, %2.0f threads", memoryFigures->residentMegabytes,
                memoryFigures->threads);
    if (bareFigures)
      std::printf(" (bare SDL window %.1f MB, %.0f threads)", bareFigures->residentMegabytes, bareFigures->threads);
    std::printf("\nmemory budget %.0f MB: %s\n", kMemoryBudgetMegabytes,
                memoryFigures->residentMegabytes < kMemoryBudgetMegabytes ? "within" : "OVER");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], kChildFlag) == 0) {
    mark(Mark::Main);
    if (std::strcmp(argv[2], kBareMode) == 0) runBareWindowChild();
    if (std::strcmp(argv[2], kLaunchMode) == 0) runLaunchChild();
    if (argc == 4 && std::strcmp(argv[2], kMemoryMode) == 0) runMemoryChild(argv[3]);
    return 2;
  }
  NSLogSetSink([](const std::string&) {});
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  try {
    setenv("VEXLO_SEARCH_HOST", loopback().hostAndPort().c_str(), 1);
    corpusLoopback();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "window_bench: %s\n", error.what());
    return 1;
  }
  // The children's sandbox: the loopback's scratch home.
  setenv("VEXLO_HOME", NSHomeDirectory().c_str(), 1);
  Clock::shared().useRealTime();
  printLoad("at the start");
  FloorRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printFigures(reporter);
  shown.reset();
  benchmark::Shutdown();
  return 0;
}
