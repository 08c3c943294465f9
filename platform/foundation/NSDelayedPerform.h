#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSSelector.h"

// Delayed message sends on the main run loop, cancellable by what they send.
// A pending perform owns its target and its object until it has run or been
// cancelled. Main thread only.

// Sends `selector` to `target` with `object` once `delay` seconds have passed
// on the Clock (a negative delay counts as none; the send still waits for a
// run-loop turn). A null target schedules nothing, as a message to nil.
void performSelector(const std::shared_ptr<NSObject>& target, const NSSelector& selector,
                     const std::shared_ptr<NSObject>& object, double delay);

// Cancels the pending performs of `target` whose selector has the same name
// and whose object is the same object (both null counts as the same).
void cancelPreviousPerformRequestsWithTarget(const std::shared_ptr<NSObject>& target, const NSSelector& selector,
                                             const std::shared_ptr<NSObject>& object);
// Cancels every pending perform of `target`.
void cancelPreviousPerformRequestsWithTarget(const std::shared_ptr<NSObject>& target);

// A pending perform as tests see it: due on the Clock at `dueNanos`.
struct NSPendingPerform {
  std::shared_ptr<NSObject> target;
  std::string selectorName;
  std::int64_t dueNanos;
};

// The pending performs in the order they will run: due time, then the order
// they were made.
std::vector<NSPendingPerform> pendingPerformRequests();
