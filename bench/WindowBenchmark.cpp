// The real window host under a display (run it under Xvfb: xvfb-run -s
// "-screen 0 800x1300x24" build/bench/window_bench), beside its floor, in one run:
// - the floor: a bare SDL present of a picture of the same size, through the same
//   kind of renderer: the streaming texture locked and unlocked, copied to the
//   window and presented;
// - one window frame while a result page scrolls: a wheel event pushed into SDL's
//   queue wakes the host, whose frame hands it to the list (scroll step, the rows
//   that come into view laid out), draws the screen into the texture and presents
//   it; timed from the push to the present.
// The page is a result page of the sample endpoint on loopback (keyword "20": three
// pages of hits) at scale 2. The ratio of the frame to its floor is printed after
// the table, with the machine's load.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/WindowHost.h"
#include "bench/BenchLoopback.h"
#include "bench/FloorRatioReporter.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/drawing/UIColor.h"
#include "platform/uikit/views/UIWindow.h"
#include "screens/results/VXResultView.h"
#include "screens/results/VXResultViewController.h"
#include "toolkit/controllers/VXNavigationController.h"
#include "toolkit/pull-table/DragListView.h"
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
  shown->window = alloc<UIWindow>();
  shown->window->initWithFrame(CGRectMake(0, 0, kWidth, kHeight));
  shown->window->setBackgroundColor(UIColor::whiteColor());
  shown->window->makeKeyAndVisible();
  shown->page = alloc<VXResultViewController>();
  shown->page->init();
  shown->page->setKeyWord("20");
  shown->page->setPanType(0);
  shown->navigation = alloc<VXNavigationController>();
  shown->navigation->initWithRootViewController(shown->page);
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
  ShownPage* shown = shownPage(state);
  if (!shown) return;
  SDL_Event motion{};
  motion.motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 160 * kScale;
  motion.motion.y = 350 * kScale;
  push(motion);
  const auto& table = shown->table;
  CGFloat step = kScrollStep;
  for (auto _ : state) {
    CGFloat y = table->contentOffset().y;
    CGFloat bottom = table->contentSize().height - table->bounds().size.height;
    if (y + step > bottom || y + step < -table->contentInset().top) step = -step;
    std::uint64_t presented = shown->host.framesPresented();
    SDL_Event wheel{};
    wheel.wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = static_cast<float>(-step / WindowHost::kPointsPerWheelNotch);
    wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    push(wheel);
    if (!RunLoop::main().runUntil([&] { return shown->host.framesPresented() > presented; }, kWaitSeconds)) {
      state.SkipWithError("no frame was presented");
      return;
    }
  }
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

}  // namespace

int main(int argc, char** argv) {
  NSLogSetSink([](const std::string&) {});
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  try {
    setenv("VEXLO_SEARCH_HOST", loopback().hostAndPort().c_str(), 1);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "window_bench: %s\n", error.what());
    return 1;
  }
  Clock::shared().useRealTime();
  FloorRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double load[3] = {};
  if (getloadavg(load, 3) == 3) std::printf("\nload average: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
  std::printf("Budget: a quarter of a 120 Hz frame, 2.083 ms; whole frames, wheel event to present.\n");
  reporter.printRatio("window frame while scrolling a result page", "BM_WindowFrameWhileScrolling",
                      "BM_FloorBareSDLPresent");
  shown.reset();
  benchmark::Shutdown();
  return 0;
}
