#include "app/WindowHost.h"

#include <SDL.h>
#include <cairo.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SpawnLauncher.h"
#include "platform/foundation/UIPasteboard.h"
#include "platform/uikit/controls/UIButton.h"
#include "platform/uikit/controls/UITextField.h"
#include "platform/uikit/drawing/CairoHandle.h"
#include "platform/uikit/drawing/UIColor.h"
#include "platform/uikit/layers/CADisplayLink.h"
#include "platform/uikit/scrolling/UIScrollView.h"
#include "platform/uikit/views/UIActivityIndicatorView.h"
#include "platform/uikit/views/UIApplication.h"
#include "platform/uikit/views/UIView.h"
#include "platform/uikit/views/UIWindow.h"
#include "tests/support/PixelProbe.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/ScreenWindow.h"

// SDL opens the display's libraries (X11, EGL, D-Bus) with dlopen and closes
// them when it quits; what they keep for the process is then reported from
// modules that are gone, which no leak suppression can name. The sanitizer
// build checks this program for everything but leaks.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the sanitizer's own hook name
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

// Sets or takes away an environment variable for the test's life.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (saved_) {
      setenv(name_, saved_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

constexpr const char* kOpening = "cannot open a window: ";

TEST(WindowHostWithoutDisplayTest, SaysSoAndLeavesTheLoopAlone) {
  ScopedVariable display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr), driver("SDL_VIDEODRIVER", nullptr);
  std::size_t scheduled = RunLoop::main().scheduledCount();
  WindowHost host;
  EXPECT_FALSE(host.install());
  EXPECT_EQ(host.failure().rfind(kOpening, 0), 0u) << host.failure();
  EXPECT_GT(host.failure().size(), std::string(kOpening).size()) << "the reason is given";
  EXPECT_EQ(RunLoop::main().scheduledCount(), scheduled);
  EXPECT_FALSE(host.saveShot((std::filesystem::temp_directory_path() / "never.png").string()))
      << "nothing was presented";
}

class Presses : public NSObject {
 public:
  int count = 0;
  void pressed() { ++count; }
};

// The host in SDL's offscreen driver, which takes events pushed into SDL's
// queue as a desktop's; the frames run on the virtual clock.
class WindowHostTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    shotPath = home() + "/shot.png";
    shot.emplace(WindowHost::kShotVariable, shotPath.c_str());
    window = makeKeyScreenWindow();
    ASSERT_TRUE(host.install()) << host.failure();
    frame();
  }

  void frame() { RunLoop::main().advance(1.0 / WindowHost::kFramesPerSecond); }

  static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

  // Left button at screen points, in window pixels (scale 2).
  static void click(CGFloat x, CGFloat y, Uint8 clicks = 1) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event event{};
      event.button.type = type;
      event.button.button = SDL_BUTTON_LEFT;
      event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      event.button.clicks = clicks;
      event.button.x = static_cast<Sint32>(x * 2);
      event.button.y = static_cast<Sint32>(y * 2);
      push(event);
    }
  }

  static void pointAt(CGFloat x, CGFloat y) {
    SDL_Event event{};
    event.motion.type = SDL_MOUSEMOTION;
    event.motion.x = static_cast<Sint32>(x * 2);
    event.motion.y = static_cast<Sint32>(y * 2);
    push(event);
  }

  static void turnWheel(float notches) {
    SDL_Event event{};
    event.wheel.type = SDL_MOUSEWHEEL;
    event.wheel.y = static_cast<Sint32>(notches);
    event.wheel.preciseY = notches;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    push(event);
  }

  static void commitText(const char* text) {
    SDL_Event event{};
    event.text.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
    push(event);
  }

  static void pressKey(SDL_Keycode key, Uint16 modifiers = KMOD_NONE) {
    SDL_Event event{};
    event.key.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    event.key.keysym.mod = modifiers;
    push(event);
  }

  // What an input method shows while it composes.
  static void composeText(const char* text) {
    SDL_Event event{};
    event.edit.type = SDL_TEXTEDITING;
    SDL_strlcpy(event.edit.text, text, sizeof(event.edit.text));
    push(event);
  }

  ScopedVariable driver{"SDL_VIDEODRIVER", "offscreen"};
  std::string shotPath;
  std::optional<ScopedVariable> shot;  // before the host: it is read when the host installs
  std::shared_ptr<UIWindow> window;
  WindowHost host{2};
};

