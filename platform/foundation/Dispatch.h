#pragma once

#include <functional>

// The two queues the application uses: the main queue (the main run loop) and
// the global queue (the worker pool).
enum class DispatchQueue { Main, Global };

DispatchQueue dispatch_get_main_queue();
DispatchQueue dispatch_get_global_queue(long priority, unsigned long flags);

void dispatch_async(DispatchQueue queue, std::function<void()> block);
// Not cancellable. On the global queue the delay is counted on the main run loop.
void dispatch_after(double seconds, DispatchQueue queue, std::function<void()> block);
