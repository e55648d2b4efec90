/*
 * Gives page script an XMLHttpRequest class whose native state lives in a C++ object found by id.
 * Script calls pass through Thunk, which looks up the window API and then the request; open
 * prepares the state, send fetches through the PageHost, and Finish stores the result and fires
 * the events. A generation number, raised by open and abort, marks older fetches and event
 * sequences as stale, and it is checked again after page code has run. The script object is held
 * weakly except while an asynchronous send is pending, so unused requests can be garbage
 * collected.
 */
#include "platform/renderer/v8/v8_xml_http_request.h"

#include <array>
#include <string_view>
#include <utility>

#include "platform/common/ascii.h"
#include "platform/common/string_util.h"
#include "platform/common/url_util.h"
#include "platform/renderer/v8/v8_string_util.h"
#include "platform/renderer/v8/v8_window_api.h"

namespace velto::renderer {

namespace {

// The internal field holds the request's id and not a pointer, so a script object that outlives
// its native request finds nothing instead of freed memory.
constexpr int kIdField = 0;

// The length is passed explicitly because a string_view need not end in a null character.
v8::Local<v8::String> V8String(v8::Isolate* isolate, std::string_view text) {
  return v8::String::NewFromUtf8(isolate, text.data(),
                                 v8::NewStringType::kNormal,
                                 static_cast<int>(text.size()))
      .ToLocalChecked();
}

// Only a to z change, by the fixed ASCII distance of 32: 'g' (103) becomes 'G' (71). Other
// characters pass through, independent of locale.
std::u16string ToUpperAscii(std::u16string text) {
  for (char16_t& c : text) {
    if (c >= u'a' && c <= u'z') {
      c = static_cast<char16_t>(c - 32);
    }
  }
  return text;
}

// Only the ends are trimmed: " a b " has begin 1 and end 4 and gives "a b". For text that is all
// whitespace begin meets end and the result is empty.
std::u16string TrimHttpWhitespace(const std::u16string& text) {
  auto is_space = [](char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
  };
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && is_space(text[begin])) {
    ++begin;
  }
  while (end > begin && is_space(text[end - 1])) {
    --end;
  }
  return text.substr(begin, end - begin);
}

// False with an exception pending when |value| cannot become a string.
bool ToText(v8::Local<v8::Context> context,
            v8::Local<v8::Value> value,
            std::u16string* text) {
  v8::Local<v8::String> string;
  if (!value->ToString(context).ToLocal(&string)) {
    return false;
  }
  *text = FromV8String(context->GetIsolate(), string).ToString16();
  return true;
}

// What a DOMException would say, as an Error with that name.
void ThrowDomException(v8::Isolate* isolate,
                       std::string_view name,
                       std::string_view message) {
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  // Script can tell these errors apart by their name property, but they are plain Error objects
  // and not instances of DOMException.
  v8::Local<v8::Value> error = v8::Exception::Error(V8String(isolate, message));
  if (error->IsObject()) {
    error.As<v8::Object>()
        ->Set(context, V8String(isolate, "name"), V8String(isolate, name))
        .Check();
  }
  isolate->ThrowException(error);
}

// ForApi returns the same private symbol for the same name within an isolate, so each call finds
// the same slot. Page script cannot see or list the property.
v8::Local<v8::Private> ListenersKey(v8::Isolate* isolate) {
  return v8::Private::ForApi(isolate,
                             V8String(isolate, "velto::XMLHttpRequest"));
}

}  // namespace

