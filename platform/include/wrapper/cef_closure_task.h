// Posting a base::Closure as a task.
#ifndef PLATFORM_INCLUDE_WRAPPER_CEF_CLOSURE_TASK_H_
#define PLATFORM_INCLUDE_WRAPPER_CEF_CLOSURE_TASK_H_

#include "include/base/cef_bind.h"
#include "include/cef_task.h"

// Wraps |closure| in a reference-counted CefTask, for code that takes a task.
CefRefPtr<CefTask> CefCreateClosureTask(const base::Closure& closure);
bool CefPostTask(CefThreadId thread_id, const base::Closure& closure);
// |delay_ms| is in milliseconds: 1500 asks for a second and a half.
bool CefPostDelayedTask(CefThreadId thread_id,
                        const base::Closure& closure,
                        int64 delay_ms);

#endif  // PLATFORM_INCLUDE_WRAPPER_CEF_CLOSURE_TASK_H_
