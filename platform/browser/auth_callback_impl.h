// CefAuthCallback: credentials, or none, for one challenge, from any thread.
#ifndef PLATFORM_BROWSER_AUTH_CALLBACK_IMPL_H_
#define PLATFORM_BROWSER_AUTH_CALLBACK_IMPL_H_

#include <functional>
#include <optional>
#include <string>

#include "include/cef_auth_callback.h"
#include "platform/common/mutex.h"
#include "platform/common/thread_annotations.h"

namespace velto::browser {

class AuthCallbackImpl : public CefAuthCallback {
 public:
  struct Credentials {
    std::u16string username;
    std::u16string password;
  };
  using Answer = std::function<void(std::optional<Credentials>)>;

  // |answer| runs once, on the thread that answers; it should only post.
  explicit AuthCallbackImpl(Answer answer);
  // Dropped unanswered, it cancels.
  ~AuthCallbackImpl() override;

  void Detach() EXCLUDES(mutex_);

  // CefAuthCallback methods:
  void Continue(const CefString& username, const CefString& password) override;
  void Cancel() override;

 private:
  void Run(std::optional<Credentials> credentials) EXCLUDES(mutex_);

  Mutex mutex_;
  Answer answer_ GUARDED_BY(mutex_);

  IMPLEMENT_REFCOUNTING(AuthCallbackImpl);
};

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_AUTH_CALLBACK_IMPL_H_
