/*
 * Posts work to a thread named by its id, given either as a task or as a closure. The closure
 * forms wrap the closure in a task and call the task forms. A post without delay is one with a
 * delay of 0, so each post ends at the same call on the thread's loop.
 */
#include "include/cef_task.h"

#include <chrono>
#include <utility>

#include "include/wrapper/cef_closure_task.h"
#include "platform/common/named_threads.h"

namespace {

class ClosureTask : public CefTask {
 public:
  explicit ClosureTask(base::Closure closure) : closure_(std::move(closure)) {}

  // CefTask methods:
  void Execute() override {
    if (closure_)
      closure_();
    // Whatever the closure holds goes as soon as it has run.
    closure_ = nullptr;
  }

 private:
  base::Closure closure_;

  IMPLEMENT_REFCOUNTING(ClosureTask);
};

}  // namespace

bool CefCurrentlyOn(CefThreadId thread_id) {
  return velto::IsOnNamedThread(thread_id);
}

bool CefPostTask(CefThreadId thread_id, CefRefPtr<CefTask> task) {
  return CefPostDelayedTask(thread_id, std::move(task), 0);
}

bool CefPostDelayedTask(CefThreadId thread_id,
                        CefRefPtr<CefTask> task,
                        int64 delay_ms) {
  std::shared_ptr<velto::TaskLoop> loop = velto::NamedThreadLoop(thread_id);
  // With no loop for the id, or a null task, nothing is queued and the caller gets false.
  if (!loop || !task)
    return false;
  // The lambda's own reference keeps the task alive until the loop lets go of the lambda.
  return loop->PostDelayedTask([task] { task->Execute(); },
                               std::chrono::milliseconds(delay_ms));
}

CefRefPtr<CefTask> CefCreateClosureTask(const base::Closure& closure) {
  return new ClosureTask(closure);
}

bool CefPostTask(CefThreadId thread_id, const base::Closure& closure) {
  return CefPostTask(thread_id, CefCreateClosureTask(closure));
}

bool CefPostDelayedTask(CefThreadId thread_id,
                        const base::Closure& closure,
                        int64 delay_ms) {
  return CefPostDelayedTask(thread_id, CefCreateClosureTask(closure), delay_ms);
}
