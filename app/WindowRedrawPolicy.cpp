/*
 * Decides redraws by comparing the main run loop's work count with the frame ticks. Each frame
 * task adds one to both, so extra work means another task ran.
 */
#include "app/WindowRedrawPolicy.h"

#include <memory>

#include "platform/foundation/RunLoop.h"
#include "platform/uikit/layers/CALayer.h"
#include "platform/uikit/views/UIApplication.h"
#include "platform/uikit/views/UIWindow.h"

namespace {

bool changesWithTheClock(const CALayer& layer) {
  // A hidden layer rules out its whole subtree.
  if (layer.isHidden()) return false;
  if (layer.changesWithTheClock()) return true;
  for (const auto& sublayer : layer.sublayers()) {
    if (changesWithTheClock(*sublayer)) return true;
  }
  return false;
}

bool anyVisibleWindowChangesWithTheClock() {
  for (const auto& window : UIApplication::sharedApplication()->windows()) {
    if (changesWithTheClock(*window->layer())) return true;
  }
  return false;
}

}  // namespace

void WindowRedrawPolicy::frameTicked() { ++ticksSinceRedraw_; }

bool WindowRedrawPolicy::needsRedraw() const {
  if (input_) return true;
  // After a redraw at count 100, three ticks give 103, which is not above 3, so there is no
  // redraw; a timer firing makes it 104.
  std::uint64_t work = RunLoop::main().workCount() - workAtRedraw_;
  return work > ticksSinceRedraw_ || anyVisibleWindowChangesWithTheClock();
}

void WindowRedrawPolicy::redrawn() {
  input_ = false;
  ticksSinceRedraw_ = 0;
  workAtRedraw_ = RunLoop::main().workCount();
}