// static
void V8XmlHttpRequest::Install(v8::Local<v8::Context> context,
                               v8::Local<v8::Object> global,
                               int api_id) {
  v8::Isolate* isolate = context->GetIsolate();
  // Every callback receives this id as its data and resolves it with FromId, so functions kept by
  // script after the document has ended do nothing.
  v8::Local<v8::Value> data = v8::Integer::New(isolate, api_id);
  v8::Local<v8::FunctionTemplate> constructor =
      v8::FunctionTemplate::New(isolate, &Construct, data);
  v8::Local<v8::String> class_name = V8String(isolate, "XMLHttpRequest");
  constructor->SetClassName(class_name);
  constructor->InstanceTemplate()->SetInternalFieldCount(kIdField + 1);
  // Calls on anything but an XMLHttpRequest throw "Illegal invocation".
  v8::Local<v8::Signature> signature = v8::Signature::New(isolate, constructor);
  v8::Local<v8::ObjectTemplate> prototype = constructor->PrototypeTemplate();

  // The signature makes V8 check the receiver before the callback runs, which Thunk relies on when
  // it reads the internal field. With kThrow, using a method with new is an error.
  auto method = [&](const char* name, v8::FunctionCallback callback,
                    int length) {
    prototype->Set(
        isolate, name,
        v8::FunctionTemplate::New(isolate, callback, data, signature, length,
                                  v8::ConstructorBehavior::kThrow));
  };
  method("open", &Thunk<&V8XmlHttpRequest::Open>, 2);
  method("setRequestHeader", &Thunk<&V8XmlHttpRequest::SetRequestHeader>, 2);
  method("send", &Thunk<&V8XmlHttpRequest::Send>, 0);
  method("abort", &Thunk<&V8XmlHttpRequest::Abort>, 0);
  method("getResponseHeader", &Thunk<&V8XmlHttpRequest::GetResponseHeader>, 1);
  method("getAllResponseHeaders",
         &Thunk<&V8XmlHttpRequest::GetAllResponseHeaders>, 0);
  method("addEventListener", &Thunk<&V8XmlHttpRequest::AddEventListener>, 2);
  method("removeEventListener", &Thunk<&V8XmlHttpRequest::RemoveEventListener>,
         2);

  // No setter is installed, so script cannot overwrite these values by plain assignment.
  auto getter = [&](const char* name, v8::FunctionCallback callback) {
    prototype->SetAccessorProperty(
        V8String(isolate, name),
        v8::FunctionTemplate::New(isolate, callback, data, signature, 0,
                                  v8::ConstructorBehavior::kThrow));
  };
  getter("readyState", &Thunk<&V8XmlHttpRequest::GetReadyState>);
  getter("status", &Thunk<&V8XmlHttpRequest::GetStatus>);
  getter("statusText", &Thunk<&V8XmlHttpRequest::GetStatusText>);
  getter("responseText", &Thunk<&V8XmlHttpRequest::GetResponseText>);
  getter("response", &Thunk<&V8XmlHttpRequest::GetResponse>);
  getter("responseURL", &Thunk<&V8XmlHttpRequest::GetResponseUrl>);

  static constexpr std::array<std::pair<const char*, ReadyState>, 5> kStates = {
      {
          {"UNSENT", ReadyState::kUnsent},
          {"OPENED", ReadyState::kOpened},
          {"HEADERS_RECEIVED", ReadyState::kHeadersReceived},
          {"LOADING", ReadyState::kLoading},
          {"DONE", ReadyState::kDone},
      }};
  auto attributes =
      static_cast<v8::PropertyAttribute>(v8::ReadOnly | v8::DontDelete);
  // The state constants go on both the constructor and the prototype, so XMLHttpRequest.DONE and
  // request.DONE both work. Templates must be complete before GetFunction below instantiates them.
  for (const auto& [name, value] : kStates) {
    constructor->Set(V8String(isolate, name),
                     v8::Integer::New(isolate, static_cast<int>(value)),
                     attributes);
    prototype->Set(V8String(isolate, name),
                   v8::Integer::New(isolate, static_cast<int>(value)),
                   attributes);
  }

  v8::Local<v8::Function> function;
  if (constructor->GetFunction(context).ToLocal(&function)) {
    // An ordinary data property lets the page replace or wrap the class.
    global->CreateDataProperty(context, class_name, function).Check();
  }
}

// Starts out weak: the request alone does not keep its script object alive. AddRequest must
// follow, because ownership of the C++ object lies with the window API.
V8XmlHttpRequest::V8XmlHttpRequest(v8::Isolate* isolate,
                                   int api_id,
                                   int id,
                                   v8::Local<v8::Object> self)
    : isolate_(isolate), api_id_(api_id), id_(id), self_(isolate, self) {
  KeepAlive(false);
}

