/*
 * Gives one challenge at most one answer: Continue, Cancel and the destructor all go through Run,
 * and the first to get there takes the stored function.
 */
#include "platform/browser/auth_callback_impl.h"

#include <utility>

namespace velto::browser {

AuthCallbackImpl::AuthCallbackImpl(Answer answer)
    : answer_(std::move(answer)) {}

AuthCallbackImpl::~AuthCallbackImpl() {
  Run(std::nullopt);
}

void AuthCallbackImpl::Detach() {
  MutexLock lock(&mutex_);
  answer_ = nullptr;
}

void AuthCallbackImpl::Continue(const CefString& username,
                                const CefString& password) {
  Run(Credentials{username.ToString16(), password.ToString16()});
}

void AuthCallbackImpl::Cancel() {
  Run(std::nullopt);
}

void AuthCallbackImpl::Run(std::optional<Credentials> credentials) {
  Answer answer;
  {
    MutexLock lock(&mutex_);
    answer.swap(answer_);
  }
  // Called after the lock is released, so an answer that calls back into this object cannot
  // deadlock.
  if (answer) {
    answer(std::move(credentials));
  }
}

}  // namespace velto::browser
