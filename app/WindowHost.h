#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/WindowFit.h"
#include "app/WindowInput.h"
#include "app/WindowRedrawPolicy.h"
#include "app/WindowWakeup.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/drawing/CairoHandle.h"
#include "platform/uikit/rendering/ViewRenderer.h"
#include "platform/uikit/views/UITurnPass.h"

class PasteboardBackend;
class ProcessLauncher;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;
union SDL_Event;

// The application in a desktop window (SDL2): the main screen at the largest
// scale of 2 and 1 whose window fits the display (WindowFit), 640 x 1136
// pixels for 320 x 568 points at scale 2. The window is resizable; the
// picture scales with it, the phone's aspect kept. The left button is one
// finger, the wheel or touchpad scrolls the scroll view under the pointer,
// the keyboard and the desktop's input method type into the focused text
// field. Frame tasks on the main run loop poll the window at most 60 times a
// second while something changes; the visible windows are drawn at the end
// of a frame's turn when WindowRedrawPolicy asks for it. An idle window
// schedules no frame and sleeps until input arrives (WindowWakeup). One host
// at a time; main thread only.
class WindowHost {
 public:
  static constexpr const char* kTitle = "Vexlo";
  // When set, the presented frame is saved there as PNG when the window
  // closes and whenever the process gets SIGUSR1.
  static constexpr const char* kShotVariable = "VEXLO_WINDOW_SHOT";
  static constexpr int kFramesPerSecond = 60;
  // How far one wheel notch scrolls; a touchpad sends fractions of a notch.
  static constexpr float kPointsPerWheelNotch = 40;

  // `scale` fixes the window's scale instead of fitting it to the display.
  explicit WindowHost(std::optional<int> scale = std::nullopt) : requestedScale_(scale) {}
  ~WindowHost();
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // Opens the window, titled "Vexlo", sets the main screen's scale to the
  // window's and schedules the frame task on RunLoop::main(), which the
  // caller then runs; closing the window sends the application delegate
  // applicationWillTerminate, then stops the loop. False, with failure()
  // saying why, when no window can be opened (no display): nothing is
  // scheduled and the caller may run headless.
  bool install();
  const std::string& failure() const { return failure_; }

  // Writes the last presented frame, exactly as shown, as PNG (through a
  // temporary file, so a reader never sees half of it). False when nothing
  // has been presented or the file cannot be written.
  bool saveShot(const std::string& path) const;

  // Frames presented so far (benchmarks wait for the next one).
  std::uint64_t framesPresented() const { return framesPresented_; }

  // The renderer choice install() makes before its renderer: SDL's software
  // renderer when the machine has no GPU render node and the person named no
  // SDL_RENDER_DRIVER. Public so that a bare SDL window can be made alike.
  static void preferSoftwareRenderer();

 private:
  bool openWindow();
  WindowFit fit() const;
  void releaseWindow();
  void installWakeup();
  void installDesktopServices();
  void removeDesktopServices();
  void scheduleNextFrame();
  void frame();
  void display();
  void draw();
  void present();
  void close();

  void handle(const SDL_Event& event);
  void handleWindowEvent(const SDL_Event& event);
  void handleKey(const SDL_Event& event);
  void handleWheel(const SDL_Event& event);
  void flushPointerMove();
  void followTextInput();
  void saveRequestedShot();
  CGPoint pointAt(int x, int y) const;

  std::optional<int> requestedScale_;
  bool videoStarted_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0;
  int textureHeight_ = 0;
  std::string failure_;

  std::int64_t firstFrameNanos_ = 0;
  std::int64_t frameIndex_ = 0;
  RunLoopHandle frameTimer_;
  RunLoopHandle displayObserver_;
  bool frameDue_ = false;  // the turn that polled ends with a look at the screen
  bool closed_ = false;
  std::uint64_t framesPresented_ = 0;

  std::unique_ptr<WindowWakeup> wakeup_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // for wake-ups posted to the loop
  WindowInput input_;
  WindowRedrawPolicy redrawPolicy_;
  CGPoint pointer_;
  bool pointerMovePending_ = false;
  std::weak_ptr<UITextField> textInputField_;
  CairoSurfacePtr presented_;
  std::shared_ptr<PasteboardBackend> clipboard_;
  std::shared_ptr<ProcessLauncher> launcher_;
};