V8XmlHttpRequest::~V8XmlHttpRequest() = default;

// static
void V8XmlHttpRequest::Construct(
    const v8::FunctionCallbackInfo<v8::Value>& info) {
  v8::Isolate* isolate = info.GetIsolate();
  if (!info.IsConstructCall()) {
    isolate->ThrowException(v8::Exception::TypeError(
        V8String(isolate,
                 "Please use the 'new' operator, this object constructor "
                 "cannot be called as a function.")));
    return;
  }
  V8WindowApi* api =
      V8WindowApi::FromId(info.Data().As<v8::Integer>()->Value());
  // Once the document is gone the new object stays bare, without an id or handler properties, and
  // no exception is thrown.
  if (!api || !api->host()) {
    return;
  }
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  v8::Local<v8::Object> self = info.This();
  const int request_id = api->NextRequestId();
  self->SetInternalField(kIdField, v8::Integer::New(isolate, request_id));
  // The handlers and settings are plain properties of the script object. Native code reads them
  // back by name when it needs them, so there is no native copy to keep in step.
  for (const char* handler :
       {"onreadystatechange", "onloadstart", "onprogress", "onload", "onerror",
        "onabort", "ontimeout", "onloadend"}) {
    self->CreateDataProperty(context, V8String(isolate, handler),
                             v8::Null(isolate))
        .Check();
  }
  self->CreateDataProperty(context, V8String(isolate, "responseType"),
                           v8::String::Empty(isolate))
      .Check();
  self->CreateDataProperty(context, V8String(isolate, "timeout"),
                           v8::Integer::New(isolate, 0))
      .Check();
  self->CreateDataProperty(context, V8String(isolate, "withCredentials"),
                           v8::False(isolate))
      .Check();
  // Registered last, once the script object is complete. Until then a lookup by its id finds
  // nothing.
  api->AddRequest(
      std::make_shared<V8XmlHttpRequest>(isolate, api->id(), request_id, self));
}

// Common entry for methods and getters. A call whose document or request is gone returns undefined
// without throwing.
template <V8XmlHttpRequest::Method kMethod>
// static
void V8XmlHttpRequest::Thunk(const v8::FunctionCallbackInfo<v8::Value>& info) {
  V8WindowApi* api =
      V8WindowApi::FromId(info.Data().As<v8::Integer>()->Value());
  if (!api || !api->host()) {
    return;
  }
  v8::Local<v8::Value> field = info.This()->GetInternalField(kIdField);
  std::shared_ptr<V8XmlHttpRequest> request =
      field->IsInt32() ? api->FindRequest(field.As<v8::Int32>()->Value())
                       : nullptr;
  if (request) {
    // |request| keeps the object alive while page code runs inside.
    (request.get()->*kMethod)(api, info);
  }
}

// static
void V8XmlHttpRequest::OnCollected(
    const v8::WeakCallbackInfo<V8XmlHttpRequest>& info) {
  V8XmlHttpRequest* request = info.GetParameter();
  request->self_.Reset();
  if (V8WindowApi* api = V8WindowApi::FromId(request->api_id_)) {
    api->ForgetRequest(request->id_);
  }
}

// A strong handle keeps the script object, and with it the native request, alive while a fetch is
// pending, even if the page has dropped its last reference. The weak callback gets a raw |this|,
// so the handle must not outlast the object.
void V8XmlHttpRequest::KeepAlive(bool keep) {
  if (self_.IsEmpty()) {
    return;
  }
  if (keep) {
    self_.ClearWeak();
  } else {
    self_.SetWeak(this, &OnCollected, v8::WeakCallbackType::kParameter);
  }
}

// False once the document has shut down or a later open or abort has raised the generation. Code
// that resumes after page code or a fetch checks this before it touches request state.
bool V8XmlHttpRequest::IsCurrent(int generation) const {
  V8WindowApi* api = V8WindowApi::FromId(api_id_);
  return api && api->host() && generation == generation_;
}