TEST_F(WindowHostTest, DesktopInputReachesTheInterface) {
  auto presses = std::make_shared<Presses>();
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setFrame(CGRectMake(60, 40, 200, 50));
  button->addTarget(presses, UIControlAction("pressed", &Presses::pressed), UIControlEventTouchUpInside);
  auto field = make<UITextField>(&UITextField::initWithFrame, CGRectMake(20, 120, 280, 36));
  auto list = make<UIScrollView>(&UIScrollView::initWithFrame, CGRectMake(20, 180, 280, 360));
  list->setContentSize(CGSizeMake(280, 1000));
  for (const auto& view : std::vector<std::shared_ptr<UIView>>{button, field, list}) window->addSubview(view);
  frame();

  click(160, 65);
  frame();
  EXPECT_EQ(presses->count, 1);

  // Text arrives once the field has the keyboard: an input method's commit
  // is one text event in UTF-8.
  commitText("x");
  frame();
  EXPECT_EQ(field->text(), "");
  click(160, 138);
  frame();
  commitText("电影");
  pressKey(SDLK_BACKSPACE);
  commitText("视");
  frame();
  EXPECT_EQ(field->text(), "电视");

  // One notch towards the person shows content further down.
  pointAt(160, 300);
  turnWheel(-1);
  frame();
  EXPECT_EQ(list->contentOffset().y, WindowHost::kPointsPerWheelNotch);
}

// The host's window, found by its title among SDL's few window ids.
SDL_Window* hostWindow() {
  for (Uint32 id = 1; id < 64; ++id) {
    SDL_Window* window = SDL_GetWindowFromID(id);
    if (window && std::string(SDL_GetWindowTitle(window)) == WindowHost::kTitle) return window;
  }
  return nullptr;
}

TEST_F(WindowHostTest, AResizedWindowScalesThePictureAndMapsThePointerToPoints) {
  auto presses = std::make_shared<Presses>();
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setFrame(CGRectMake(60, 40, 200, 50));
  button->addTarget(presses, UIControlAction("pressed", &Presses::pressed), UIControlEventTouchUpInside);
  window->addSubview(button);
  SDL_Window* sdlWindow = hostWindow();
  ASSERT_NE(sdlWindow, nullptr);
  // Half as tall: the picture is drawn at half size, centred between black bars
  // 80 pixels wide.
  SDL_SetWindowSize(sdlWindow, 480, 568);
  frame();
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event event{};
    event.button.type = type;
    event.button.windowID = SDL_GetWindowID(sdlWindow);
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = 80 + 160;  // the button's middle, (160, 65) points
    event.button.y = 65;
    push(event);
  }
  frame();
  EXPECT_EQ(presses->count, 1);
}

