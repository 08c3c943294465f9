#pragma once

#include <cstdint>

// Which of the window's frames draw the screen again. Drawing costs far more
// than a frame that only polls, so an idle window draws nothing: a frame
// draws after input, after any run-loop work besides the frame ticks
// themselves (a timer, a reply, a posted task may change what shows), and
// while a visible layer changes with the clock alone (a running animation, a
// spinning wheel), with no work on the loop to say so. Main thread only.
class WindowRedrawPolicy {
 public:
  // The frame task ran: one task of the loop's work that changes nothing.
  void frameTicked();
  void inputArrived() { input_ = true; }
  bool needsRedraw() const;
  // The screen was drawn: everything until now is on it.
  void redrawn();

 private:
  bool input_ = true;  // the first frame always draws
  std::uint64_t workAtRedraw_ = 0;
  std::uint64_t ticksSinceRedraw_ = 0;  // frames since the last drawing
};