void V8XmlHttpRequest::Open(V8WindowApi* api,
                            const v8::FunctionCallbackInfo<v8::Value>& info) {
  v8::Local<v8::Context> context = isolate_->GetCurrentContext();
  if (info.Length() < 2) {
    isolate_->ThrowException(v8::Exception::TypeError(
        V8String(isolate_,
                 "Failed to execute 'open' on 'XMLHttpRequest': 2 "
                 "arguments required.")));
    return;
  }
  std::u16string method;
  std::u16string reference;
  // Both conversions can run page code. If one throws, its exception is pending and the request is
  // left as it was.
  if (!ToText(context, info[0], &method) ||
      !ToText(context, info[1], &reference)) {
    return;
  }
  std::u16string upper = ToUpperAscii(method);
  // These methods are refused in any letter case. The message repeats the page's own spelling.
  if (upper == u"CONNECT" || upper == u"TRACE" || upper == u"TRACK") {
    ThrowDomException(isolate_, "SecurityError",
                      "'" + UTF16ToUTF8(method) +
                          "' HTTP method is "
                          "unsupported.");
    return;
  }
  // Only these names are normalised: "get" is sent as "GET", while "patch" keeps its lower case.
  for (const char16_t* known :
       {u"DELETE", u"GET", u"HEAD", u"OPTIONS", u"POST", u"PUT"}) {
    if (upper == known) {
      method = upper;
    }
  }
  std::u16string url = ResolveUrl(api->host()->GetUrl(), reference);
  if (url.empty()) {
    ThrowDomException(isolate_, "SyntaxError",
                      "Invalid URL '" + UTF16ToUTF8(reference) + "'.");
    return;
  }
  // A missing or undefined third argument means asynchronous. Other values follow JavaScript
  // truthiness, so null or 0 selects a synchronous request.
  bool async = info.Length() < 3 || info[2]->IsUndefined() ||
               info[2]->BooleanValue(isolate_);

  // State changes only after all arguments have been accepted, so an open that throws leaves the
  // previous request running. The raised generation makes the result of an earlier fetch stale.
  ++generation_;
  KeepAlive(false);
  method_ = method;
  url_ = url;
  async_ = async;
  request_headers_.clear();
  send_flag_ = false;
  failed_ = false;
  response_ = FetchResult();
  // Opening again while already OPENED resets the data silently. The event is only for a change of
  // state.
  if (ready_state_ != ReadyState::kOpened) {
    ready_state_ = ReadyState::kOpened;
    Fire("readystatechange", generation_);
  }
}

void V8XmlHttpRequest::SetRequestHeader(
    V8WindowApi* api,
    const v8::FunctionCallbackInfo<v8::Value>& info) {
  // Headers are accepted only between open and send, since send copies the list into the fetch
  // request.
  if (ready_state_ != ReadyState::kOpened || send_flag_) {
    ThrowDomException(isolate_, "InvalidStateError",
                      "Failed to execute 'setRequestHeader' on "
                      "'XMLHttpRequest': The object's state must be OPENED.");
    return;
  }
  v8::Local<v8::Context> context = isolate_->GetCurrentContext();
  std::u16string name;
  std::u16string value;
  if (!ToText(context, info[0], &name) || !ToText(context, info[1], &value)) {
    return;
  }
  // Setting the same name twice keeps two entries in order; they are not merged here.
  request_headers_.emplace_back(name, TrimHttpWhitespace(value));
}

