/*
 * Offers a page's dialog to the client's handler first and falls back on the platform's preset
 * answers when the client declines. Both routes end in a JSDialogCallbackImpl around the same
 * closure, which traces the answer, runs |done| and then tells the handler that the dialog closed.
 * A client that takes the dialog may keep the callback and answer after RunDialog has returned.
 */
#include "platform/browser/dialog_runner.h"

#include <utility>

#include "platform/browser/js_dialog_callback_impl.h"
#include "platform/browser/platform_dialogs.h"
#include "platform/common/string_util.h"
#include "platform/common/thread_check.h"
#include "platform/common/trace_events.h"
#include "platform/common/trace_log.h"

namespace velto::browser {
namespace {

// |before_unload| is tested first: |type| defaults to JSDIALOGTYPE_ALERT and would otherwise name
// a leave-page question an alert.
const char* TypeName(const DialogRequest& request) {
  if (request.before_unload)
    return "beforeunload";
  switch (request.type) {
    case JSDIALOGTYPE_CONFIRM:
      return "confirm";
    case JSDIALOGTYPE_PROMPT:
      return "prompt";
    case JSDIALOGTYPE_ALERT:
      break;
  }
  return "alert";
}

}  // namespace

void RunDialog(CefRefPtr<CefBrowser> browser,
               CefRefPtr<CefClient> client,
               const DialogRequest& request,
               std::function<void(bool success, std::u16string input)> done) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  CefRefPtr<CefJSDialogHandler> handler =
      client ? client->GetJSDialogHandler() : nullptr;
  const int browser_id = browser ? browser->GetIdentifier() : 0;
  // Every answer, whoever gives it, is written down the same way.
  auto answer_with = [done = std::move(done), request, browser_id, browser,
                      handler](const char* answered_by) {
    // Everything is captured by value, since the client may answer when the arguments of RunDialog
    // are gone.
    return [done, request, browser_id, browser, handler, answered_by](
               bool success, std::u16string input) {
      Trace({{"event", trace_events::kDialog},
             {"browser", browser_id},
             {"type", TypeName(request)},
             {"message", UTF16ToUTF8(request.message)},
             {"answered_by", answered_by},
             {"result", success},
             {"input", UTF16ToUTF8(input)}});
      // |input| is moved away here, so the trace has to read it first.
      done(success, std::move(input));
      if (handler)
        handler->OnDialogClosed(browser);
    };
  };

  if (request.before_unload) {
    CefRefPtr<JSDialogCallbackImpl> callback(
        new JSDialogCallbackImpl(answer_with("client")));
    if (handler && handler->OnBeforeUnloadDialog(browser, request.message,
                                                 request.is_reload, callback))
      return;
    // The client may still hold the declined callback, and replacing ours may destroy it:
    // disarmed, neither a late Continue nor the destructor answers for the platform.
    callback->Disarm();
    callback = new JSDialogCallbackImpl(answer_with("platform"));
    callback->Continue(GetPlatformDialogAnswers().leave_page, CefString());
    return;
  }

  bool suppress_message = false;
  CefRefPtr<JSDialogCallbackImpl> callback(
      new JSDialogCallbackImpl(answer_with("client")));
  if (handler && handler->OnJSDialog(browser, request.origin_url, request.type,
                                     request.message, request.default_prompt,
                                     callback, suppress_message))
    return;
  callback->Disarm();
  if (suppress_message) {
    callback = new JSDialogCallbackImpl(answer_with("suppressed"));
    callback->Continue(false, CefString());
    return;
  }
  const PlatformDialogAnswers answers = GetPlatformDialogAnswers();
  callback = new JSDialogCallbackImpl(answer_with("platform"));
  // An accepted prompt without preset text returns the page's default prompt. An alert counts as a
  // success whatever the preset; a confirm follows |accept|.
  if (request.type == JSDIALOGTYPE_PROMPT && answers.accept)
    callback->Continue(true,
                       answers.prompt_text.value_or(request.default_prompt));
  else
    callback->Continue(request.type == JSDIALOGTYPE_ALERT || answers.accept,
                       CefString());
}

}  // namespace velto::browser
