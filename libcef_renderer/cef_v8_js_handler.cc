/*
 * Turns a script call into a process message. RegisterJsFunction puts a function backed by a
 * CefV8JsHandler on an object, and V8 then calls Execute, which packs the name and arguments into
 * a list and sends it through the browser that owns the calling context.
 */
#include "libcef_renderer/cef_v8_js_handler.h"

#include "include/cef_browser.h"
#include "include/cef_process_message.h"
#include "libcef_renderer/simple_handler.h"

namespace {

constexpr char kMessageName[] = "msg_from_txrb_render";

}  // namespace

bool CefV8JsHandler::Execute(const CefString& name,
                             CefRefPtr<CefV8Value> /*object*/,
                             const CefV8ValueList& arguments,
                             CefRefPtr<CefV8Value>& /*retval*/,
                             CefString& /*exception*/) {
  CefRefPtr<CefProcessMessage> message =
      CefProcessMessage::Create(kMessageName);
  CefRefPtr<CefListValue> args = message->GetArgumentList();
  args->SetString(0, name);

  // Raised before each use, since index 0 is the name: getToken("x", onToken) becomes "getToken",
  // "x", "onToken".
  size_t index = 0;
  for (const CefRefPtr<CefV8Value>& argument : arguments) {
    if (argument->IsFunction()) {
      args->SetString(++index, argument->GetFunctionName());
    } else if (argument->IsString()) {
      args->SetString(++index, argument->GetStringValue());
    } else {
      // Any other kind of argument cancels the whole message.
      return true;
    }
  }

  CefRefPtr<CefV8Context> context = CefV8Context::GetCurrentContext();
  CefRefPtr<CefBrowser> browser = context ? context->GetBrowser() : nullptr;
  // A context without a browser has nowhere to send to, so the message is dropped silently.
  if (browser)
    browser->SendProcessMessage(PID_BROWSER, message);
  // True means the call was handled; with no return value or exception set, the script gets
  // undefined.
  return true;
}

void SimpleHandler::RegisterJsFunction(CefRefPtr<CefV8Value>& object,
                                       const CefString& name) {
  CefRefPtr<CefV8Handler> handler(new CefV8JsHandler());
  CefRefPtr<CefV8Value> function = CefV8Value::CreateFunction(name, handler);
  object->SetValue(name, function, V8_PROPERTY_ATTRIBUTE_NONE);
}
