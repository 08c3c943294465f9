#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSObject.h"

class CAAnimation;

// Told when a layer animation starts and stops. Both calls come from the main
// run loop, never from inside addAnimation.
class CAAnimationDelegate {
 public:
  virtual ~CAAnimationDelegate() = default;
  virtual void animationDidStart(const std::shared_ptr<CAAnimation>& /*animation*/) {}
  // finished: YES when it ran its time, NO when replaced or removed first.
  virtual void animationDidStop(const std::shared_ptr<CAAnimation>& /*animation*/, bool /*finished*/) {}
};

inline constexpr const char* kCAFillModeRemoved = "removed";
inline constexpr const char* kCAFillModeForwards = "forwards";
inline constexpr const char* kCAFillModeBackwards = "backwards";
inline constexpr const char* kCAFillModeBoth = "both";

inline constexpr const char* kCAMediaTimingFunctionLinear = "linear";
inline constexpr const char* kCAMediaTimingFunctionEaseIn = "easeIn";
inline constexpr const char* kCAMediaTimingFunctionEaseOut = "easeOut";
inline constexpr const char* kCAMediaTimingFunctionEaseInEaseOut = "easeInEaseOut";
inline constexpr const char* kCAMediaTimingFunctionDefault = "default";

// Layer time: the run loop's clock, in seconds.
double CACurrentMediaTime();

// Base of the layer animations: timing shared by all of them. A layer keeps the
// object it is given (no copy).
class CAAnimation : public NSObject {
 public:
  static constexpr double kDefaultDuration = 0.25;

  NS_DECLARE_CLASS(CAAnimation)

  // 0 means the default of 0.25 s.
  double duration() const { return duration_; }
  void setDuration(double duration) { duration_ = duration; }
  // Absolute layer time to start at; 0 starts when added.
  double beginTime() const { return beginTime_; }
  void setBeginTime(double time) { beginTime_ = time; }
  // 0 runs once; infinity never ends.
  double repeatCount() const { return repeatCount_; }
  void setRepeatCount(double count) { repeatCount_ = count; }
  bool isRemovedOnCompletion() const { return removedOnCompletion_; }
  void setRemovedOnCompletion(bool removed) { removedOnCompletion_ = removed; }
  const std::string& fillMode() const { return fillMode_; }
  void setFillMode(std::string mode) { fillMode_ = std::move(mode); }
  // A kCAMediaTimingFunction name; absent or unknown runs linearly.
  const std::optional<std::string>& timingFunction() const { return timingFunction_; }
  void setTimingFunction(std::optional<std::string> name) { timingFunction_ = std::move(name); }
  // Held strongly, as on the platform.
  const std::shared_ptr<CAAnimationDelegate>& delegate() const { return delegate_; }
  void setDelegate(std::shared_ptr<CAAnimationDelegate> delegate) { delegate_ = std::move(delegate); }

  // One cycle: the duration, or the default when none is set.
  double cycleDuration() const;
  // All cycles; infinite when it repeats for ever.
  double activeDuration() const;
  // The eased progress (0 to 1 within the current cycle) at `time` for an
  // animation started at `start`, or nothing when it shows nothing then (before
  // its start or after its end, unless its fill mode holds it there).
  std::optional<double> progressAt(double time, double start) const;

  // The named timing curve at `linear` progress.
  static double timingProgress(const std::optional<std::string>& name, double linear);

 private:
  double duration_ = 0;
  double beginTime_ = 0;
  double repeatCount_ = 0;
  bool removedOnCompletion_ = true;
  std::string fillMode_ = kCAFillModeRemoved;
  std::optional<std::string> timingFunction_;
  std::shared_ptr<CAAnimationDelegate> delegate_;
};