TEST_F(WindowHostTest, AnIdleWindowSleepsUntilInputWorkOrAnAnimationWakesIt) {
  auto presses = std::make_shared<Presses>();
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setFrame(CGRectMake(60, 40, 200, 50));
  button->addTarget(presses, UIControlAction("pressed", &Presses::pressed), UIControlEventTouchUpInside);
  window->addSubview(button);
  frame();
  frame();
  auto runsOver = [](double seconds) {
    std::uint64_t before = RunLoop::main().workCount();
    RunLoop::main().advance(seconds);
    return RunLoop::main().workCount() - before;
  };
  EXPECT_EQ(runsOver(10), 0u) << "an idle window runs nothing";
  EXPECT_EQ(RunLoop::main().scheduledCount(), 0u);

  // A click pushed from another thread wakes it.
  std::thread([] { click(160, 65); }).join();
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return presses->count == 1; }, 10));
  frame();
  EXPECT_EQ(runsOver(10), 0u) << "and it sleeps again";

  // Work posted from another thread is drawn at the next frame.
  auto red = make<UIView>(&UIView::initWithFrame, CGRectMake(0, 200, 100, 100));
  red->setBackgroundColor(UIColor::redColor());
  std::thread([this, red] { RunLoop::main().post([this, red] { window->addSubview(red); }); }).join();
  frame();
  frame();
  ASSERT_TRUE(host.saveShot(shotPath));
  CairoSurfacePtr saved = adoptCairo(cairo_image_surface_create_from_png(shotPath.c_str()));
  EXPECT_TRUE(hasColor(saved.get(), 20, 420, kRed));

  // A spinning indicator changes with the clock alone: a frame each 1/60 s.
  auto spinner = make<UIActivityIndicatorView>(&UIActivityIndicatorView::initWithActivityIndicatorStyle,
                                               UIActivityIndicatorViewStyle::Gray);
  window->addSubview(spinner);
  spinner->startAnimating();
  std::uint64_t spinning = runsOver(1);
  EXPECT_GE(spinning, 55u);
  EXPECT_LE(spinning, 65u);
  spinner->stopAnimating();
  frame();
  frame();
  EXPECT_EQ(runsOver(10), 0u);
}

// SDL queues a sentinel where a poll cycle ends; taken for input, it woke the
// sleeping window turn after turn and a test's wait never came back.
TEST_F(WindowHostTest, APollSentinelInSDLsQueueLeavesTheWindowAsleep) {
  frame();
  frame();
  auto runsOverTenSeconds = [] {
    std::uint64_t before = RunLoop::main().workCount();
    RunLoop::main().advance(10);
    return RunLoop::main().workCount() - before;
  };
  ASSERT_EQ(runsOverTenSeconds(), 0u) << "the window sleeps";
  SDL_Event sentinel{};
  sentinel.type = SDL_POLLSENTINEL;
  push(sentinel);
  EXPECT_EQ(runsOverTenSeconds(), 0u) << "and a sentinel does not wake it";
}

TEST_F(WindowHostTest, TheShotIsThePresentedFrameOverBlack) {
  auto red = make<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, 100, 100));
  red->setBackgroundColor(UIColor::redColor());
  auto faint = make<UIView>(&UIView::initWithFrame, CGRectMake(0, 200, 100, 100));
  faint->setBackgroundColor(UIColor::colorWithRed(1, 0, 0, 0.5));
  // As everything in the application, the change is work of the run loop.
  RunLoop::main().post([this, red, faint] {
    window->addSubview(red);
    window->addSubview(faint);
  });
  frame();

  // The signal wakes the idle window, whose next frame saves the shot.
  std::raise(SIGUSR1);
  ASSERT_TRUE(RunLoop::main().runUntil([this] { return std::filesystem::exists(shotPath); }, 10));
  CairoSurfacePtr saved = adoptCairo(cairo_image_surface_create_from_png(shotPath.c_str()));
  ASSERT_EQ(cairo_surface_status(saved.get()), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(saved.get()), 640);
  EXPECT_EQ(cairo_image_surface_get_height(saved.get()), 1136);
  EXPECT_TRUE(hasColor(saved.get(), 20, 20, kRed));
  EXPECT_TRUE(hasColor(saved.get(), 20, 420, Pixel{128, 0, 0, 255}));
  EXPECT_TRUE(hasColor(saved.get(), 400, 1000, kBlack)) << "where no view draws, the window shows black";
}

// Counts applicationWillTerminate and notes whether the last frame was saved by then.
class TerminationRecorder : public UIApplicationDelegate {
 public:
  explicit TerminationRecorder(std::string shotPath) : shotPath_(std::move(shotPath)) {}
  int terminations = 0;
  bool frameSavedFirst = false;
  void applicationWillTerminate(const std::shared_ptr<UIApplication>&) override {
    ++terminations;
    frameSavedFirst = std::filesystem::exists(shotPath_);
  }

