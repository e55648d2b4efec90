/*
 * Hands a dialog's answer to its callback on the UI thread, at most once. Continue and the
 * destructor both go through Deliver, which empties answer_ before calling it.
 */
#include "platform/browser/js_dialog_callback_impl.h"

#include <utility>

#include "include/cef_task.h"
#include "platform/common/named_threads.h"

namespace velto::browser {

JSDialogCallbackImpl::JSDialogCallbackImpl(Answer answer)
    : answer_(std::move(answer)) {}

JSDialogCallbackImpl::~JSDialogCallbackImpl() {
  // The client may let go of the last reference on any thread of its own.
  Deliver(false, std::u16string());
}

void JSDialogCallbackImpl::Continue(bool success, const CefString& user_input) {
  Deliver(success, user_input.ToString16());
}

void JSDialogCallbackImpl::Deliver(bool success, std::u16string input) {
  if (!answer_)
    return;
  Answer answer = std::move(answer_);
  answer_ = nullptr;
  if (CefCurrentlyOn(TID_UI)) {
    answer(success, std::move(input));
    return;
  }
  // The task owns what it needs and does not capture |this|, which may already be in its
  // destructor.
  if (auto loop = NamedThreadLoop(TID_UI))
    loop->PostTask([answer = std::move(answer), success,
                    input = std::move(input)]() mutable {
      answer(success, std::move(input));
    });
}

}  // namespace velto::browser
