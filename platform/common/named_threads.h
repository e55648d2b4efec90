// Which thread is each named thread (TID_UI, TID_IO, TID_RENDERER) of this
// process, and which task loop serves it while that loop runs.
#ifndef PLATFORM_COMMON_NAMED_THREADS_H_
#define PLATFORM_COMMON_NAMED_THREADS_H_

#include <memory>

#include "include/internal/cef_types.h"
#include "platform/common/task_loop.h"

namespace velto {

// On the thread itself: records the caller as |id|'s thread and |loop| as
// where tasks posted to |id| go (none: posting fails, as before a loop runs).
void RegisterNamedThread(CefThreadId id, std::shared_ptr<TaskLoop> loop);
// |id|'s loop has ended: tasks posted to it fail from now on, but its thread
// keeps the name, so the main thread stays the UI thread through
// CefShutdown and the destructors that run after it.
void EndNamedThreadLoop(CefThreadId id);
// Empty when |id| has no running loop in this process.
std::shared_ptr<TaskLoop> NamedThreadLoop(CefThreadId id);
// Whether the caller is the thread last registered as |id|; false when no
// thread ever was.
bool IsOnNamedThread(CefThreadId id);

}  // namespace velto

#endif  // PLATFORM_COMMON_NAMED_THREADS_H_