 private:
  std::string shotPath_;
};

TEST_F(WindowHostTest, ClosingTheWindowEndsTheApplicationStopsTheLoopAndSavesTheLastFrame) {
  auto red = make<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, 100, 100));
  red->setBackgroundColor(UIColor::redColor());
  RunLoop::main().post([this, red] { window->addSubview(red); });
  auto delegate = std::make_shared<TerminationRecorder>(shotPath);
  UIApplication::sharedApplication()->setDelegate(delegate);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  // The executable's loop on real time: it returns only when the window
  // closes, or when the guard stops it so that a missed close fails here.
  Clock::shared().useRealTime();
  bool guardStopped = false;
  RunLoopHandle guard = RunLoop::main().schedule(10, [&guardStopped] {
    guardStopped = true;
    RunLoop::main().stop();
  });
  RunLoop::main().run();
  guard.reset();
  ASSERT_FALSE(guardStopped) << "the loop did not stop within 10 s of the close";
  EXPECT_EQ(delegate->terminations, 1);
  EXPECT_TRUE(delegate->frameSavedFirst) << "the delegate's call is the last thing before the loop stops";

  CairoSurfacePtr saved = adoptCairo(cairo_image_surface_create_from_png(shotPath.c_str()));
  ASSERT_EQ(cairo_surface_status(saved.get()), CAIRO_STATUS_SUCCESS);
  EXPECT_TRUE(hasColor(saved.get(), 20, 20, kRed)) << "what changed before the close is drawn first";
}

// The keys of a desktop keyboard, the input method and the desktop's
// clipboard (SDL's, in-process under the offscreen driver) reach the field.
TEST_F(WindowHostTest, EditingKeysTheCompositionAndTheClipboardReachTheField) {
  auto field = make<UITextField>(&UITextField::initWithFrame, CGRectMake(20, 120, 280, 36));
  window->addSubview(field);
  frame();
  click(160, 138);
  frame();

  commitText("pf");
  pressKey(SDLK_LEFT);
  commitText("d");
  pressKey(SDLK_HOME);
  pressKey(SDLK_DELETE);
  frame();
  EXPECT_EQ(field->text(), "df");

  composeText("dian");
  frame();
  EXPECT_EQ(field->markedText(), "dian");
  EXPECT_EQ(field->text(), "df");
  commitText("电");
  frame();
  EXPECT_EQ(field->text(), "电df");
  EXPECT_EQ(field->markedText(), "");

  pressKey(SDLK_a, KMOD_LCTRL);
  pressKey(SDLK_c, KMOD_RCTRL);
  frame();
  char* copied = SDL_GetClipboardText();
  EXPECT_STREQ(copied, "电df");
  SDL_free(copied);

  SDL_SetClipboardText("粘贴\n");
  pressKey(SDLK_END);
  pressKey(SDLK_v, KMOD_LCTRL);
  pressKey(SDLK_LEFT, KMOD_LSHIFT);
  pressKey(SDLK_x, KMOD_LCTRL);
  frame();
  EXPECT_EQ(field->text(), "电df粘");
  copied = SDL_GetClipboardText();
  EXPECT_STREQ(copied, "贴");
  SDL_free(copied);
}

TEST_F(WindowHostTest, TheDesktopsClipboardAndOpenerStandInWhileTheHostIsInstalled) {
  EXPECT_NE(UIPasteboard::generalPasteboard().backend(), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<SpawnLauncher>(UIApplication::sharedApplication()->launcher()), nullptr);
  UIPasteboard::generalPasteboard().setString("https://pan.example/s/1");
  char* copied = SDL_GetClipboardText();
  EXPECT_STREQ(copied, "https://pan.example/s/1");
  SDL_free(copied);
  EXPECT_FALSE(UIApplication::sharedApplication()->openURL(std::optional<std::string>("file:///etc/passwd")));
}

}  // namespace
