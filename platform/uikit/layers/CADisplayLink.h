#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/foundation/NSObject.h"

// A callback at every frame of the screen, on the main run loop. Every link
// shares one 60 Hz frame source, as on the phone: it starts when the first
// link is added, with its first frame one frame interval later, and stops
// when the last is invalidated. Frame k falls exactly k * 1/60 s after the
// source started (whole nanoseconds, rounded once per frame, never summed),
// so a stepped animation of 0.35 s that starts with the source ends exactly
// 21 frames later.
class CADisplayLink : public NSObject {
 public:
  static constexpr int kFramesPerSecond = 60;
  static constexpr double kFrameInterval = 1.0 / kFramesPerSecond;

  NS_DECLARE_CLASS(CADisplayLink)

  using Step = std::function<void(CADisplayLink& link)>;

  // A link that runs `step` at each frame once added to the run loop. The
  // step is held until the link is invalidated.
  static std::shared_ptr<CADisplayLink> displayLinkWithStep(Step step);

  // Frames are delivered from the next one on; adding twice changes nothing.
  void addToRunLoop();
  // No further frames; the step is released. Safe from within the step.
  void invalidate();
  bool isRunning() const { return running_; }

  // The time of the frame being delivered (Clock seconds), and in nanoseconds.
  double timestamp() const;
  std::int64_t timestampNanos() const;

 private:
  friend class CADisplayLinkFrameSource;

  Step step_;
  bool running_ = false;
};
