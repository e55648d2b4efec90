// CefRequestCallback: one answer to a held-back request, from any thread.
#ifndef PLATFORM_BROWSER_REQUEST_CALLBACK_IMPL_H_
#define PLATFORM_BROWSER_REQUEST_CALLBACK_IMPL_H_

#include <functional>

#include "include/cef_request_handler.h"
#include "platform/common/mutex.h"
#include "platform/common/thread_annotations.h"

namespace velto::browser {

class RequestCallbackImpl : public CefRequestCallback {
 public:
  // |answer| runs once, on the thread that answers; it should only post.
  explicit RequestCallbackImpl(std::function<void(bool allow)> answer);
  // A callback dropped unanswered cancels, as the client can no longer
  // answer.
  ~RequestCallbackImpl() override;

  // After a synchronous answer the callback must not speak again.
  void Detach() EXCLUDES(mutex_);

  // CefRequestCallback methods:
  void Continue(bool allow) override;
  void Cancel() override;

 private:
  void Run(bool allow) EXCLUDES(mutex_);

  Mutex mutex_;
  std::function<void(bool)> answer_ GUARDED_BY(mutex_);

  IMPLEMENT_REFCOUNTING(RequestCallbackImpl);
};

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_REQUEST_CALLBACK_IMPL_H_
