#include "platform/uikit/layers/CADisplayLink.h"

#include <algorithm>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"

NS_DEFINE_CLASS(CADisplayLink, NSObject);

// The one frame source: ticks while any link runs.
class CADisplayLinkFrameSource {
 public:
  static CADisplayLinkFrameSource& shared() {
    static CADisplayLinkFrameSource source;
    [[maybe_unused]] static const bool kResets = ProcessState::addResetHook(ResetStage::Interface, [] {
      for (const auto& link : source.links_) link->running_ = false, link->step_ = nullptr;
      source.links_.clear();
      source.timer_.reset();  // a no-op when the run loop has dropped the next frame already
    });
    return source;
  }

  void add(const std::shared_ptr<CADisplayLink>& link) {
    links_.push_back(link);
    // Inside a frame the source goes on from that frame when the frame ends.
    if (links_.size() == 1 && !ticking_) start();
  }

  void remove(const CADisplayLink* link) {
    std::erase_if(links_, [link](const auto& entry) { return entry.get() == link; });
    if (links_.empty()) stop();
  }

  std::int64_t frameTime() const { return frameTime_; }

 private:
  static std::int64_t offsetOfFrame(std::int64_t frame) {
    return (frame * 1'000'000'000 + CADisplayLink::kFramesPerSecond / 2) / CADisplayLink::kFramesPerSecond;
  }

  void start() {
    origin_ = Clock::shared().nowNanos();
    frame_ = 0;
    scheduleNext();
  }

  void stop() { timer_.reset(); }

  void scheduleNext() {
    frameTime_ = origin_ + offsetOfFrame(++frame_);
    timer_ = RunLoop::main().scheduleAt(frameTime_, [this] { tick(); });
  }

  // Each link running at the frame's start gets it, in the order added; a
  // link added during the frame waits for the next.
  void tick() {
    ticking_ = true;
    auto links = links_;
    for (const auto& link : links) {
      if (link->running_ && link->step_) link->step_(*link);
    }
    ticking_ = false;
    if (!links_.empty()) scheduleNext();
  }

  std::vector<std::shared_ptr<CADisplayLink>> links_;
  std::int64_t origin_ = 0;
  std::int64_t frame_ = 0;
  std::int64_t frameTime_ = 0;
  RunLoopHandle timer_;
  bool ticking_ = false;
};

std::shared_ptr<CADisplayLink> CADisplayLink::displayLinkWithStep(Step step) {
  auto link = make<CADisplayLink>(&CADisplayLink::init);
  link->step_ = std::move(step);
  return link;
}

void CADisplayLink::addToRunLoop() {
  if (running_ || !step_) return;
  running_ = true;
  CADisplayLinkFrameSource::shared().add(self<CADisplayLink>());
}

void CADisplayLink::invalidate() {
  if (!running_) return;
  running_ = false;
  auto step = std::move(step_);  // released after the source lets go, even from within the step
  step_ = nullptr;
  CADisplayLinkFrameSource::shared().remove(this);
}

std::int64_t CADisplayLink::timestampNanos() const { return CADisplayLinkFrameSource::shared().frameTime(); }

double CADisplayLink::timestamp() const { return Clock::secondsFromNanos(timestampNanos()); }
