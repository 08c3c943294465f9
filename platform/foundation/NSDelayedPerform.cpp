#include "platform/foundation/NSDelayedPerform.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <utility>

#include "platform/foundation/Clock.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"

namespace {

struct PerformRequest {
  std::uint64_t id;
  std::shared_ptr<NSObject> target;
  NSSelector selector;
  std::shared_ptr<NSObject> object;
  std::int64_t dueNanos;
  RunLoopHandle timer;
};

// Pending requests in the order they were made. A request's timer finds it
// here by id; a request that is gone was cancelled, possibly by a perform
// that ran just before it in the same turn, after the loop had taken both
// timers.
struct PerformRequests {
  std::vector<PerformRequest> pending;
  std::uint64_t nextID = 1;
};

PerformRequests& requests() {
  static PerformRequests shared;
  [[maybe_unused]] static const bool kResets = ProcessState::addResetHook(ResetStage::Interface, [] {
    std::vector<PerformRequest> dropped;  // released after the store is consistent again
    dropped.swap(shared.pending);
  });
  return shared;
}

void runPerform(std::uint64_t id) {
  auto& pending = requests().pending;
  auto found = std::find_if(pending.begin(), pending.end(), [id](const auto& r) { return r.id == id; });
  if (found == pending.end()) return;
  PerformRequest request = std::move(*found);
  pending.erase(found);
  // The request holds target and object until the send has returned.
  request.selector(request.target, request.object);
}

template <class Matches>
void cancelMatching(Matches matches) {
  assert(RunLoop::main().isMainThread());
  std::vector<PerformRequest> cancelled;  // released last, cancelling their timers: a destructor may cancel too
  auto& pending = requests().pending;
  auto kept = std::stable_partition(pending.begin(), pending.end(), [&](const auto& r) { return !matches(r); });
  std::move(kept, pending.end(), std::back_inserter(cancelled));
  pending.erase(kept, pending.end());
}

}  // namespace

void performSelector(const std::shared_ptr<NSObject>& target, const NSSelector& selector,
                     const std::shared_ptr<NSObject>& object, double delay) {
  assert(RunLoop::main().isMainThread());
  if (!target) return;
  std::int64_t delayNanos = std::max<std::int64_t>(0, Clock::nanosFromSeconds(delay));
  std::int64_t due = Clock::addNanos(Clock::shared().nowNanos(), delayNanos);
  auto& store = requests();
  std::uint64_t id = store.nextID++;
  RunLoopHandle timer = RunLoop::main().scheduleAt(due, [id] { runPerform(id); });
  store.pending.push_back(PerformRequest{id, target, selector, object, due, std::move(timer)});
}

void cancelPreviousPerformRequestsWithTarget(const std::shared_ptr<NSObject>& target, const NSSelector& selector,
                                             const std::shared_ptr<NSObject>& object) {
  cancelMatching([&](const PerformRequest& r) {
    return r.target == target && r.selector.name() == selector.name() && r.object == object;
  });
}

void cancelPreviousPerformRequestsWithTarget(const std::shared_ptr<NSObject>& target) {
  cancelMatching([&](const PerformRequest& r) { return r.target == target; });
}

std::vector<NSPendingPerform> pendingPerformRequests() {
  std::vector<const PerformRequest*> ordered;
  for (const auto& request : requests().pending) ordered.push_back(&request);
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const auto* a, const auto* b) { return a->dueNanos < b->dueNanos; });
  std::vector<NSPendingPerform> result;
  result.reserve(ordered.size());
  for (const auto* request : ordered) result.push_back({request->target, request->selector.name(), request->dueNanos});
  return result;
}
