#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

struct SDL_Window;
union SDL_Event;

// Lets an idle window sleep: while armed, the first sign of input wakes the
// main run loop once by calling `wake` (which posts to it). Signs are the
// display connection's descriptor turning readable and a nudge (watched by
// a thread that sleeps in poll), and an event pushed into SDL's queue (an
// SDL event watch). A window that has work does not arm it; each wake
// disarms it.
class WindowWakeup {
 public:
  // The connection of `window`'s display, or -1 when SDL does not say
  // (drivers other than X11).
  static int displayDescriptor(SDL_Window* window);

  // `descriptor` is the display connection's (-1: none to watch).
  WindowWakeup(int descriptor, std::function<void()> wake);
  ~WindowWakeup();
  WindowWakeup(const WindowWakeup&) = delete;
  WindowWakeup& operator=(const WindowWakeup&) = delete;

  // Called right after the last call that may read the display connection,
  // so that nothing it buffered goes unseen: pumps SDL's events, then wakes
  // at once when any is waiting. Main thread.
  void arm();
  void disarm() { armed_ = false; }

  // An eventfd: writing to it (safe in a signal handler) wakes an armed
  // wakeup; -1 when none could be made.
  int nudgeDescriptor() const { return nudge_; }

 private:
  static bool hasInput();
  static int onEvent(void* self, SDL_Event* event);
  void fire();
  void watch();

  std::function<void()> wake_;
  std::atomic<bool> armed_{false};
  std::atomic<bool> stopping_{false};
  int descriptor_ = -1;
  int nudge_ = -1;
  std::mutex mutex_;
  std::condition_variable armedChanged_;
  std::thread watcher_;
};
