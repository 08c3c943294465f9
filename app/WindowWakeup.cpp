#include "app/WindowWakeup.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

int WindowWakeup::displayDescriptor(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info)) return -1;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) return ConnectionNumber(info.info.x11.display);
#endif
  return -1;
}

WindowWakeup::WindowWakeup(int descriptor, std::function<void()> wake)
    : wake_(std::move(wake)), descriptor_(descriptor) {
  SDL_AddEventWatch(&WindowWakeup::onEvent, this);
  nudge_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (nudge_ >= 0) watcher_ = std::thread([this] { watch(); });
}

WindowWakeup::~WindowWakeup() {
  SDL_DelEventWatch(&WindowWakeup::onEvent, this);
  if (watcher_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    armedChanged_.notify_all();
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t written = write(nudge_, &one, sizeof one);
    watcher_.join();
  }
  if (nudge_ >= 0) close(nudge_);
}

void WindowWakeup::arm() {
  {
    std::lock_guard lock(mutex_);
    armed_ = true;
  }
  armedChanged_.notify_all();
  // Armed first: an event pushed from now on fires; what the connection
  // already holds is pumped into SDL's queue and found here.
  SDL_PumpEvents();
  if (hasInput()) fire();
}

// SDL's poll sentinel marks where a poll cycle ends and is no input: counted
// as one, a sleeping window would wake itself every turn.
bool WindowWakeup::hasInput() {
  return SDL_HasEvents(SDL_FIRSTEVENT, SDL_POLLSENTINEL - 1) || SDL_HasEvents(SDL_POLLSENTINEL + 1, SDL_LASTEVENT);
}

int WindowWakeup::onEvent(void* self, SDL_Event* event) {
  if (event->type == SDL_POLLSENTINEL) return 0;
  static_cast<WindowWakeup*>(self)->fire();
  return 0;
}

void WindowWakeup::fire() {
  if (armed_.exchange(false)) wake_();
}

// Sleeps until armed, then in poll until the connection has input or a nudge
// comes; a disarmed wakeup leaves a readable connection to the main thread,
// so this never spins.
void WindowWakeup::watch() {
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      armedChanged_.wait(lock, [this] { return armed_.load() || stopping_.load(); });
    }
    pollfd watched[2] = {{nudge_, POLLIN, 0}, {descriptor_, POLLIN, 0}};
    int count = poll(watched, descriptor_ >= 0 ? 2 : 1, -1);
    if (stopping_) return;
    if (count <= 0) continue;  // interrupted
    if (watched[0].revents & POLLIN) {
      std::uint64_t nudges;
      [[maybe_unused]] ssize_t drained = read(nudge_, &nudges, sizeof nudges);
    }
    fire();
    // A connection that ended stays readable: the main thread learns of it
    // from SDL, and this thread stops watching it.
    if (watched[1].revents & (POLLERR | POLLHUP | POLLNVAL)) descriptor_ = -1;
  }
}
