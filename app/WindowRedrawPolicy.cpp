#include "app/WindowRedrawPolicy.h"

#include <memory>

#include "platform/foundation/RunLoop.h"
#include "platform/uikit/layers/CALayer.h"
#include "platform/uikit/views/UIApplication.h"
#include "platform/uikit/views/UIWindow.h"

namespace {

bool animates(const CALayer& layer) {
  if (layer.isHidden()) return false;
  if (!layer.animationKeys().empty()) return true;
  for (const auto& sublayer : layer.sublayers()) {
    if (animates(*sublayer)) return true;
  }
  return false;
}

bool anyVisibleWindowAnimates() {
  for (const auto& window : UIApplication::sharedApplication()->windows()) {
    if (animates(*window->layer())) return true;
  }
  return false;
}

}  // namespace

void WindowRedrawPolicy::frameTicked() { ++ticksSinceRedraw_; }

bool WindowRedrawPolicy::needsRedraw() const {
  if (input_ || ticksSinceRedraw_ >= kSteadyFrames) return true;
  std::uint64_t work = RunLoop::main().workCount() - workAtRedraw_;
  return work > ticksSinceRedraw_ || anyVisibleWindowAnimates();
}

void WindowRedrawPolicy::redrawn() {
  input_ = false;
  ticksSinceRedraw_ = 0;
  workAtRedraw_ = RunLoop::main().workCount();
}
