// The headless launch to the first frame, beside the bare start of the same executable, in one run:
// - the floor: a child that starts and exits at once (exec, dynamic linking of this program's
//   libraries, static initialisers);
// - the launch: a child that launches the application headless on the real clock (the delegate's
//   start-up with its database, window and banner), runs the main run loop until the root container's
//   first frame is drawn (the turn's layout pass, then the screen rendered at scale 2 in the display
//   phase, as the window host draws), and exits. No window host runs: no display connection, and
//   its libraries (SDL2, X11) are not linked here, so neither figure counts them.
// Each child is this program again (/proc/self/exe with a mode argument), timed from spawn to reaped.
// The children share one sandbox home, launched once before timing, so the timed launches find their
// database as every launch after the first does. The ratio and the budget are printed after the table.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include "bench/ChildProcess.h"
#include "bench/FloorRatioReporter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/foundation/NSLog.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/drawing/CairoHandle.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/rendering/ViewRenderer.h"
#include "platform/uikit/views/UIApplicationMain.h"
#include "platform/uikit/views/UITurnPass.h"
#include "platform/uikit/views/UIWindow.h"
#include "screens/root/VXIndexSwitchViewController.h"
#include "screens/shell/AppDelegate.h"
#include "toolkit/controllers/VXNavigationController.h"

namespace {

constexpr const char* kChildFlag = "--launch-child";
constexpr const char* kBareMode = "bare";
constexpr const char* kLaunchMode = "launch";
constexpr double kScale = 2;
constexpr unsigned kChildSeconds = 10;  // a child that hangs is ended by its alarm and counts as failed
constexpr double kBudgetMilliseconds = 50;

enum class ChildExit { Drawn = 0, NoDelegate = 3, NotDrawn = 4, WrongFrame = 5 };

// --- The children.

[[noreturn]] void exitChild(ChildExit code) { std::_Exit(static_cast<int>(code)); }

// The frame shows the root container when it came out at the screen's size in pixels and the
// container's view is in the delegate's window.
bool showsRootContainer(const std::shared_ptr<AppDelegate>& delegate, cairo_surface_t* frame) {
  CGSize points = UIScreen::mainScreen().bounds().size;
  if (cairo_image_surface_get_width(frame) != static_cast<int>(points.width * kScale) ||
      cairo_image_surface_get_height(frame) != static_cast<int>(points.height * kScale))
    return false;
  auto navigation = std::dynamic_pointer_cast<VXNavigationController>(delegate->window()->rootViewController());
  if (!navigation || navigation->viewControllers().empty()) return false;
  auto root = std::dynamic_pointer_cast<VXIndexSwitchViewController>(navigation->viewControllers().front());
  return root && root->isViewLoaded() && root->view()->window() == delegate->window();
}

[[noreturn]] void runLaunchChild() {
  alarm(kChildSeconds);
  NSLogSetSink([](const std::string&) {});
  auto delegate = std::dynamic_pointer_cast<AppDelegate>(UIApplicationLaunch(AppDelegate::staticClass()->name()));
  if (!delegate || !delegate->window()) exitChild(ChildExit::NoDelegate);
  CairoSurfacePtr frame;
  RunLoopHandle drawn = UITurnPass::addObserver(UITurnPass::Phase::Display, [&frame] {
    if (!frame) frame = ViewRenderer::renderScreen(kScale);
  });
  if (!RunLoop::main().runUntil([&frame] { return frame != nullptr; }, kChildSeconds)) exitChild(ChildExit::NotDrawn);
  cairo_surface_flush(frame.get());
  exitChild(showsRootContainer(delegate, frame.get()) ? ChildExit::Drawn : ChildExit::WrongFrame);
}

// --- The parent: spawns a child and waits for it.

ChildProcess::Run runChild(const char* mode) { return ChildProcess::run({kChildFlag, mode}); }

// A sandbox home for the children, made once per run and removed at exit.
class SandboxHome {
 public:
  SandboxHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vexlo-launch-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
    if (!path_.empty()) setenv("VEXLO_HOME", path_.c_str(), 1);
  }
  ~SandboxHome() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  bool ready() const { return !path_.empty(); }

 private:
  std::string path_;
};

SandboxHome& sandboxHome() {
  static SandboxHome home;
  return home;
}

void measureChildren(benchmark::State& state, const char* mode) {
  if (!sandboxHome().ready()) return state.SkipWithError("cannot make a temporary home");
  // The first launch makes the home's database; it also shows the child works before timing.
  if (ChildProcess::Run first = runChild(mode); !first.failure.empty()) return state.SkipWithError(first.failure.c_str());
  double cpuSeconds = 0;
  for (auto _ : state) {
    ChildProcess::Run run = runChild(mode);
    if (!run.failure.empty()) return state.SkipWithError(run.failure.c_str());
    state.SetIterationTime(run.seconds);
    cpuSeconds += run.cpuSeconds;
  }
  // The children's processor time: unlike the wall time, it does not grow while others' work waits
  // in the run queue of a shared machine.
  state.counters["child_cpu_ms"] = benchmark::Counter(cpuSeconds * 1e3, benchmark::Counter::kAvgIterations);
}

void BM_FloorBareProcessStart(benchmark::State& state) { measureChildren(state, kBareMode); }
BENCHMARK(BM_FloorBareProcessStart)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_LaunchToFirstFrame(benchmark::State& state) { measureChildren(state, kLaunchMode); }
BENCHMARK(BM_LaunchToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime();

// --- Figures printed after the table.

void printFigures(const FloorRatioReporter& reporter) {
  auto launch = reporter.seconds("BM_LaunchToFirstFrame"), bare = reporter.seconds("BM_FloorBareProcessStart");
  if (!launch || !bare || *bare <= 0) return;
  double launchMs = *launch * 1e3, bareMs = *bare * 1e3;
  std::printf("\n");
  reporter.printRatio("headless launch to the first frame", "BM_LaunchToFirstFrame", "BM_FloorBareProcessStart");
  std::printf("the application's own start-up (launch - floor) %8.3f ms\n", launchMs - bareMs);
  std::printf("budget %.0f ms: %s\n", kBudgetMilliseconds, launchMs < kBudgetMilliseconds ? "within" : "OVER");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], kChildFlag) == 0) {
    if (std::strcmp(argv[2], kBareMode) == 0) std::_Exit(0);
    if (std::strcmp(argv[2], kLaunchMode) == 0) runLaunchChild();
    return 2;
  }
  NSLogSetSink([](const std::string&) {});
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  FloorRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printFigures(reporter);
  benchmark::Shutdown();
  return 0;
}
