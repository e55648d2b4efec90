/*
 * Holds one yes-or-no answer function and calls it at most once, with false if the object is
 * destroyed unanswered; Detach drops it uncalled.
 */
#include "platform/browser/request_callback_impl.h"

#include <utility>

namespace velto::browser {

RequestCallbackImpl::RequestCallbackImpl(std::function<void(bool)> answer)
    : answer_(std::move(answer)) {}

RequestCallbackImpl::~RequestCallbackImpl() {
  Run(false);
}

void RequestCallbackImpl::Detach() {
  MutexLock lock(&mutex_);
  answer_ = nullptr;
}

void RequestCallbackImpl::Continue(bool allow) {
  Run(allow);
}

void RequestCallbackImpl::Cancel() {
  Run(false);
}

void RequestCallbackImpl::Run(bool allow) {
  std::function<void(bool)> answer;
  {
    MutexLock lock(&mutex_);
    // Swapped out under the lock but called after it, so the answer may call back into this object
    // without deadlock.
    answer.swap(answer_);
  }
  if (answer) {
    answer(allow);
  }
}

}  // namespace velto::browser
