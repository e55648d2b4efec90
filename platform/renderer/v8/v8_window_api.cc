#include "platform/renderer/v8/v8_window_api.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "platform/common/url_util.h"
#include "platform/renderer/v8/v8_exception_impl.h"
#include "platform/renderer/v8/v8_script_engine.h"
#include "platform/renderer/v8/v8_stack_trace_impl.h"
#include "platform/renderer/v8/v8_string_util.h"
#include "platform/renderer/v8/v8_xml_http_request.h"

namespace velto::renderer {

namespace {

// Browsers clamp deeply nested timers so a page cannot spin the loop.
constexpr int kMaxUnclampedNesting = 5;
constexpr int kClampedDelayMs = 4;

int g_last_api_id = 0;

// Render thread only: one isolate, one thread.
std::unordered_map<int, V8WindowApi*>& LiveApis() {
  static auto* const live = new std::unordered_map<int, V8WindowApi*>();
  return *live;
}

v8::Local<v8::String> V8String(v8::Isolate* isolate, const char* text) {
  return v8::String::NewFromUtf8(isolate, text).ToLocalChecked();
}

// String(value) as script would give it, but never throwing.
std::u16string Stringify(v8::Local<v8::Context> context,
                         v8::Local<v8::Value> value) {
  v8::Isolate* isolate = context->GetIsolate();
  v8::TryCatch try_catch(isolate);
  v8::Local<v8::String> text;
  if (value->IsSymbol() || !value->ToString(context).ToLocal(&text)) {
    try_catch.Reset();
    if (!value->ToDetailString(context).ToLocal(&text)) {
      return std::u16string();
    }
  }
  return FromV8String(isolate, text).ToString16();
}

void ThrowError(v8::Isolate* isolate,
                v8::Local<v8::Value> (*make)(v8::Local<v8::String>),
                const std::u16string& message) {
  isolate->ThrowException(make(ToV8String(isolate, message)));
}

}  // namespace

V8WindowApi::V8WindowApi(CefRefPtr<V8ContextImpl> context, PageHost* host)
    : id_(++g_last_api_id),
      context_(std::move(context)),
      host_(host),
      isolate_(V8ScriptEngine::Get()->isolate()),
      handles_(std::make_unique<Handles>()) {
  LiveApis()[id_] = this;
}

V8WindowApi::~V8WindowApi() {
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
  LiveApis().erase(id_);
  if (handles_ && (!V8ScriptEngine::Get() ||
                   V8ScriptEngine::Get()->isolate() != isolate_)) {
    // The isolate has gone, and with it every handle; resetting one now
    // would touch freed memory.
    static_cast<void>(handles_.release());
  }
  // Moved out first: destroying requests may reach back into us.
  std::unique_ptr<Handles> handles = std::move(handles_);
  handles.reset();
  context_ = nullptr;
  host_ = nullptr;
}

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
  if (!v8::Function::New(context, callback, v8::Integer::New(isolate_, id_),
                         length, v8::ConstructorBehavior::kThrow)
           .ToLocal(&function)) {
    return;
  }
  function->SetName(key);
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
  SetFunction(location, "assign", &Thunk<&V8WindowApi::SetLocation>, 1);
  SetFunction(location, "replace", &Thunk<&V8WindowApi::SetLocation>, 1);
  SetFunction(location, "reload", &Thunk<&V8WindowApi::LocationReload>, 0);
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
  const int api_id = id_;
  v8::Context::Scope context_scope(context);
  v8::TryCatch try_catch(isolate_);
  v8::Local<v8::Value> value;
  if (function
          ->Call(context, receiver, static_cast<int>(arguments.size()),
                 arguments.data())
          .ToLocal(&value)) {
    if (result) {
      *result = value;
    }
    return true;
  }
  // The page may have ended the document while it ran.
  V8WindowApi* self = FromId(api_id);
  if (self && self->host_ && try_catch.HasCaught() &&
      !try_catch.HasTerminated()) {
    v8::Local<v8::Message> message = try_catch.Message();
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
  if (!result->IsUndefined() && !result->IsNull()) {
    return Stringify(context, result);
  }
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

bool V8WindowApi::ResolveOrThrow(v8::Local<v8::Value> value,
                                 std::u16string* url) {
  v8::Local<v8::Context> context = isolate_->GetCurrentContext();
  v8::Local<v8::String> text;
  if (!value->ToString(context).ToLocal(&text)) {
    return false;  // Its exception is pending.
  }
  std::u16string reference = FromV8String(isolate_, text).ToString16();
  *url = ResolveUrl(host_->GetUrl(), reference);
  if (url->empty()) {
    ThrowError(isolate_, &v8::Exception::SyntaxError,
               u"'" + reference + u"' is not a valid URL.");
    return false;
  }
  return true;
}

void V8WindowApi::NavigateTo(v8::Local<v8::Value> value) {
  std::u16string url;
  if (ResolveOrThrow(value, &url)) {
    host_->Navigate(url, NAVIGATION_OTHER);
  }
}

void V8WindowApi::GetDocumentTitle(
    const v8::FunctionCallbackInfo<v8::Value>& info) {
  info.GetReturnValue().Set(ToV8String(isolate_, host_->GetTitle()));
}

void V8WindowApi::SetDocumentTitle(
    const v8::FunctionCallbackInfo<v8::Value>& info) {
  v8::Local<v8::String> text;
  if (info[0]->ToString(isolate_->GetCurrentContext()).ToLocal(&text)) {
    host_->SetTitle(FromV8String(isolate_, text).ToString16());
  }
}

void V8WindowApi::GetUrl(const v8::FunctionCallbackInfo<v8::Value>& info) {
  info.GetReturnValue().Set(ToV8String(isolate_, host_->GetUrl()));
}

void V8WindowApi::GetLocation(const v8::FunctionCallbackInfo<v8::Value>& info) {
  info.GetReturnValue().Set(handles_->location.Get(isolate_));
}

void V8WindowApi::SetLocation(const v8::FunctionCallbackInfo<v8::Value>& info) {
  NavigateTo(info[0]);
}

void V8WindowApi::LocationReload(
    const v8::FunctionCallbackInfo<v8::Value>& info) {
  host_->Navigate(host_->GetUrl(), NAVIGATION_RELOAD);
}

void V8WindowApi::HistoryBack(const v8::FunctionCallbackInfo<v8::Value>& info) {
  host_->GoHistory(-1);
}

void V8WindowApi::HistoryForward(
    const v8::FunctionCallbackInfo<v8::Value>& info) {
  host_->GoHistory(1);
}

void V8WindowApi::HistoryGo(const v8::FunctionCallbackInfo<v8::Value>& info) {
  int offset = 0;
  if (!info[0]->Int32Value(isolate_->GetCurrentContext()).To(&offset)) {
    return;
  }
  if (offset == 0) {
    host_->Navigate(host_->GetUrl(), NAVIGATION_RELOAD);
  } else {
    host_->GoHistory(offset);
  }
}

void V8WindowApi::Open(const v8::FunctionCallbackInfo<v8::Value>& info) {
  std::u16string url = u"about:blank";
  bool blank = info[0]->IsUndefined() ||
               (info[0]->IsString() && info[0].As<v8::String>()->Length() == 0);
  if (!blank && !ResolveOrThrow(info[0], &url)) {
    return;
  }
  host_->OpenPopup(url);
  // No script access to the popup's window.
  info.GetReturnValue().SetNull();
}

void V8WindowApi::Close(const v8::FunctionCallbackInfo<v8::Value>& info) {
  host_->CloseWindow();
}

void V8WindowApi::Alert(const v8::FunctionCallbackInfo<v8::Value>& info) {
  std::u16string message;
  if (info.Length() > 0) {
    message = Stringify(isolate_->GetCurrentContext(), info[0]);
  }
  host_->RunDialog(JSDIALOGTYPE_ALERT, message, std::u16string());
}

void V8WindowApi::Confirm(const v8::FunctionCallbackInfo<v8::Value>& info) {
  std::u16string message;
  if (info.Length() > 0) {
    message = Stringify(isolate_->GetCurrentContext(), info[0]);
  }
  DialogResult result =
      host_->RunDialog(JSDIALOGTYPE_CONFIRM, message, std::u16string());
  info.GetReturnValue().Set(result.success);
}

void V8WindowApi::Prompt(const v8::FunctionCallbackInfo<v8::Value>& info) {
  v8::Local<v8::Context> context = isolate_->GetCurrentContext();
  std::u16string message;
  std::u16string default_text;
  if (info.Length() > 0) {
    message = Stringify(context, info[0]);
  }
  if (info.Length() > 1 && !info[1]->IsUndefined()) {
    default_text = Stringify(context, info[1]);
  }
  DialogResult result =
      host_->RunDialog(JSDIALOGTYPE_PROMPT, message, default_text);
  if (result.success) {
    info.GetReturnValue().Set(ToV8String(isolate_, result.user_input));
  } else {
    info.GetReturnValue().SetNull();
  }
}

void V8WindowApi::ConsoleLog(const v8::FunctionCallbackInfo<v8::Value>& info) {
  Console(ConsoleLevel::kLog, info);
}

void V8WindowApi::ConsoleError(
    const v8::FunctionCallbackInfo<v8::Value>& info) {
  Console(ConsoleLevel::kError, info);
}

void V8WindowApi::Console(ConsoleLevel level,
                          const v8::FunctionCallbackInfo<v8::Value>& info) {
  v8::Local<v8::Context> context = isolate_->GetCurrentContext();
  std::u16string message;
  for (int i = 0; i < info.Length(); ++i) {
    if (i > 0) {
      message += u' ';
    }
    message += Stringify(context, info[i]);
  }
  std::u16string source;
  int line = 0;
  v8::Local<v8::StackTrace> stack = v8::StackTrace::CurrentStackTrace(
      isolate_, 1,
      static_cast<v8::StackTrace::StackTraceOptions>(
          v8::StackTrace::kLineNumber | v8::StackTrace::kScriptName));
  if (!stack.IsEmpty() && stack->GetFrameCount() > 0) {
    v8::Local<v8::StackFrame> frame = stack->GetFrame(isolate_, 0);
    line = frame->GetLineNumber();
    source = FromV8String(isolate_, frame->GetScriptName()).ToString16();
  }
  if (source.empty()) {
    source = host_->GetUrl();
  }
  host_->AddConsoleMessage(level, message, source, line);
}

void V8WindowApi::SetTimeout(const v8::FunctionCallbackInfo<v8::Value>& info) {
  StartTimer(info, false);
}

void V8WindowApi::SetInterval(const v8::FunctionCallbackInfo<v8::Value>& info) {
  StartTimer(info, true);
}

void V8WindowApi::StartTimer(const v8::FunctionCallbackInfo<v8::Value>& info,
                             bool repeat) {
  v8::Local<v8::Context> context = isolate_->GetCurrentContext();
  Timer timer;
  if (info[0]->IsFunction()) {
    timer.function.Reset(isolate_, info[0].As<v8::Function>());
    for (int i = 2; i < info.Length(); ++i) {
      timer.arguments.emplace_back(isolate_, info[i]);
    }
  } else {
    v8::Local<v8::String> code;
    if (!info[0]->ToString(context).ToLocal(&code)) {
      return;
    }
    timer.code = FromV8String(isolate_, code).ToString16();
  }
  double delay = info[1]->NumberValue(context).FromMaybe(0);
  if (!std::isfinite(delay) || delay < 0) {
    delay = 0;
  }
  timer.delay_ms = static_cast<int>(std::min(delay, 2147483647.0));
  timer.repeat = repeat;
  timer.nesting_level = timer_nesting_level_ + 1;
  if (timer.nesting_level > kMaxUnclampedNesting) {
    timer.delay_ms = std::max(timer.delay_ms, kClampedDelayMs);
  }
  const int timer_id = ++last_timer_id_;
  int delay_ms = timer.delay_ms;
  handles_->timers.emplace(timer_id, std::move(timer));
  PostTimer(timer_id, delay_ms);
  info.GetReturnValue().Set(timer_id);
}

void V8WindowApi::ClearTimer(const v8::FunctionCallbackInfo<v8::Value>& info) {
  int timer_id = 0;
  if (info[0]->Int32Value(isolate_->GetCurrentContext()).To(&timer_id)) {
    handles_->timers.erase(timer_id);
  }
}

void V8WindowApi::PostTimer(int timer_id, int delay_ms) {
  const int api_id = id_;
  host_->Loop().PostDelayedTask(
      [api_id, timer_id] {
        if (V8WindowApi* api = FromId(api_id)) {
          api->FireTimer(timer_id);
        }
      },
      std::chrono::milliseconds(delay_ms));
}

void V8WindowApi::FireTimer(int timer_id) {
  if (!host_ || !context_ || !context_->IsValid()) {
    return;
  }
  auto it = handles_->timers.find(timer_id);
  if (it == handles_->timers.end()) {
    return;  // Cleared.
  }
  v8::HandleScope handle_scope(isolate_);
  v8::Local<v8::Context> context = GetV8Context();
  v8::Context::Scope context_scope(context);
  Timer& timer = it->second;
  const bool repeat = timer.repeat;
  const int nesting_level = timer.nesting_level;
  v8::Local<v8::Function> function;
  std::vector<v8::Local<v8::Value>> arguments;
  std::u16string code = timer.code;
  if (!timer.function.IsEmpty()) {
    function = timer.function.Get(isolate_);
    for (const v8::Global<v8::Value>& argument : timer.arguments) {
      arguments.push_back(argument.Get(isolate_));
    }
  }
  if (!repeat) {
    handles_->timers.erase(it);
  }

  const int api_id = id_;
  const int outer_nesting = timer_nesting_level_;
  timer_nesting_level_ = nesting_level;
  if (!function.IsEmpty()) {
    CallPageFunction(function, context->Global(), std::move(arguments),
                     nullptr);
  } else {
    CefRefPtr<CefV8Exception> exception;
    CefRefPtr<CefV8StackTrace> stack_trace;
    CefRefPtr<V8ContextImpl> keep = context_;
    if (!keep->Execute(code, host_->GetUrl(), 1, &exception, &stack_trace) &&
        exception && FromId(api_id) && host_) {
      host_->ReportException(exception, stack_trace);
    }
  }

  V8WindowApi* self = FromId(api_id);
  if (!self) {
    return;  // The callback ended the document.
  }
  self->timer_nesting_level_ = outer_nesting;
  if (!repeat) {
    return;
  }
  auto again = self->handles_->timers.find(timer_id);
  if (again == self->handles_->timers.end()) {
    return;
  }
  again->second.nesting_level = std::min(nesting_level + 1, 1000);
  int delay_ms = again->second.delay_ms;
  if (again->second.nesting_level > kMaxUnclampedNesting) {
    delay_ms = std::max(delay_ms, kClampedDelayMs);
  }
  self->PostTimer(timer_id, delay_ms);
}

void V8WindowApi::AddRequest(std::shared_ptr<V8XmlHttpRequest> request) {
  int request_id = request->id();
  handles_->requests[request_id] = std::move(request);
}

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
