/*
 * Puts the three dialog functions on the global and routes them through Run, which turns the
 * arguments into text and asks the host. The functions differ in how they turn the DialogResult
 * into a script value: alert drops it, confirm keeps its success flag and prompt its text.
 */
#include "platform/renderer/window/window_dialogs.h"

#include <string>

#include "platform/renderer/window/window_core.h"

namespace velto::renderer {

WindowDialogs::WindowDialogs(WindowCore* core) : core_(core) {}

void WindowDialogs::Install(CefRefPtr<CefV8Value> global) {
  core_->SetFunction(
      global, "alert",
      [this](CefRefPtr<CefV8Value>, const CefV8ValueList& arguments) {
        Run(JSDIALOGTYPE_ALERT, arguments);
        return CefRefPtr<CefV8Value>();
      });
  core_->SetFunction(
      global, "confirm",
      [this](CefRefPtr<CefV8Value>, const CefV8ValueList& arguments) {
        return CefV8Value::CreateBool(
            Run(JSDIALOGTYPE_CONFIRM, arguments).success);
      });
  core_->SetFunction(
      global, "prompt",
      [this](CefRefPtr<CefV8Value>, const CefV8ValueList& arguments) {
        DialogResult result = Run(JSDIALOGTYPE_PROMPT, arguments);
        // Accepting an empty field gives "", which the page can tell from the null of a dismissed
        // prompt.
        return result.success ? CefV8Value::CreateString(result.user_input)
                              : CefV8Value::CreateNull();
      });
}

DialogResult WindowDialogs::Run(cef_jsdialog_type_t type,
                                const CefV8ValueList& arguments) {
  std::u16string message;
  std::u16string default_prompt;
  // alert() has an empty message, while alert(undefined) shows the text "undefined".
  if (!arguments.empty()) {
    message = core_->Stringify(arguments[0]);
  }
  // prompt("Name", undefined) behaves like prompt("Name"), with an empty default; a null default
  // is converted to text.
  if (type == JSDIALOGTYPE_PROMPT && arguments.size() > 1 &&
      !arguments[1]->IsUndefined()) {
    default_prompt = core_->Stringify(arguments[1]);
  }
  PageHost* host = core_->host();
  if (!host) {
    return DialogResult();  // A toString() of the page's ended the document.
  }
  return host->RunDialog(type, message, default_prompt);
}

}  // namespace velto::renderer