void V8XmlHttpRequest::Send(V8WindowApi* api,
                            const v8::FunctionCallbackInfo<v8::Value>& info) {
  if (ready_state_ != ReadyState::kOpened || send_flag_) {
    ThrowDomException(isolate_, "InvalidStateError",
                      "Failed to execute 'send' on 'XMLHttpRequest': The "
                      "object's state must be OPENED.");
    return;
  }
  FetchRequest request;
  request.url = url_;
  request.method = method_;
  request.headers = request_headers_;
  request.type = RT_XHR;
  // GET and HEAD ignore a body argument, and null or undefined means no body. Other values are
  // sent as the UTF-8 form of their string.
  if (method_ != u"GET" && method_ != u"HEAD" && info.Length() > 0 &&
      !info[0]->IsUndefined() && !info[0]->IsNull()) {
    std::u16string body;
    if (!ToText(isolate_->GetCurrentContext(), info[0], &body)) {
      return;
    }
    request.body = UTF16ToUTF8(body);
  }

  const int generation = generation_;
  // A synchronous send blocks script in Fetch, fires no loadstart and leaves send_flag_ unset. The
  // generation is still checked, as the document may have ended during the wait.
  if (!async_) {
    FetchResult result = api->host()->Fetch(request);
    if (IsCurrent(generation)) {
      Finish(std::move(result), false);
    }
    return;
  }

  send_flag_ = true;
  // Must precede the event and the fetch: the pending task holds only a weak pointer, so without
  // the strong handle the request could be collected before its result arrives.
  KeepAlive(true);
  // A loadstart handler may call abort or open. Fire then returns false and this fetch is never
  // started.
  if (!Fire("loadstart", generation)) {
    return;
  }
  const int api_id = api_id_;
  std::weak_ptr<V8XmlHttpRequest> weak = weak_from_this();
  api->host()->FetchAsync(
      request, [api_id, weak, generation](FetchResult result) {
        if (!V8WindowApi::FromId(api_id)) {
          return;
        }
        // The locked pointer keeps the request alive for all of Finish, whose event handlers can
        // run any page code.
        std::shared_ptr<V8XmlHttpRequest> request = weak.lock();
        if (request && request->IsCurrent(generation)) {
          request->Finish(std::move(result), true);
        }
      });
}

// Stores the result and walks through the remaining states. A successful asynchronous request
// fires readystatechange for HEADERS_RECEIVED, LOADING and DONE, then load and loadend; a
// synchronous or failed one goes straight to DONE.
void V8XmlHttpRequest::Finish(FetchResult result, bool async) {
  V8WindowApi* api = V8WindowApi::FromId(api_id_);
  v8::HandleScope handle_scope(isolate_);
  v8::Local<v8::Context> context = api->GetV8Context();
  // This handle keeps the object alive for the events below.
  v8::Local<v8::Object> keep_alive = self_.Get(isolate_);
  if (context.IsEmpty() || keep_alive.IsEmpty()) {
    return;
  }
  v8::Context::Scope context_scope(context);
  // Made weak again only after the local handle above exists, otherwise the object could be
  // collected between the events.
  KeepAlive(false);

  failed_ = result.error != 0;
  response_ = std::move(result);
  // A failed fetch must not expose partial data, so script reads status 0, no headers and an empty
  // body.
  if (failed_) {
    response_.status = 0;
    response_.status_text.clear();
    response_.headers.clear();
    response_.body.clear();
  }
  // Kept in a local because handlers can raise generation_. When Fire returns false, a handler may
  // have reopened the request, and writing ready_state_ here would spoil the new one.
  const int generation = generation_;
  if (async && !failed_) {
    ready_state_ = ReadyState::kHeadersReceived;
    if (!Fire("readystatechange", generation)) {
      return;
    }
    ready_state_ = ReadyState::kLoading;
    if (!Fire("readystatechange", generation)) {
      return;
    }
  }
  ready_state_ = ReadyState::kDone;
  send_flag_ = false;
  // The chain stops at the first stale event, so a load handler that calls open suppresses the
  // loadend of the finished request.
  if (Fire("readystatechange", generation) &&
      Fire(failed_ ? "error" : "load", generation)) {
    Fire("loadend", generation);
  }
}

