// Work posted to one of the named threads.
#ifndef PLATFORM_INCLUDE_CEF_TASK_H_
#define PLATFORM_INCLUDE_CEF_TASK_H_

#include "include/cef_base.h"

// Moves work to a chosen thread: wrap it in Execute and post it. CefCurrentlyOn tells whether the
// caller is already there.
class CefTask : public virtual CefBase {
 public:
  virtual void Execute() = 0;
};

bool CefCurrentlyOn(CefThreadId thread_id);
bool CefPostTask(CefThreadId thread_id, CefRefPtr<CefTask> task);
// The delay is in milliseconds: 1500 means one and a half seconds.
bool CefPostDelayedTask(CefThreadId thread_id,
                        CefRefPtr<CefTask> task,
                        int64 delay_ms);

#endif  // PLATFORM_INCLUDE_CEF_TASK_H_
