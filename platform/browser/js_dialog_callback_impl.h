// The answer to one script dialog: given once, on the UI thread.
#ifndef PLATFORM_BROWSER_JS_DIALOG_CALLBACK_IMPL_H_
#define PLATFORM_BROWSER_JS_DIALOG_CALLBACK_IMPL_H_

#include <functional>
#include <string>

#include "include/cef_jsdialog_handler.h"

namespace velto::browser {

class JSDialogCallbackImpl : public CefJSDialogCallback {
 public:
  using Answer = std::function<void(bool success, std::u16string input)>;

  explicit JSDialogCallbackImpl(Answer answer);
  // A dialog nobody answered counts as cancelled, so the page never hangs.
  ~JSDialogCallbackImpl() override;

  // The client did not take the dialog: later calls change nothing.
  void Disarm() { answer_ = nullptr; }

  // CefJSDialogCallback methods:
  void Continue(bool success, const CefString& user_input) override;

 private:
  void Deliver(bool success, std::u16string input);

  Answer answer_;

  IMPLEMENT_REFCOUNTING(JSDialogCallbackImpl);
};

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_JS_DIALOG_CALLBACK_IMPL_H_
