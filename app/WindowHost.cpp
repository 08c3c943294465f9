#include "app/WindowHost.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <utility>

#include "app/ComposeCache.h"
#include "app/SDLClipboard.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/SpawnLauncher.h"
#include "platform/foundation/UIPasteboard.h"
#include "platform/uikit/controls/UITextField.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/rendering/ViewRenderer.h"
#include "platform/uikit/text/TextLayout.h"
#include "platform/uikit/views/UIApplication.h"

namespace {

constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
// Events handled in one frame at most; the rest wait for the next frame, so
// a flood cannot hold the loop.
constexpr int kEventsPerFrame = 512;

std::atomic<bool> shotRequested{false};
// The eventfd that wakes a sleeping window; written from the signal handler.
std::atomic<int> shotNudge{-1};

std::atomic<bool> closeRequested{false};

// Wakes a sleeping window from a signal handler (an eventfd write is safe there).
void nudgeFromSignal() {
  int nudge = shotNudge;
  if (nudge < 0) return;
  std::uint64_t one = 1;
  [[maybe_unused]] ssize_t written = write(nudge, &one, sizeof one);
}

extern "C" void requestShot(int) {
  shotRequested = true;
  nudgeFromSignal();
}

extern "C" void requestClose(int) {
  closeRequested = true;
  nudgeFromSignal();
}

const char* shotPath() { return std::getenv(WindowHost::kShotVariable); }

// SDL falls back to drivers that show nothing when no display is reachable;
// those count as no display unless SDL_VIDEODRIVER asks for one of them.
bool showsNothing(const char* driver) {
  if (!driver) return true;
  std::string name = driver;
  if (name != "offscreen" && name != "dummy") return false;
  const char* requested = std::getenv("SDL_VIDEODRIVER");
  return !requested || name != requested;
}

int pixels(CGFloat points) { return static_cast<int>(std::lround(points * UIScreen::mainScreen().scale())); }

}  // namespace

WindowHost::~WindowHost() {
  bool installed = displayObserver_.isActive();
  frameTimer_.reset();
  displayObserver_.reset();
  shotNudge = -1;
  if (installed) {
    for (int signal : {SIGINT, SIGTERM}) std::signal(signal, SIG_DFL);
  }
  wakeup_.reset();
  removeDesktopServices();
  releaseWindow();
}

bool WindowHost::install() {
  if (window_) return true;
  if (!openWindow()) {
    releaseWindow();
    return false;
  }
  if (shotPath()) std::signal(SIGUSR1, requestShot);
  // SIGINT and SIGTERM close the window as its close button does. SDL's own
  // handlers only mark a quit for its next poll, which a sleeping window
  // would not make.
  closeRequested = false;
  for (int signal : {SIGINT, SIGTERM}) std::signal(signal, requestClose);
  installDesktopServices();
  displayObserver_ = UITurnPass::addObserver(UITurnPass::Phase::Display, [this] { display(); });
  installWakeup();
  // The first frame (frame 0 of the grid) is due as soon as the loop runs:
  // the launch's first picture waits for no tick.
  firstFrameNanos_ = Clock::shared().nowNanos();
  frameTimer_ = RunLoop::main().scheduleAt(firstFrameNanos_, [this] { frame(); });
  return true;
}

// An idle window sleeps when it can learn of input without polling: the X
// connection's descriptor, or a driver that only hears events pushed into
// SDL's queue (offscreen, dummy). Elsewhere it polls at the frame rate.
void WindowHost::installWakeup() {
  int descriptor = WindowWakeup::displayDescriptor(window_);
  std::string driver = SDL_GetCurrentVideoDriver();
  if (descriptor < 0 && driver != "offscreen" && driver != "dummy") return;
  std::weak_ptr<int> alive = alive_;
  wakeup_ = std::make_unique<WindowWakeup>(descriptor, [this, alive] {
    RunLoop::main().post([this, alive] {
      if (alive.lock() && !frameTimer_.isActive() && !closed_) frame();
    });
  });
  shotNudge = wakeup_->nudgeDescriptor();
}