void V8XmlHttpRequest::Abort(V8WindowApi* api,
                             const v8::FunctionCallbackInfo<v8::Value>& info) {
  // OPENED counts as in flight only after send; an opened but unsent request has nothing to stop.
  const bool in_flight = (ready_state_ == ReadyState::kOpened && send_flag_) ||
                         ready_state_ == ReadyState::kHeadersReceived ||
                         ready_state_ == ReadyState::kLoading;
  // This is what cancels: the fetch itself is not told to stop, but its result no longer matches
  // the generation and is dropped.
  ++generation_;
  KeepAlive(false);
  // With nothing in flight no events fire. A finished request loses its response and returns to
  // UNSENT, while an opened one stays OPENED.
  if (!in_flight) {
    if (ready_state_ == ReadyState::kDone) {
      ready_state_ = ReadyState::kUnsent;
      failed_ = true;
      response_ = FetchResult();
    }
    return;
  }
  send_flag_ = false;
  failed_ = true;
  response_ = FetchResult();
  ready_state_ = ReadyState::kDone;
  const int generation = generation_;
  // The events are seen in state DONE. The final step to UNSENT is silent, and it is skipped when
  // a handler has reopened the request.
  if (Fire("readystatechange", generation) && Fire("abort", generation) &&
      Fire("loadend", generation)) {
    ready_state_ = ReadyState::kUnsent;
  }
}

void V8XmlHttpRequest::GetResponseHeader(
    V8WindowApi* api,
    const v8::FunctionCallbackInfo<v8::Value>& info) {
  std::u16string name;
  if (!ToText(isolate_->GetCurrentContext(), info[0], &name)) {
    return;
  }
  name = ToLowerAscii(name);
  // Kept apart from |joined| because a header that is present with an empty value must return ""
  // and not null.
  bool found = false;
  std::u16string joined;
  if (HasResponse()) {
    for (const auto& [header, value] : response_.headers) {
      if (ToLowerAscii(header) == name) {
        // Names match without regard to ASCII case, and repeated headers are combined in order:
        // values "a" and "b" give "a, b".
        joined += found ? u", " + value : value;
        found = true;
      }
    }
  }
  if (found) {
    info.GetReturnValue().Set(ToV8String(isolate_, joined));
  } else {
    info.GetReturnValue().SetNull();
  }
}

void V8XmlHttpRequest::GetAllResponseHeaders(
    V8WindowApi* api,
    const v8::FunctionCallbackInfo<v8::Value>& info) {
  std::u16string all;
  if (HasResponse()) {
    for (const auto& [header, value] : response_.headers) {
      // Each header becomes "name: value" with a closing CRLF, in the stored order and letter
      // case. Without a response the result is an empty string.
      all.append(header).append(u": ").append(value).append(u"\r\n");
    }
  }
  info.GetReturnValue().Set(ToV8String(isolate_, all));
}

// Finds the listener array for |type| in an object under a private key, making both when |create|
// is set and otherwise returning an empty handle. Listeners live on the script object and not in
// native handles, so a listener that refers back to its request forms a cycle the garbage
// collector can free.
v8::Local<v8::Array> V8XmlHttpRequest::Listeners(v8::Local<v8::Context> context,
                                                 v8::Local<v8::Object> self,
                                                 v8::Local<v8::String> type,
                                                 bool create) {
  v8::Local<v8::Private> key = ListenersKey(isolate_);
  v8::Local<v8::Value> store;
  if (!self->GetPrivate(context, key).ToLocal(&store) || !store->IsObject()) {
    if (!create) {
      return v8::Local<v8::Array>();
    }
    // The null prototype keeps event types such as "toString" from finding inherited properties.
    store = v8::Object::New(isolate_, v8::Null(isolate_), nullptr, nullptr, 0);
    self->SetPrivate(context, key, store).Check();
  }
  v8::Local<v8::Object> by_type = store.As<v8::Object>();
  v8::Local<v8::Value> list;
  if (by_type->Get(context, type).ToLocal(&list) && list->IsArray()) {
    return list.As<v8::Array>();
  }
  if (!create) {
    return v8::Local<v8::Array>();
  }
  v8::Local<v8::Array> array = v8::Array::New(isolate_);
  by_type->Set(context, type, array).Check();
  return array;
}

