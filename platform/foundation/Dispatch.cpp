/*
 * Sends blocks to one of two queues: the main queue posts to the main run loop, any other goes to
 * the shared worker pool.
 */
#include "platform/foundation/Dispatch.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WorkerPool.h"

DispatchQueue dispatch_get_main_queue() { return DispatchQueue::Main; }

DispatchQueue dispatch_get_global_queue(long, unsigned long) { return DispatchQueue::Global; }

void dispatch_async(DispatchQueue queue, std::function<void()> block) {
  if (queue == DispatchQueue::Main)
    RunLoop::main().post(std::move(block));
  else
    WorkerPool::shared().async(std::move(block));
}

void dispatch_after(double seconds, DispatchQueue queue, std::function<void()> block) {
  // The block moves into a main run loop timer whose handle is detached, so nothing can cancel it;
  // when it fires, it dispatches to `queue`.
  RunLoop::main()
      .schedule(seconds, [queue, block = std::move(block)]() mutable { dispatch_async(queue, std::move(block)); })
      .detach();
}