bool WindowHost::openWindow() {
  // The X input method reads the character type of the person's locale;
  // under "C" it cannot commit anything but Latin-1.
  std::setlocale(LC_CTYPE, "");
  // A click that brings the window to the front taps too, as in the
  // desktop's own programs (SDL drops it by default).
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A composition longer than SDL_TEXTEDITING's 32 bytes comes whole.
  SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
  // The input method SDL opens reads the compose table from libX11's cache when it has one.
  ComposeCache composeCache(ComposeCache::directoryFor(ComposeCache::factsOfThisProcess()));
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    failure_ = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  videoStarted_ = true;
  if (showsNothing(SDL_GetCurrentVideoDriver())) {
    failure_ = "cannot open a window: no display (neither DISPLAY nor WAYLAND_DISPLAY reaches one)";
    return false;
  }
  WindowFit fit = this->fit();
  // Before the interface exists: everything reads the scale live.
  UIScreen::mainScreen().setScale(fit.scale);
  // Every text is drawn there, so it is measured there: laid out once, its fonts loaded at one size.
  TextLayout::setMeasuredOnScreen(true);
  CGSize size = UIScreen::mainScreen().bounds().size;
  textureWidth_ = pixels(size.width);
  textureHeight_ = pixels(size.height);
  // A resized window shows the picture smoothed rather than blocky.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // Hidden until the renderer exists: an OpenGL renderer makes SDL replace
  // the window by a new one, and the desktop should only see the final one.
  window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, fit.width, fit.height,
                             SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  preferSoftwareRenderer();
  if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  // At any window size the picture scales with the phone's aspect kept
  // (black bars fill the rest), and SDL hands the pointer over in the
  // picture's pixels.
  if (renderer_) SDL_RenderSetLogicalSize(renderer_, textureWidth_, textureHeight_);
  if (renderer_) {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, textureWidth_,
                                 textureHeight_);
  }
  if (!texture_) {
    failure_ = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  // Cairo's pixels are premultiplied: copied without blending they are the
  // picture over black, which is what the window shows where no view is.
  SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  SDL_ShowWindow(window_);
  // Typing starts when a text field takes the keyboard (followTextInput), so
  // the input method stays out of the way until then.
  SDL_StopTextInput();
  return true;
}

// Without a GPU's render node, SDL's OpenGL renderer would run on Mesa's
// software rasteriser (llvmpipe): slower to present than SDL's own software
// renderer, with far more memory and start-up time. A renderer the person
// asked for (SDL_RENDER_DRIVER) is left alone.
void WindowHost::preferSoftwareRenderer() {
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (asked && *asked) return;
  for (int node = 128; node < 192; ++node) {
    std::string path = "/dev/dri/renderD" + std::to_string(node);
    if (access(path.c_str(), R_OK | W_OK) == 0) return;
  }
  SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
  // SDL would otherwise back the software renderer's window surface with an
  // OpenGL texture on X11, loading the same software OpenGL after all.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
}

WindowFit WindowHost::fit() const {
  CGSize points = UIScreen::mainScreen().bounds().size;
  if (requestedScale_) {
    int scale = *requestedScale_;
    return {scale, static_cast<int>(std::lround(points.width * scale)),
            static_cast<int>(std::lround(points.height * scale))};
  }
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {};
  return WindowFit::forArea(points, usable.w, usable.h);
}

// The desktop's clipboard and browser, in place of the in-process stand-ins.
void WindowHost::installDesktopServices() {
  clipboard_ = std::make_shared<SDLClipboard>();
  UIPasteboard::generalPasteboard().setBackend(clipboard_);
  launcher_ = std::make_shared<SpawnLauncher>();
  UIApplication::sharedApplication()->setLauncher(launcher_);
}

void WindowHost::removeDesktopServices() {
  auto& pasteboard = UIPasteboard::generalPasteboard();
  if (clipboard_ && pasteboard.backend() == clipboard_) pasteboard.setBackend(nullptr);
  auto application = UIApplication::sharedApplication();
  if (launcher_ && application->launcher() == launcher_) application->setLauncher(nullptr);
}

void WindowHost::releaseWindow() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  videoStarted_ = false;
  TextLayout::setMeasuredOnScreen(false);
}

void WindowHost::scheduleNextFrame() {
  // Frame k is due k / 60 s after the first; frames missed while the loop
  // was busy are skipped, not run in a burst.
  std::int64_t elapsed = Clock::shared().nowNanos() - firstFrameNanos_;
  std::int64_t current = elapsed < 0 ? 0 : elapsed * kFramesPerSecond / kNanosPerSecond;
  frameIndex_ = std::max(frameIndex_ + 1, current + 1);
  std::int64_t due = firstFrameNanos_ + (frameIndex_ * kNanosPerSecond + kFramesPerSecond / 2) / kFramesPerSecond;
  frameTimer_ = RunLoop::main().scheduleAt(due, [this] { frame(); });
  if (wakeup_) wakeup_->disarm();
}