void V8XmlHttpRequest::AddEventListener(
    V8WindowApi* api,
    const v8::FunctionCallbackInfo<v8::Value>& info) {
  v8::Local<v8::Context> context = isolate_->GetCurrentContext();
  v8::Local<v8::String> type;
  // Anything but a function is ignored without an error, including objects with a handleEvent
  // method.
  if (!info[0]->ToString(context).ToLocal(&type) || !info[1]->IsFunction()) {
    return;
  }
  v8::Local<v8::Array> list = Listeners(context, info.This(), type, true);
  // A function already registered for this type is not added twice, so it runs once per event.
  for (uint32_t i = 0; i < list->Length(); ++i) {
    v8::Local<v8::Value> existing;
    if (list->Get(context, i).ToLocal(&existing) &&
        existing->StrictEquals(info[1])) {
      return;
    }
  }
  list->Set(context, list->Length(), info[1]).Check();
}

void V8XmlHttpRequest::RemoveEventListener(
    V8WindowApi* api,
    const v8::FunctionCallbackInfo<v8::Value>& info) {
  v8::Local<v8::Context> context = isolate_->GetCurrentContext();
  v8::Local<v8::String> type;
  if (!info[0]->ToString(context).ToLocal(&type)) {
    return;
  }
  v8::Local<v8::Array> list = Listeners(context, info.This(), type, false);
  if (list.IsEmpty()) {
    return;
  }
  std::vector<v8::Local<v8::Value>> kept;
  for (uint32_t i = 0; i < list->Length(); ++i) {
    v8::Local<v8::Value> existing;
    // Strict equality means that only the same function object is removed; a different one with
    // identical source stays.
    if (list->Get(context, i).ToLocal(&existing) &&
        !existing->StrictEquals(info[1])) {
      kept.push_back(existing);
    }
  }
  // A fresh array, so a dispatch in progress keeps its own copy intact.
  v8::Local<v8::Array> replacement =
      v8::Array::New(isolate_, kept.data(), kept.size());
  v8::Local<v8::Value> store;
  if (info.This()
          ->GetPrivate(context, ListenersKey(isolate_))
          .ToLocal(&store) &&
      store->IsObject()) {
    store.As<v8::Object>()->Set(context, type, replacement).Check();
  }
}

// Calls the on-handler and then the listeners in the order they were added. True means the request
// is still current and the caller may go on; a handler that throws does not change that.
bool V8XmlHttpRequest::Fire(const char* type, int generation) {
  if (!IsCurrent(generation) || self_.IsEmpty()) {
    return false;
  }
  V8WindowApi* api = V8WindowApi::FromId(api_id_);
  v8::HandleScope handle_scope(isolate_);
  v8::Local<v8::Context> context = api->GetV8Context();
  if (context.IsEmpty()) {
    return false;
  }
  v8::Context::Scope context_scope(context);
  v8::Local<v8::Object> self = self_.Get(isolate_);
  v8::Local<v8::String> type_name = V8String(isolate_, type);

  v8::Local<v8::Object> event = v8::Object::New(isolate_);
  event->CreateDataProperty(context, V8String(isolate_, "type"), type_name)
      .Check();
  event->CreateDataProperty(context, V8String(isolate_, "target"), self)
      .Check();
  event->CreateDataProperty(context, V8String(isolate_, "currentTarget"), self)
      .Check();
  // Counts the bytes of the stored body, not characters. It is 0 for loadstart, since open has
  // cleared the response, and for failed requests.
  const double loaded = static_cast<double>(response_.body.size());
  event
      ->CreateDataProperty(context, V8String(isolate_, "loaded"),
                           v8::Number::New(isolate_, loaded))
      .Check();

  // All functions are gathered before the first one runs, so listeners added or removed by a
  // handler take effect from the next event on.
  std::vector<v8::Local<v8::Function>> functions;
  {
    v8::TryCatch try_catch(isolate_);  // The page's own getters may throw.
    v8::Local<v8::Value> handler;
    if (self->Get(context, V8String(isolate_, std::string("on") + type))
            .ToLocal(&handler) &&
        handler->IsFunction()) {
      functions.push_back(handler.As<v8::Function>());
    }
    v8::Local<v8::Array> list = Listeners(context, self, type_name, false);
    for (uint32_t i = 0; !list.IsEmpty() && i < list->Length(); ++i) {
      v8::Local<v8::Value> listener;
      if (list->Get(context, i).ToLocal(&listener) && listener->IsFunction()) {
        functions.push_back(listener.As<v8::Function>());
      }
    }
  }
  // Each handler can end the document or restart the request, so both are checked before the next
  // call. The API is looked up anew because the earlier pointer may be dead.
  for (v8::Local<v8::Function> function : functions) {
    V8WindowApi* current = V8WindowApi::FromId(api_id_);
    if (!current || !IsCurrent(generation)) {
      return false;
    }
    current->CallPageFunction(function, self, {event}, nullptr);
  }
  return IsCurrent(generation);
}

