/*
 * Builds the window, location, document, history and console objects that a page's script sees,
 * and routes their calls to a V8WindowApi. Each installed function carries just the api's integer
 * id, which Thunk() looks up in the table of live apis on every call, so a function kept past
 * Shutdown() does nothing. In the other direction, CallPageFunction() runs the page's functions
 * and reports what they throw, and RunBeforeUnload() builds on it to ask the page's handler for a
 * message.
 */
#include "platform/renderer/v8/v8_window_api.h"

#include <unordered_map>
#include <utility>

#include "platform/renderer/v8/v8_exception_impl.h"
#include "platform/renderer/v8/v8_script_engine.h"
#include "platform/renderer/v8/v8_stack_trace_impl.h"
#include "platform/renderer/v8/v8_string_util.h"
#include "platform/renderer/v8/v8_xml_http_request.h"

namespace velto::renderer {

namespace {

// Incremented before use, so the first api gets 1. Ids are not handed out again after Shutdown(),
// which keeps a function left over from an old document from reaching a newer api.
int g_last_api_id = 0;

// Render thread only: one isolate, one thread.
std::unordered_map<int, V8WindowApi*>& LiveApis() {
  // Allocated once and left undestroyed, so an api that is destroyed during process exit can still
  // remove itself.
  static auto* const live = new std::unordered_map<int, V8WindowApi*>();
  return *live;
}

v8::Local<v8::String> V8String(v8::Isolate* isolate, const char* text) {
  // ToLocalChecked() ends the process on failure, so this is for short fixed names and not for
  // text that comes from a page.
  return v8::String::NewFromUtf8(isolate, text).ToLocalChecked();
}

}  // namespace

// A V8ScriptEngine must be running by now, since its isolate is read here. From the registration
// in the body on, FromId() finds this api.
V8WindowApi::V8WindowApi(CefRefPtr<V8ContextImpl> context, PageHost* host)
    : id_(++g_last_api_id),
      context_(std::move(context)),
      host_(host),
      isolate_(V8ScriptEngine::Get()->isolate()),
      handles_(std::make_unique<Handles>()) {
  LiveApis()[id_] = this;
}

V8WindowApi::~V8WindowApi() {
  // Harmless after an earlier Shutdown(): the id is no longer in the table and the members are
  // already null.
  Shutdown();
}

// static
V8WindowApi* V8WindowApi::FromId(int id) {
  auto it = LiveApis().find(id);
  return it == LiveApis().end() ? nullptr : it->second;
}

v8::Local<v8::Context> V8WindowApi::GetV8Context() {
  return context_ ? context_->GetV8Context() : v8::Local<v8::Context>();
}

void V8WindowApi::Shutdown() {
  // Goes first, so that a page function called during the teardown no longer finds this api.
  LiveApis().erase(id_);
  // release() gives up the pointer without running any destructor, so the requests held in Handles
  // are not destroyed either.
  if (handles_ && (!V8ScriptEngine::Get() ||
                   V8ScriptEngine::Get()->isolate() != isolate_)) {
    // The isolate has gone, and with it every handle; resetting one now
    // would touch freed memory.
    static_cast<void>(handles_.release());
  }
  // Moved out first: destroying requests may reach back into us.
  std::unique_ptr<Handles> handles = std::move(handles_);
  // A request that calls back from its destructor meets a null |handles_|, so FindRequest() and
  // ForgetRequest() return early and leave the map under destruction alone.
  handles.reset();
  context_ = nullptr;
  host_ = nullptr;
}

// The method is a template argument, so each one gets a plain function that V8 can take as a
// callback. The id travels in the function's data slot; when no api with a host answers to it, the
// call returns undefined.
template <
    void (V8WindowApi::*kMethod)(const v8::FunctionCallbackInfo<v8::Value>&)>
// static
void V8WindowApi::Thunk(const v8::FunctionCallbackInfo<v8::Value>& info) {
  const int api_id = info.Data().As<v8::Integer>()->Value();
  if (V8WindowApi* api = FromId(api_id); api && api->host_) {
    (api->*kMethod)(info);
  }
}

void V8WindowApi::SetFunction(v8::Local<v8::Object> object,
                              const char* name,
                              v8::FunctionCallback callback,
                              int length) {
  v8::Local<v8::Context> context = GetV8Context();
  v8::Local<v8::String> key = V8String(isolate_, name);
  v8::Local<v8::Function> function;
  // kThrow makes an attempt such as new alert() throw instead of constructing an object.
  if (!v8::Function::New(context, callback, v8::Integer::New(isolate_, id_),
                         length, v8::ConstructorBehavior::kThrow)
           .ToLocal(&function)) {
    return;
  }
  function->SetName(key);
  // Check() ends the process only if defining the property throws; a plain refusal passes.
  object->CreateDataProperty(context, key, function).Check();
}

void V8WindowApi::SetAccessor(v8::Local<v8::Object> object,
                              const char* name,
                              v8::FunctionCallback getter,
                              v8::FunctionCallback setter) {
  v8::Local<v8::Context> context = GetV8Context();
  v8::Local<v8::Value> data = v8::Integer::New(isolate_, id_);
  v8::Local<v8::Function> get_function;
  v8::Local<v8::Function> set_function;
  if (!v8::Function::New(context, getter, data, 0,
                         v8::ConstructorBehavior::kThrow)
           .ToLocal(&get_function)) {
    return;
  }
  // A null |setter| leaves |set_function| empty, so script can read the property but not assign
  // it, as with document.URL.
  if (setter && !v8::Function::New(context, setter, data, 1,
                                   v8::ConstructorBehavior::kThrow)
                     .ToLocal(&set_function)) {
    return;
  }
  object->SetAccessorProperty(V8String(isolate_, name), get_function,
                              set_function);
}

void V8WindowApi::Install() {
  if (!context_ || !host_ || !context_->IsValid()) {
    return;
  }
  v8::HandleScope handle_scope(isolate_);
  v8::Local<v8::Context> context = GetV8Context();
  // Object::New() takes no context and builds in the entered one, so this scope must be open
  // before the first object is made.
  v8::Context::Scope context_scope(context);
  v8::Local<v8::Object> global = context->Global();
  auto object = [&] { return v8::Object::New(isolate_); };
  auto set = [&](v8::Local<v8::Object> target, const char* name,
                 v8::Local<v8::Value> value) {
    target->CreateDataProperty(context, V8String(isolate_, name), value)
        .Check();
  };

  set(global, "window", global);
  set(global, "self", global);
  set(global, "onbeforeunload", v8::Null(isolate_));

  v8::Local<v8::Object> location = object();
  handles_->location.Reset(isolate_, location);
  SetAccessor(location, "href", &Thunk<&V8WindowApi::GetUrl>,
              &Thunk<&V8WindowApi::SetLocation>);
  SetFunction(location, "toString", &Thunk<&V8WindowApi::GetUrl>, 0);
  // A setter receives the new value as its first argument, just as assign(url) and replace(url)
  // do, so one SetLocation() can serve them all.
  SetFunction(location, "assign", &Thunk<&V8WindowApi::SetLocation>, 1);
  SetFunction(location, "replace", &Thunk<&V8WindowApi::SetLocation>, 1);
  SetFunction(location, "reload", &Thunk<&V8WindowApi::LocationReload>, 0);
  // An accessor and not a data property, so that location = url in script reaches SetLocation()
  // and does not replace the object.
  SetAccessor(global, "location", &Thunk<&V8WindowApi::GetLocation>,
              &Thunk<&V8WindowApi::SetLocation>);

  v8::Local<v8::Object> document = object();
  SetAccessor(document, "title", &Thunk<&V8WindowApi::GetDocumentTitle>,
              &Thunk<&V8WindowApi::SetDocumentTitle>);
  SetAccessor(document, "URL", &Thunk<&V8WindowApi::GetUrl>, nullptr);
  SetAccessor(document, "location", &Thunk<&V8WindowApi::GetLocation>,
              &Thunk<&V8WindowApi::SetLocation>);
  set(global, "document", document);

  v8::Local<v8::Object> history = object();
  SetFunction(history, "back", &Thunk<&V8WindowApi::HistoryBack>, 0);
  SetFunction(history, "forward", &Thunk<&V8WindowApi::HistoryForward>, 0);
  SetFunction(history, "go", &Thunk<&V8WindowApi::HistoryGo>, 1);
  set(global, "history", history);

  v8::Local<v8::Object> console = object();
  SetFunction(console, "log", &Thunk<&V8WindowApi::ConsoleLog>, 0);
  SetFunction(console, "info", &Thunk<&V8WindowApi::ConsoleLog>, 0);
  SetFunction(console, "debug", &Thunk<&V8WindowApi::ConsoleLog>, 0);
  SetFunction(console, "error", &Thunk<&V8WindowApi::ConsoleError>, 0);
  SetFunction(console, "warn", &Thunk<&V8WindowApi::ConsoleError>, 0);
  set(global, "console", console);

  // The number is only the length that script can read from the function; it does not limit the
  // arguments of a call.
  SetFunction(global, "open", &Thunk<&V8WindowApi::Open>, 0);
  SetFunction(global, "close", &Thunk<&V8WindowApi::Close>, 0);
  SetFunction(global, "alert", &Thunk<&V8WindowApi::Alert>, 0);
  SetFunction(global, "confirm", &Thunk<&V8WindowApi::Confirm>, 0);
  SetFunction(global, "prompt", &Thunk<&V8WindowApi::Prompt>, 0);
  SetFunction(global, "setTimeout", &Thunk<&V8WindowApi::SetTimeout>, 1);
  SetFunction(global, "setInterval", &Thunk<&V8WindowApi::SetInterval>, 1);
  SetFunction(global, "clearTimeout", &Thunk<&V8WindowApi::ClearTimer>, 0);
  SetFunction(global, "clearInterval", &Thunk<&V8WindowApi::ClearTimer>, 0);

  V8XmlHttpRequest::Install(context, global, id_);
}

bool V8WindowApi::CallPageFunction(v8::Local<v8::Function> function,
                                   v8::Local<v8::Value> receiver,
                                   std::vector<v8::Local<v8::Value>> arguments,
                                   v8::Local<v8::Value>* result) {
  v8::Local<v8::Context> context = GetV8Context();
  if (context.IsEmpty()) {
    return false;
  }
  // Copied because script may shut down or destroy this api while it runs. After Call() the object
  // is reached only through FromId(), and the success path touches no member.
  const int api_id = id_;
  v8::Context::Scope context_scope(context);
  v8::TryCatch try_catch(isolate_);
  v8::Local<v8::Value> value;
  if (function
          ->Call(context, receiver, static_cast<int>(arguments.size()),
                 arguments.data())
          .ToLocal(&value)) {
    // A local handle: the caller's HandleScope must be open, as none is opened here.
    if (result) {
      *result = value;
    }
    return true;
  }
  // The page may have ended the document while it ran.
  V8WindowApi* self = FromId(api_id);
  // Terminated execution is not an error of the page, so it is not reported; the caller still gets
  // false.
  if (self && self->host_ && try_catch.HasCaught() &&
      !try_catch.HasTerminated()) {
    v8::Local<v8::Message> message = try_catch.Message();
    // With an empty message the stack trace is empty too, and the host gets a trace with zero
    // frames.
    self->host_->ReportException(
        V8ExceptionImpl::Create(context, message, try_catch.Exception()),
        V8StackTraceImpl::Create(isolate_, message.IsEmpty()
                                               ? v8::Local<v8::StackTrace>()
                                               : message->GetStackTrace()));
  }
  return false;
}

std::optional<std::u16string> V8WindowApi::RunBeforeUnload() {
  if (!host_ || !context_ || !context_->IsValid()) {
    return std::nullopt;
  }
  v8::HandleScope handle_scope(isolate_);
  v8::Local<v8::Context> context = GetV8Context();
  v8::Context::Scope context_scope(context);
  v8::Local<v8::Object> global = context->Global();
  v8::Local<v8::Value> handler;
  {
    v8::TryCatch try_catch(isolate_);  // A getter of the page may throw.
    // Looked up at the time of the call, so the latest assignment counts. Install() sets the
    // property to null, so a page that assigned nothing leaves here.
    if (!global->Get(context, V8String(isolate_, "onbeforeunload"))
             .ToLocal(&handler) ||
        !handler->IsFunction()) {
      return std::nullopt;
    }
  }
  v8::Local<v8::Object> event = v8::Object::New(isolate_);
  event
      ->CreateDataProperty(context, V8String(isolate_, "type"),
                           V8String(isolate_, "beforeunload"))
      .Check();
  event->CreateDataProperty(context, V8String(isolate_, "target"), global)
      .Check();
  event
      ->CreateDataProperty(context, V8String(isolate_, "returnValue"),
                           v8::String::Empty(isolate_))
      .Check();
  v8::Local<v8::Value> result;
  if (!CallPageFunction(handler.As<v8::Function>(), global, {event}, &result)) {
    return std::nullopt;
  }
  // The returned value wins over event.returnValue, and here even an empty string counts:
  // returning "" gives an empty message, and returning false gives "false".
  if (!result->IsUndefined() && !result->IsNull()) {
    return Stringify(context, result);
  }
  // The page may have put a throwing getter on the event. The property started as an empty string,
  // so an empty text means that no message was set and gives nullopt.
  v8::TryCatch try_catch(isolate_);
  v8::Local<v8::Value> return_value;
  if (event->Get(context, V8String(isolate_, "returnValue"))
          .ToLocal(&return_value) &&
      !return_value->IsUndefined() && !return_value->IsNull()) {
    std::u16string message = Stringify(context, return_value);
    if (!message.empty()) {
      return message;
    }
  }
  return std::nullopt;
}

void V8WindowApi::AddRequest(std::shared_ptr<V8XmlHttpRequest> request) {
  int request_id = request->id();
  // The map shares ownership, so a request lives on until ForgetRequest() or Shutdown() even if
  // nothing else holds it. Needs |handles_|, so it must come before Shutdown().
  handles_->requests[request_id] = std::move(request);
}

// Returns a shared pointer, so the request stays alive for the caller even if ForgetRequest() runs
// meanwhile.
std::shared_ptr<V8XmlHttpRequest> V8WindowApi::FindRequest(int request_id) {
  if (!handles_) {
    return nullptr;
  }
  auto it = handles_->requests.find(request_id);
  return it == handles_->requests.end() ? nullptr : it->second;
}

void V8WindowApi::ForgetRequest(int request_id) {
  if (handles_) {
    handles_->requests.erase(request_id);
  }
}

}  // namespace velto::renderer