void WindowHost::frame() {
  redrawPolicy_.frameTicked();
  SDL_Event event;
  int handled = 0;
  for (; !closed_ && handled < kEventsPerFrame && SDL_PollEvent(&event); ++handled) handle(event);
  flushPointerMove();
  if (!closed_ && closeRequested.exchange(false)) close();
  if (closed_) return;
  followTextInput();
  saveRequestedShot();
  frameDue_ = true;
  if (handled == kEventsPerFrame || !wakeup_) scheduleNextFrame();
}

// At the end of every turn: a frame's turn draws what changed; then the next
// frame is due when something changed meanwhile or changes with the clock,
// and otherwise the window sleeps until input arrives.
void WindowHost::display() {
  if (closed_) return;
  if (std::exchange(frameDue_, false) && redrawPolicy_.needsRedraw()) draw();
  if (frameTimer_.isActive()) return;
  if (redrawPolicy_.needsRedraw() || !wakeup_) {
    scheduleNextFrame();
    return;
  }
  // The last call that may read the X connection has been made (drawing
  // presents): nothing it buffered can be missed now.
  wakeup_->arm();
}

// Draws straight into the streaming texture's pixels: no copy between the
// drawing and the texture. Its memory is kept from frame to frame (SDL's
// own buffer), so the surface over it is made again only if it moved.
void WindowHost::draw() {
  void* pixels = nullptr;
  int pitch = 0;
  redrawPolicy_.redrawn();
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
  if (!presented_ || cairo_image_surface_get_data(presented_.get()) != pixels) {
    presented_ = adoptCairo(cairo_image_surface_create_for_data(static_cast<unsigned char*>(pixels),
                                                                CAIRO_FORMAT_ARGB32, textureWidth_, textureHeight_, pitch));
  }
  bool drawn = ViewRenderer::renderScreenInto(presented_.get());
  SDL_UnlockTexture(texture_);
  if (drawn) present();
}

void WindowHost::present() {
  // Only the bars beside a picture scaled into a resized window need clearing.
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  if (width != textureWidth_ || height != textureHeight_) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
  ++framesPresented_;
}

void WindowHost::close() {
  closed_ = true;
  if (wakeup_) wakeup_->disarm();
  if (redrawPolicy_.needsRedraw()) draw();
  if (const char* path = shotPath()) saveShot(path);
  UIApplication::sharedApplication()->sendLifeCycleEvent(UIApplicationLifeCycleEvent::WillTerminate);
  RunLoop::main().stop();
}

bool WindowHost::saveShot(const std::string& path) const {
  if (!presented_) return false;
  // The same pixels read as RGB: premultiplied colour over black, as shown.
  CairoSurfacePtr opaque = adoptCairo(
      cairo_image_surface_create_for_data(cairo_image_surface_get_data(presented_.get()), CAIRO_FORMAT_RGB24,
                                          cairo_image_surface_get_width(presented_.get()),
                                          cairo_image_surface_get_height(presented_.get()),
                                          cairo_image_surface_get_stride(presented_.get())));
  std::string partial = path + ".partial";
  if (cairo_surface_write_to_png(opaque.get(), partial.c_str()) != CAIRO_STATUS_SUCCESS) {
    std::cerr << "vexlo: cannot write the window's picture to " << partial << "\n";
    return false;
  }
  std::error_code error;
  std::filesystem::rename(partial, path, error);
  if (error) std::cerr << "vexlo: cannot write the window's picture to " << path << "\n";
  return !error;
}

void WindowHost::saveRequestedShot() {
  if (!shotRequested.exchange(false)) return;
  if (const char* path = shotPath()) saveShot(path);
}

CGPoint WindowHost::pointAt(int x, int y) const {
  CGFloat scale = UIScreen::mainScreen().scale();
  return CGPointMake(x / scale, y / scale);
}