void V8XmlHttpRequest::GetReadyState(
    V8WindowApi* api,
    const v8::FunctionCallbackInfo<v8::Value>& info) {
  info.GetReturnValue().Set(static_cast<int>(ready_state_));
}

void V8XmlHttpRequest::GetStatus(
    V8WindowApi* api,
    const v8::FunctionCallbackInfo<v8::Value>& info) {
  info.GetReturnValue().Set(HasResponse() ? response_.status : 0);
}

void V8XmlHttpRequest::GetStatusText(
    V8WindowApi* api,
    const v8::FunctionCallbackInfo<v8::Value>& info) {
  info.GetReturnValue().Set(ToV8String(
      isolate_, HasResponse() ? response_.status_text : std::u16string()));
}

void V8XmlHttpRequest::GetResponseText(
    V8WindowApi* api,
    const v8::FunctionCallbackInfo<v8::Value>& info) {
  std::u16string text;
  // The comparison relies on the order of ReadyState. At HEADERS_RECEIVED the body is already
  // stored, but script still reads an empty string.
  if (HasResponse() && ready_state_ >= ReadyState::kLoading) {
    text = UTF8ToUTF16(response_.body);
  }
  info.GetReturnValue().Set(ToV8String(isolate_, text));
}

void V8XmlHttpRequest::GetResponse(
    V8WindowApi* api,
    const v8::FunctionCallbackInfo<v8::Value>& info) {
  v8::Local<v8::Context> context = isolate_->GetCurrentContext();
  v8::Local<v8::Value> response_type;
  std::u16string type;
  if (info.This()
          ->Get(context, V8String(isolate_, "responseType"))
          .ToLocal(&response_type) &&
      response_type->IsString()) {
    type = FromV8String(isolate_, response_type).ToString16();
  }
  if (type == u"json") {
    // Null is set first so that it remains the answer before DONE, without a response and when
    // parsing fails.
    info.GetReturnValue().SetNull();
    if (HasResponse() && ready_state_ == ReadyState::kDone) {
      v8::TryCatch try_catch(isolate_);  // Malformed JSON reads as null.
      v8::Local<v8::Value> parsed;
      // Nothing is cached: each read parses the body again and returns a new object, so two reads
      // do not compare equal.
      if (v8::JSON::Parse(context,
                          ToV8String(isolate_, UTF8ToUTF16(response_.body)))
              .ToLocal(&parsed)) {
        info.GetReturnValue().Set(parsed);
      }
    }
    return;
  }
  // Every type other than "json" falls back to text, including the partial states that
  // responseText allows.
  GetResponseText(api, info);
}

void V8XmlHttpRequest::GetResponseUrl(
    V8WindowApi* api,
    const v8::FunctionCallbackInfo<v8::Value>& info) {
  std::u16string url;
  if (HasResponse()) {
    // The requested URL stands in when the fetch reported no final one.
    url = response_.final_url.empty() ? url_ : response_.final_url;
    // Drops the fragment, so "a#b" becomes "a". Without a '#' find returns npos and substr keeps
    // the whole URL.
    url = url.substr(0, url.find(u'#'));
  }
  info.GetReturnValue().Set(ToV8String(isolate_, url));
}

}  // namespace velto::renderer
