// Which task loop serves each named thread (TID_UI, TID_IO, TID_RENDERER) of
// this process.
#ifndef PLATFORM_COMMON_NAMED_THREADS_H_
#define PLATFORM_COMMON_NAMED_THREADS_H_

#include <memory>

#include "include/internal/cef_types.h"
#include "platform/common/task_loop.h"

namespace velto {

void RegisterNamedThread(CefThreadId id, std::shared_ptr<TaskLoop> loop);
void UnregisterNamedThread(CefThreadId id);
// Empty when no such thread runs in this process.
std::shared_ptr<TaskLoop> NamedThreadLoop(CefThreadId id);

}  // namespace velto

#endif  // PLATFORM_COMMON_NAMED_THREADS_H_