void WindowHost::handle(const SDL_Event& event) {
  bool sent = false;
  switch (event.type) {
    case SDL_QUIT:
      close();
      return;
    case SDL_WINDOWEVENT:
      handleWindowEvent(event);
      return;
    case SDL_MOUSEMOTION:
      pointer_ = pointAt(event.motion.x, event.motion.y);
      pointerMovePending_ = input_.isPointerDown();
      return;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button != SDL_BUTTON_LEFT) return;
      flushPointerMove();
      pointer_ = pointAt(event.button.x, event.button.y);
      sent = input_.pointerDown(pointer_, event.button.clicks);
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT) return;
      flushPointerMove();
      pointer_ = pointAt(event.button.x, event.button.y);
      sent = input_.pointerUp(pointer_);
      break;
    case SDL_MOUSEWHEEL:
      flushPointerMove();
      handleWheel(event);
      return;
    case SDL_TEXTINPUT:
      sent = input_.insertText(event.text.text);
      break;
    case SDL_TEXTEDITING:
      sent = input_.setMarkedText(event.edit.text);
      break;
    case SDL_TEXTEDITING_EXT:
      sent = input_.setMarkedText(event.editExt.text ? event.editExt.text : "");
      SDL_free(event.editExt.text);
      break;
    case SDL_KEYDOWN:
      handleKey(event);
      return;
    default:
      return;
  }
  if (sent) redrawPolicy_.inputArrived();
}

void WindowHost::handleWindowEvent(const SDL_Event& event) {
  switch (event.window.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
      pointerMovePending_ = false;
      if (input_.pointerCancelled()) redrawPolicy_.inputArrived();
      break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      if (presented_) present();
      break;
    default:
      break;
  }
}

namespace {

// What a key pressed with Ctrl does in a text field.
std::optional<WindowInput::Edit> controlEdit(SDL_Keycode key) {
  switch (key) {
    case SDLK_a:
      return WindowInput::Edit::SelectAll;
    case SDLK_c:
      return WindowInput::Edit::Copy;
    case SDLK_x:
      return WindowInput::Edit::Cut;
    case SDLK_v:
      return WindowInput::Edit::Paste;
    default:
      return std::nullopt;
  }
}

// What a key does in a text field without Ctrl (Shift extends a move).
std::optional<WindowInput::Edit> plainEdit(SDL_Keycode key) {
  switch (key) {
    case SDLK_LEFT:
      return WindowInput::Edit::Left;
    case SDLK_RIGHT:
      return WindowInput::Edit::Right;
    case SDLK_HOME:
      return WindowInput::Edit::Home;
    case SDLK_END:
      return WindowInput::Edit::End;
    case SDLK_DELETE:
      return WindowInput::Edit::DeleteForward;
    default:
      return std::nullopt;
  }
}

}  // namespace

void WindowHost::handleKey(const SDL_Event& event) {
  bool sent = false;
  SDL_Keycode key = event.key.keysym.sym;
  bool control = event.key.keysym.mod & KMOD_CTRL;
  bool shift = event.key.keysym.mod & KMOD_SHIFT;
  if (auto edit = control ? controlEdit(key) : plainEdit(key)) {
    sent = input_.edit(*edit, shift);
  } else if (key == SDLK_BACKSPACE) {
    sent = input_.deleteBackward();
  } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
    sent = !event.key.repeat && input_.pressReturn();
  }
  if (sent) redrawPolicy_.inputArrived();
}

void WindowHost::handleWheel(const SDL_Event& event) {
  // SDL's y grows as the wheel turns away from the person, which shows
  // content further up; its x grows to the right.
  float direction = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
  CGPoint delta = CGPointMake(direction * event.wheel.preciseX * kPointsPerWheelNotch,
                              -direction * event.wheel.preciseY * kPointsPerWheelNotch);
  if (input_.wheel(pointer_, delta)) redrawPolicy_.inputArrived();
}

void WindowHost::flushPointerMove() {
  // Moves within one frame reach the interface as one, at the last place.
  if (!pointerMovePending_) return;
  pointerMovePending_ = false;
  if (input_.pointerMoved(pointer_)) redrawPolicy_.inputArrived();
}

void WindowHost::followTextInput() {
  auto field = input_.focusedTextField();
  if (field == textInputField_.lock()) return;
  textInputField_ = field;
  auto frame = input_.focusedTextFieldFrame();
  if (!frame) {
    SDL_StopTextInput();
    return;
  }
  SDL_Rect area{pixels(frame->origin.x), pixels(frame->origin.y), pixels(frame->size.width),
                pixels(frame->size.height)};
  SDL_SetTextInputRect(&area);
  SDL_StartTextInput();
}
