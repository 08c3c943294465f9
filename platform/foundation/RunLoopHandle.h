#pragma once

#include <memory>
#include <utility>

// A holder's hold on a timer or an end-of-turn observer. Destroying the
// handle, or reset(), cancels the timer or removes the observer; moving it
// moves the hold. Whatever runs the registration (the run loop, the
// interface's turn pass) owns its entry and the handle only watches it, so a
// handle whose timer has fired, or that outlives its loop, does nothing.
// Main thread only.
//
// The calls that make one are [[nodiscard]] (a dropped handle cancels at
// once, and the build fails on it); work that nothing will cancel says so
// with detach(): `loop.schedule(1, task).detach()`.
class [[nodiscard]] RunLoopHandle {
 public:
  // One registration, kept by what runs it for as long as it is pending.
  class Entry {
   public:
    Entry() = default;
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    virtual ~Entry() = default;

   private:
    friend class RunLoopHandle;
    // Takes the registration out of what runs it; called only while pending.
    virtual void end() = 0;
  };

  RunLoopHandle() = default;
  explicit RunLoopHandle(std::weak_ptr<Entry> entry) noexcept : entry_(std::move(entry)) {}
  RunLoopHandle(RunLoopHandle&& other) noexcept = default;
  RunLoopHandle& operator=(RunLoopHandle&& other) noexcept;
  RunLoopHandle(const RunLoopHandle&) = delete;
  RunLoopHandle& operator=(const RunLoopHandle&) = delete;
  ~RunLoopHandle() { reset(); }

  // Cancels the timer or removes the observer, if still pending; the handle
  // is then empty.
  void reset();
  // Lets go without cancelling: the timer still fires, the observer stays.
  void detach() noexcept { entry_.reset(); }
  // A timer that has neither fired nor been cancelled, an observer not removed.
  bool isActive() const noexcept { return !entry_.expired(); }

 private:
  std::weak_ptr<Entry> entry_;
};
