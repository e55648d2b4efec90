/*
 * Builds the constructor and prototype that script sees and routes calls on them to the native
 * request behind `this`. Install fills the prototype from the tables below and puts the
 * constructor on the global object. Execute then runs for each `new` and has
 * XmlHttpRequest::Attach tie a request to the new object. Later method calls and property reads go
 * through Dispatch, which looks that request up again every time.
 */
#include "platform/renderer/window/xml_http_request_binding.h"

#include <utility>

#include "platform/common/thread_check.h"
#include "platform/renderer/script_engine.h"
#include "platform/renderer/script_values.h"
#include "platform/renderer/window/window_accessor.h"
#include "platform/renderer/window/window_core.h"
#include "platform/renderer/window/xml_http_request.h"

namespace velto::renderer {

namespace {

using ReadyState = XmlHttpRequest::ReadyState;

constexpr struct {
  const char* name;
  XmlHttpRequest::Method method;
} kMethods[] = {
    {"open", &XmlHttpRequest::Open},
    {"setRequestHeader", &XmlHttpRequest::SetRequestHeader},
    {"send", &XmlHttpRequest::Send},
    {"abort", &XmlHttpRequest::Abort},
    {"getResponseHeader", &XmlHttpRequest::GetResponseHeader},
    {"getAllResponseHeaders", &XmlHttpRequest::GetAllResponseHeaders},
    {"addEventListener", &XmlHttpRequest::AddEventListener},
    {"removeEventListener", &XmlHttpRequest::RemoveEventListener},
};

// Getters share the signature of the methods, so one Dispatch serves both tables.
constexpr struct {
  const char* name;
  XmlHttpRequest::Method getter;
} kGetters[] = {
    {"readyState", &XmlHttpRequest::GetReadyState},
    {"status", &XmlHttpRequest::GetStatus},
    {"statusText", &XmlHttpRequest::GetStatusText},
    {"responseText", &XmlHttpRequest::GetResponseText},
    {"response", &XmlHttpRequest::GetResponse},
    {"responseURL", &XmlHttpRequest::GetResponseUrl},
};

constexpr struct {
  const char* name;
  ReadyState value;
} kStates[] = {
    {"UNSENT", ReadyState::kUnsent},
    {"OPENED", ReadyState::kOpened},
    {"HEADERS_RECEIVED", ReadyState::kHeadersReceived},
    {"LOADING", ReadyState::kLoading},
    {"DONE", ReadyState::kDone},
};

// Runs |method| of the request behind `this`.
CefRefPtr<CefV8Value> Dispatch(XmlHttpRequest::Method method,
                               CefRefPtr<CefV8Value> self,
                               const CefV8ValueList& arguments) {
  // The functions sit on a shared prototype, so script can call them on any value: `open.call({})`
  // finds no request and ends in the TypeError.
  CefRefPtr<XmlHttpRequest> request = XmlHttpRequest::From(self);
  if (!request) {
    ThrowError(ScriptErrorType::kTypeError, u"Illegal invocation");
    return nullptr;
  }
  // The local reference keeps the request alive until the call returns, even if script lets go of
  // the object meanwhile.
  return (request.get()->*method)(std::move(self), arguments);
}

// Runs for the prototype and for the constructor, so `xhr.DONE` and `XMLHttpRequest.DONE` both
// read 4. The attributes stop the page from changing or deleting a constant.
void SetStates(const CefRefPtr<CefV8Value>& object) {
  for (const auto& state : kStates) {
    object->SetValue(
        state.name, CefV8Value::CreateInt(static_cast<int>(state.value)),
        static_cast<CefV8Value::PropertyAttribute>(
            V8_PROPERTY_ATTRIBUTE_READONLY | V8_PROPERTY_ATTRIBUTE_DONTDELETE));
  }
}

}  // namespace

// static
void XmlHttpRequestBinding::Install(WindowCore* core,
                                    CefRefPtr<CefV8Value> global) {
  // Looked up once and handed to every request, so a page that replaces JSON.parse later does not
  // change the function they hold.
  CefRefPtr<CefV8Value> json_parse;
  if (CefRefPtr<CefV8Value> json = global->GetValue("JSON")) {
    json_parse = json->GetValue("parse");
  }
  // The function owns its handler and script may keep the function for long, so the handler gets
  // only a weak pointer to the core.
  CefRefPtr<CefV8Value> constructor = CefV8Value::CreateFunction(
      "XMLHttpRequest",
      new XmlHttpRequestBinding(core->GetWeakPtr(), std::move(json_parse)));

  // The accessor has to exist before the prototype, because CreateObject is where the two are
  // bound. Getters can still be added to it afterwards.
  CefRefPtr<WindowAccessor> accessor(new WindowAccessor(core->GetWeakPtr()));
  CefRefPtr<CefV8Value> prototype = CefV8Value::CreateObject(accessor);
  for (const auto& method : kMethods) {
    core->SetFunction(
        prototype, method.name,
        [method = method.method](CefRefPtr<CefV8Value> self,
                                 const CefV8ValueList& arguments) {
          return Dispatch(method, std::move(self), arguments);
        });
  }
  for (const auto& getter : kGetters) {
    // A getter takes two steps: Add stores the code to run, and the SetValue below declares the
    // name on the prototype so that reads of it are forwarded to the accessor. A new getter needs
    // both.
    accessor->Add(getter.name,
                  [getter = getter.getter](CefRefPtr<CefV8Value> self) {
                    return Dispatch(getter, std::move(self), {});
                  });
    prototype->SetValue(getter.name, V8_ACCESS_CONTROL_DEFAULT,
                        V8_PROPERTY_ATTRIBUTE_READONLY);
  }
  SetStates(prototype);
  SetStates(constructor);
  // Hidden from enumeration, so a `for...in` over a request does not list it.
  prototype->SetValue("constructor", constructor,
                      V8_PROPERTY_ATTRIBUTE_DONTENUM);
  // A function's prototype stays writable and undeletable, as script's own.
  constructor->SetValue(
      "prototype", prototype,
      static_cast<CefV8Value::PropertyAttribute>(
          V8_PROPERTY_ATTRIBUTE_DONTENUM | V8_PROPERTY_ATTRIBUTE_DONTDELETE));
  // Without attributes the global stays writable and deletable, so a page can wrap or replace the
  // constructor.
  global->SetValue("XMLHttpRequest", constructor, V8_PROPERTY_ATTRIBUTE_NONE);
}

XmlHttpRequestBinding::XmlHttpRequestBinding(WeakPtr<WindowCore> core,
                                             CefRefPtr<CefV8Value> json_parse)
    : core_(std::move(core)), json_parse_(std::move(json_parse)) {}

bool XmlHttpRequestBinding::Execute(const CefString& /*name*/,
                                    CefRefPtr<CefV8Value> object,
                                    const CefV8ValueList& /*arguments*/,
                                    CefRefPtr<CefV8Value>& /*retval*/,
                                    CefString& /*exception*/) {
  VELTO_DCHECK_CURRENTLY_ON(TID_RENDERER);
  ScriptEngine* engine = ScriptEngine::Current();
  // The handler runs for `XMLHttpRequest()` as well as for `new XMLHttpRequest()`; only the second
  // supplies a fresh object to attach to.
  if (!engine->IsConstructCall()) {
    engine->Throw(engine->CreateError(
        ScriptErrorType::kTypeError,
        "Please use the 'new' operator, this object constructor cannot be "
        "called as a function.",
        CefString()));
    // True means the call was handled. The error has already been thrown through the engine, so
    // the exception parameter stays unset.
    return true;
  }
  // Once the core or its host has gone, `new` still yields an object, but no request is attached,
  // and its methods throw from Dispatch.
  if (core_ && core_->host()) {
    XmlHttpRequest::Attach(core_, json_parse_, std::move(object));
  }
  return true;
}

}  // namespace velto::renderer
