/*
 * Keeps the native state of one XMLHttpRequest: Attach ties an instance to the JavaScript object
 * through a hidden function, and From finds it again. Open stores method and URL and starts a new
 * generation of send tokens; SetRequestHeader and Send then need the opened state, and a completed
 * fetch goes through Finish, which stores the result and fires the events. Page code run by an
 * event may reopen or abort the request or end the document, so Fire reports whether its token
 * still holds, and a caller with more to do stops when it does not.
 */
#include "platform/renderer/window/xml_http_request.h"

#include <utility>
#include <vector>

#include "platform/common/ascii.h"
#include "platform/common/fetch_headers.h"
#include "platform/common/string_util.h"
#include "platform/common/thread_check.h"
#include "platform/common/trace_events.h"
#include "platform/common/trace_span.h"
#include "platform/common/url_util.h"
#include "platform/renderer/script_engine.h"
#include "platform/renderer/script_values.h"
#include "platform/renderer/window/window_core.h"

namespace velto::renderer {

namespace {

constexpr char kStateKey[] = "XMLHttpRequest";
constexpr char kListenersKey[] = "XMLHttpRequest.listeners";

// Trims the ends only: "\t a b \r\n" becomes "a b". Text of nothing but whitespace becomes empty,
// because the second loop stops at |begin|.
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

// What a DOMException would say, as an Error with that name.
void ThrowDomException(const char* name, const std::u16string& message) {
  ThrowError(ScriptErrorType::kError, message, name);
}

CefRefPtr<CefV8Value> String(const std::u16string& text) {
  return CefV8Value::CreateString(text);
}

}  // namespace

// static
void XmlHttpRequest::Attach(WeakPtr<WindowCore> core,
                            CefRefPtr<CefV8Value> json_parse,
                            CefRefPtr<CefV8Value> self) {
  CefRefPtr<XmlHttpRequest> request(
      new XmlHttpRequest(std::move(core), std::move(json_parse)));
  // The request travels as the handler of a function that is never meant to be called, because a
  // function value can carry a native handler and give it back. The hidden value keeps the
  // function, and so the request, alive with the object.
  CefRefPtr<CefV8Value> holder = CefV8Value::CreateFunction(kStateKey, request);
  if (!holder ||
      !ScriptEngine::Current()->SetHiddenValue(self, kStateKey, holder)) {
    return;
  }
  // The handlers are ordinary properties that Fire reads by name at each dispatch, so the page can
  // replace one between two events.
  for (const char* handler :
       {"onreadystatechange", "onloadstart", "onprogress", "onload", "onerror",
        "onabort", "ontimeout", "onloadend"}) {
    self->SetValue(handler, CefV8Value::CreateNull(),
                   V8_PROPERTY_ATTRIBUTE_NONE);
  }
  self->SetValue("responseType", String(u""), V8_PROPERTY_ATTRIBUTE_NONE);
  self->SetValue("timeout", CefV8Value::CreateInt(0),
                 V8_PROPERTY_ATTRIBUTE_NONE);
  self->SetValue("withCredentials", CefV8Value::CreateBool(false),
                 V8_PROPERTY_ATTRIBUTE_NONE);
}

// static
CefRefPtr<XmlHttpRequest> XmlHttpRequest::From(CefRefPtr<CefV8Value> object) {
  if (!object || !object->IsObject()) {
    return nullptr;
  }
  CefRefPtr<CefV8Value> holder =
      ScriptEngine::Current()->GetHiddenValue(object, kStateKey);
  if (!holder || !holder->IsFunction()) {
    return nullptr;
  }
  CefRefPtr<CefV8Handler> handler = holder->GetFunctionHandler();
  // The cast gives null for a function with a handler of another class, so a caller has to test
  // the result before using it.
  return CefRefPtr<XmlHttpRequest>(
      dynamic_cast<XmlHttpRequest*>(handler.get()));
}

XmlHttpRequest::XmlHttpRequest(WeakPtr<WindowCore> core,
                               CefRefPtr<CefV8Value> json_parse)
    : core_(std::move(core)), json_parse_(std::move(json_parse)) {}

XmlHttpRequest::~XmlHttpRequest() = default;

bool XmlHttpRequest::Execute(const CefString& /*name*/,
                             CefRefPtr<CefV8Value> /*object*/,
                             const CefV8ValueList& /*arguments*/,
                             CefRefPtr<CefV8Value>& /*retval*/,
                             CefString& /*exception*/) {
  return false;  // Its function is hidden: no script can call it.
}

// A token holds as long as no NewSend has run since it was taken and the request still exists.
// Core and host are tested along with it, so after true both can be used without a further check.
bool XmlHttpRequest::IsCurrent(const SendToken& send) const {
  return send && core_ && core_->host();
}

// The order matters: invalidating first kills the tokens held by an earlier fetch's callback and
// by events still being dispatched, and the pointer made afterwards belongs to the new generation.
// Clearing in_flight_ gives up the reference that kept the JavaScript object alive for the old
// fetch.
XmlHttpRequest::SendToken XmlHttpRequest::NewSend() {
  send_factory_.InvalidateWeakPtrs();
  in_flight_ = nullptr;
  return send_factory_.GetWeakPtr();
}

CefRefPtr<CefV8Value> XmlHttpRequest::Open(CefRefPtr<CefV8Value> self,
                                           const CefV8ValueList& arguments) {
  if (arguments.size() < 2) {
    ThrowError(ScriptErrorType::kTypeError,
               u"Failed to execute 'open' on 'XMLHttpRequest': 2 arguments "
               u"required.");
    return nullptr;
  }
  std::u16string method;
  std::u16string reference;
  // Conversion to text can run the page's toString(), which may end the document, so core and host
  // are tested after both conversions.
  if (!ToText(arguments[0], &method) || !ToText(arguments[1], &reference) ||
      !core_ || !core_->host()) {
    return nullptr;
  }
  const std::string method_bytes = UTF16ToUTF8(method);
  if (!IsHttpToken(method_bytes)) {
    ThrowDomException("SyntaxError",
                      u"Failed to execute 'open' on 'XMLHttpRequest': '" +
                          method + u"' is not a valid HTTP method.");
    return nullptr;
  }
  if (IsForbiddenMethod(method_bytes)) {
    ThrowDomException("SecurityError",
                      u"Failed to execute 'open' on 'XMLHttpRequest': '" +
                          method + u"' HTTP method is unsupported.");
    return nullptr;
  }
  // Send compares the stored method with "GET" and "HEAD" in capitals and so depends on this
  // normalized form.
  method = UTF8ToUTF16(NormalizeMethod(method_bytes));
  const std::u16string url =
      ResolveUrl(core_->host()->GetDocumentUrl(), reference);
  if (url.empty()) {
    ThrowDomException("SyntaxError", u"Invalid URL '" + reference + u"'.");
    return nullptr;
  }
  CefRefPtr<CefV8Value> async_argument = Argument(arguments, 2);
  // A missing or undefined third argument means asynchronous; an explicit false, 0 or null means
  // synchronous.
  const bool async = async_argument->IsUndefined() || ToBoolean(async_argument);

  // The checks that can reject the call all lie above, so an open() that throws leaves the earlier
  // request and its fetch untouched.
  SendToken send = NewSend();
  method_ = method;
  url_ = url;
  async_ = async;
  request_headers_.clear();
  send_flag_ = false;
  failed_ = false;
  response_ = FetchResult();
  // A second open() before the request has moved on resets everything above but fires no event,
  // since readyState does not change.
  if (ready_state_ != ReadyState::kOpened) {
    ready_state_ = ReadyState::kOpened;
    Fire(self, "readystatechange", send);
  }
  return nullptr;
}

CefRefPtr<CefV8Value> XmlHttpRequest::SetRequestHeader(
    CefRefPtr<CefV8Value> /*self*/,
    const CefV8ValueList& arguments) {
  // The opened state covers the time before and after send(); send_flag_ tells the two apart, so
  // headers are fixed once an asynchronous send has begun.
  if (ready_state_ != ReadyState::kOpened || send_flag_) {
    ThrowDomException("InvalidStateError",
                      u"Failed to execute 'setRequestHeader' on "
                      u"'XMLHttpRequest': The object's state must be OPENED.");
    return nullptr;
  }
  std::u16string name;
  std::u16string value;
  if (!ToText(Argument(arguments, 0), &name) ||
      !ToText(Argument(arguments, 1), &value)) {
    return nullptr;
  }
  // Trimmed before the checks, so that the value validated is the very value that is stored.
  value = TrimHttpWhitespace(value);
  const std::string name_bytes = UTF16ToUTF8(name);
  const std::string value_bytes = UTF16ToUTF8(value);
  if (!IsHttpToken(name_bytes)) {
    ThrowDomException("SyntaxError",
                      u"Failed to execute 'setRequestHeader' on "
                      u"'XMLHttpRequest': '" +
                          name + u"' is not a valid HTTP header field name.");
    return nullptr;
  }
  if (!IsHttpHeaderValue(value_bytes)) {
    ThrowDomException("SyntaxError",
                      u"Failed to execute 'setRequestHeader' on "
                      u"'XMLHttpRequest': '" +
                          value + u"' is not a valid HTTP header field value.");
    return nullptr;
  }
  // The browser would drop it too; the page hears of it here.
  if (IsForbiddenRequestHeader(name_bytes, value_bytes)) {
    if (core_) {
      core_->AddConsoleMessage(ConsoleLevel::kError,
                               u"Refused to set unsafe header \"" + name +
                                   u"\"");
    }
    return nullptr;
  }
  // A repeated name is merged into its first entry, compared without regard to ASCII case:
  // "Accept" with "a", then "accept" with "b", leaves one "Accept" with "a, b".
  for (auto& [header, existing] : request_headers_) {
    if (EqualsIgnoringAsciiCase(header, name)) {
      existing += u", " + value;
      return nullptr;
    }
  }
  request_headers_.emplace_back(name, value);
  return nullptr;
}

CefRefPtr<CefV8Value> XmlHttpRequest::Send(CefRefPtr<CefV8Value> self,
                                           const CefV8ValueList& arguments) {
  if (ready_state_ != ReadyState::kOpened || send_flag_) {
    ThrowDomException("InvalidStateError",
                      u"Failed to execute 'send' on 'XMLHttpRequest': The "
                      u"object's state must be OPENED.");
    return nullptr;
  }
  FetchRequest request;
  request.url = url_;
  request.method = method_;
  request.headers = request_headers_;
  request.type = RT_XHR;
  request.mode = RequestMode::kCors;
  // Read from the object at send time, so the page may set it after open() too.
  CefRefPtr<CefV8Value> with_credentials = self->GetValue("withCredentials");
  request.credentials = with_credentials && ToBoolean(with_credentials)
                            ? CredentialsMode::kInclude
                            : CredentialsMode::kSameOrigin;
  CefRefPtr<CefV8Value> body = Argument(arguments, 0);
  // For GET and HEAD a body is ignored without an error and not even converted to text. A null or
  // undefined body counts as none.
  if (method_ != u"GET" && method_ != u"HEAD" && !body->IsUndefined() &&
      !body->IsNull()) {
    std::u16string text;
    if (!ToText(body, &text)) {
      return nullptr;
    }
    request.body = UTF16ToUTF8(text);
  }
  // Taken without NewSend, so it belongs to the current generation and stays valid until the next
  // open() or abort().
  SendToken send = send_factory_.GetWeakPtr();
  if (!IsCurrent(send)) {
    return nullptr;  // A toString() of the page's ended the document.
  }
  if (!async_) {
    FetchResult result = core_->host()->Fetch(request);
    // The request may have been reopened or aborted, or the document ended, by the time Fetch
    // returns; the result is then dropped.
    if (!IsCurrent(send)) {
      return nullptr;
    }
    if (result.error != 0) {
      // A synchronous send fires nothing for a network error: it throws.
      ready_state_ = ReadyState::kDone;
      failed_ = true;
      response_ = FetchResult();
      ThrowDomException("NetworkError",
                        u"Failed to execute 'send' on 'XMLHttpRequest': "
                        u"Failed to load '" +
                            url_ + u"'.");
      return nullptr;
    }
    Finish(self, std::move(result), false);
    return nullptr;
  }

  send_flag_ = true;
  // Until Finish or NewSend clears it, this reference holds the JavaScript object, and through its
  // hidden value this request, so a page that drops its own variable still gets the events.
  in_flight_ = self;
  // A loadstart handler may call abort() or open(); the token is then dead and the fetch does not
  // start.
  if (!Fire(self, "loadstart", send)) {
    return nullptr;
  }
  // The callback captures only the token, so it does not keep the request alive, and a result that
  // arrives after an abort(), a reopening or the end of the document is discarded.
  core_->host()->FetchAsync(request, [send](FetchResult result) {
    VELTO_DCHECK_CURRENTLY_ON(TID_RENDERER);
    XmlHttpRequest* request = send.get();
    if (!request || !request->IsCurrent(send) || !request->in_flight_) {
      return;
    }
    // Finish clears in_flight_ and runs page code, after which nothing else may hold the request;
    // this reference keeps it until the callback ends.
    CefRefPtr<XmlHttpRequest> keep(request);
    CefRefPtr<ScriptContext> context = request->core_->context();
    // The result arrives from the loop and not from a page's call, so the context has to be
    // entered before Finish makes values and events, and left again afterwards.
    if (!context || !context->Enter()) {
      return;
    }
    request->Finish(request->in_flight_, std::move(result), true);
    context->Exit();
  });
  return nullptr;
}

// |self| has to be passed by value: the asynchronous caller hands in in_flight_ itself, and with a
// reference the first statement would null the object the events need.
void XmlHttpRequest::Finish(CefRefPtr<CefV8Value> self,
                            FetchResult result,
                            bool async) {
  // |self| keeps the object, and with it this request, for the events.
  in_flight_ = nullptr;
  failed_ = result.error != 0;
  response_ = std::move(result);
  // A network error exposes nothing of a partial answer: status 0, no headers and no body, so
  // "loaded" in its events is 0.
  if (failed_) {
    response_.status = 0;
    response_.status_text.clear();
    response_.headers.clear();
    response_.body.clear();
  }
  SendToken send = send_factory_.GetWeakPtr();
  // The whole body is already here, yet the two middle states are announced one by one, so that
  // handlers see the usual sequence. A failure or a synchronous send goes straight to kDone.
  if (async && !failed_) {
    ready_state_ = ReadyState::kHeadersReceived;
    if (!Fire(self, "readystatechange", send)) {
      return;
    }
    ready_state_ = ReadyState::kLoading;
    if (!Fire(self, "readystatechange", send)) {
      return;
    }
  }
  ready_state_ = ReadyState::kDone;
  send_flag_ = false;
  // Each event depends on the one before: if a load handler calls open() to reuse the object, the
  // token dies and the loadend of the old request is not fired.
  if (Fire(self, "readystatechange", send) &&
      Fire(self, failed_ ? "error" : "load", send)) {
    Fire(self, "loadend", send);
  }
}

CefRefPtr<CefV8Value> XmlHttpRequest::Abort(
    CefRefPtr<CefV8Value> self,
    const CefV8ValueList& /*arguments*/) {
  // In flight means sent and not yet finished, so the opened state counts only together with the
  // send flag.
  const bool in_flight = (ready_state_ == ReadyState::kOpened && send_flag_) ||
                         ready_state_ == ReadyState::kHeadersReceived ||
                         ready_state_ == ReadyState::kLoading;
  // Done even when nothing is in flight, which also stops the remaining events of a finished
  // request: abort() inside a load handler suppresses loadend.
  SendToken send = NewSend();
  if (!in_flight) {
    // After completion abort() discards the response and returns to kUnsent without firing an
    // event.
    if (ready_state_ == ReadyState::kDone) {
      ready_state_ = ReadyState::kUnsent;
      failed_ = true;
      response_ = FetchResult();
    }
    return nullptr;
  }
  send_flag_ = false;
  failed_ = true;
  response_ = FetchResult();
  ready_state_ = ReadyState::kDone;
  // Handlers see kDone during these events. The step to kUnsent is silent and happens only if the
  // token survived them all, because a handler that called open() has set a new state that must
  // not be overwritten.
  if (Fire(self, "readystatechange", send) && Fire(self, "abort", send) &&
      Fire(self, "loadend", send)) {
    ready_state_ = ReadyState::kUnsent;
  }
  return nullptr;
}

CefRefPtr<CefV8Value> XmlHttpRequest::GetResponseHeader(
    CefRefPtr<CefV8Value> /*self*/,
    const CefV8ValueList& arguments) {
  std::u16string name;
  if (!ToText(Argument(arguments, 0), &name)) {
    return nullptr;
  }
  bool found = false;
  std::u16string joined;
  if (HasResponse()) {
    for (const auto& [header, value] : response_.headers) {
      if (EqualsIgnoringAsciiCase(header, name)) {
        // |found|, not the length of |joined|, picks the separator and the result, so a header
        // with an empty value reads as an empty string, not null. Values "a" and "b" under one
        // name read "a, b".
        joined += found ? u", " + value : value;
        found = true;
      }
    }
  }
  return found ? String(joined) : CefV8Value::CreateNull();
}

CefRefPtr<CefV8Value> XmlHttpRequest::GetAllResponseHeaders(
    CefRefPtr<CefV8Value> /*self*/,
    const CefV8ValueList& /*arguments*/) {
  std::u16string all;
  if (HasResponse()) {
    for (const auto& [header, value] : response_.headers) {
      // Each line ends in CRLF, the last one included. Without a response the result is an empty
      // string, where GetResponseHeader gives null.
      all.append(header).append(u": ").append(value).append(u"\r\n");
    }
  }
  return String(all);
}

// static
CefRefPtr<CefV8Value> XmlHttpRequest::Listeners(CefRefPtr<CefV8Value> self,
                                                const CefString& type,
                                                bool create) {
  // The lists hang on the JavaScript object itself, as a hidden object with one array for each
  // event type, so the page's functions need no native references here. Without |create| a missing
  // list gives null and nothing is made.
  ScriptEngine* engine = ScriptEngine::Current();
  CefRefPtr<CefV8Value> by_type = engine->GetHiddenValue(self, kListenersKey);
  if (!by_type || !by_type->IsObject()) {
    if (!create) {
      return nullptr;
    }
    by_type = CefV8Value::CreateObject(nullptr);
    if (!engine->SetHiddenValue(self, kListenersKey, by_type)) {
      return nullptr;
    }
  }
  // Hidden lists are out of the page's reach, so nothing but ours is there
  // under an own key; an inherited one ("constructor") is no array.
  CefRefPtr<CefV8Value> list = by_type->GetValue(type);
  if (list && list->IsArray()) {
    return list;
  }
  if (!create) {
    return nullptr;
  }
  list = CefV8Value::CreateArray(0);
  by_type->SetValue(type, list, V8_PROPERTY_ATTRIBUTE_NONE);
  return list;
}

CefRefPtr<CefV8Value> XmlHttpRequest::AddEventListener(
    CefRefPtr<CefV8Value> self,
    const CefV8ValueList& arguments) {
  std::u16string type;
  CefRefPtr<CefV8Value> listener = Argument(arguments, 1);
  // A listener that is no function is ignored without an error, and so is an object with a
  // handleEvent method.
  if (!ToText(Argument(arguments, 0), &type) || !listener->IsFunction()) {
    return nullptr;
  }
  CefRefPtr<CefV8Value> list = Listeners(self, type, true);
  if (!list) {
    return nullptr;
  }
  // Compared by identity: adding the same function twice for a type leaves one entry, while a
  // second closure with the same source is a new listener.
  const int length = list->GetArrayLength();
  for (int i = 0; i < length; ++i) {
    CefRefPtr<CefV8Value> existing = list->GetValue(i);
    if (existing && existing->IsSame(listener)) {
      return nullptr;
    }
  }
  list->SetValue(length, listener);
  return nullptr;
}

CefRefPtr<CefV8Value> XmlHttpRequest::RemoveEventListener(
    CefRefPtr<CefV8Value> self,
    const CefV8ValueList& arguments) {
  std::u16string type;
  if (!ToText(Argument(arguments, 0), &type)) {
    return nullptr;
  }
  CefRefPtr<CefV8Value> list = Listeners(self, type, false);
  if (!list) {
    return nullptr;
  }
  CefRefPtr<CefV8Value> listener = Argument(arguments, 1);
  // A fresh array, so a dispatch in progress keeps its own copy intact.
  CefRefPtr<CefV8Value> kept = CefV8Value::CreateArray(0);
  int kept_length = 0;
  const int length = list->GetArrayLength();
  for (int i = 0; i < length; ++i) {
    CefRefPtr<CefV8Value> existing = list->GetValue(i);
    if (existing && !existing->IsSame(listener)) {
      kept->SetValue(kept_length++, existing);
    }
  }
  // The hidden object is used unchecked, because Listeners has just found a list inside it.
  ScriptEngine::Current()
      ->GetHiddenValue(self, kListenersKey)
      ->SetValue(type, kept, V8_PROPERTY_ATTRIBUTE_NONE);
  return nullptr;
}

// Calls the page's "on" property first, then the listeners in the order they were added. All are
// collected before the first one runs, so a listener added during the dispatch waits for the next
// event and one removed during it is still called. The result says whether the token still holds
// afterwards; on false the caller must leave the request's state alone.
bool XmlHttpRequest::Fire(CefRefPtr<CefV8Value> self,
                          const char* type,
                          const SendToken& send) {
  if (!IsCurrent(send) || !self) {
    return false;
  }
  CefRefPtr<XmlHttpRequest> keep(this);  // Page code may drop the object.
  const CefString type_name(type);
  CefRefPtr<CefV8Value> event = CefV8Value::CreateObject(nullptr);
  event->SetValue("type", CefV8Value::CreateString(type_name),
                  V8_PROPERTY_ATTRIBUTE_NONE);
  event->SetValue("target", self, V8_PROPERTY_ATTRIBUTE_NONE);
  event->SetValue("currentTarget", self, V8_PROPERTY_ATTRIBUTE_NONE);
  event->SetValue(
      "loaded",
      CefV8Value::CreateDouble(static_cast<double>(response_.body.size())),
      V8_PROPERTY_ATTRIBUTE_NONE);

  std::vector<CefRefPtr<CefV8Value>> functions;
  // The page's own getters may throw: such a handler reads as none.
  CefRefPtr<CefV8Value> handler = self->GetValue(std::string("on") + type);
  if (handler && handler->IsFunction()) {
    functions.push_back(handler);
  }
  if (CefRefPtr<CefV8Value> list = Listeners(self, type_name, false)) {
    const int length = list->GetArrayLength();
    for (int i = 0; i < length; ++i) {
      CefRefPtr<CefV8Value> listener = list->GetValue(i);
      if (listener && listener->IsFunction()) {
        functions.push_back(listener);
      }
    }
  }
  if (functions.empty()) {
    // Reading the "on" property may already have run a getter of the page, so the token is tested
    // even though there is nothing to call.
    return IsCurrent(send);
  }
  const ScopedTraceStep step([&] {
    return nlohmann::json{{"event", trace_events::kXhrEvent},
                          {"type", type},
                          {"url", UTF16ToUTF8(url_)}};
  });
  for (const CefRefPtr<CefV8Value>& function : functions) {
    // Tested before each call: when one handler aborts or reopens the request, the remaining ones
    // for this event are skipped.
    if (!IsCurrent(send)) {
      return false;
    }
    core_->CallPageFunction(function, self, {event}, nullptr);
  }
  return IsCurrent(send);
}

CefRefPtr<CefV8Value> XmlHttpRequest::GetReadyState(
    CefRefPtr<CefV8Value> /*self*/,
    const CefV8ValueList& /*arguments*/) {
  return CefV8Value::CreateInt(static_cast<int>(ready_state_));
}

CefRefPtr<CefV8Value> XmlHttpRequest::GetStatus(
    CefRefPtr<CefV8Value> /*self*/,
    const CefV8ValueList& /*arguments*/) {
  return CefV8Value::CreateInt(HasResponse() ? response_.status : 0);
}

CefRefPtr<CefV8Value> XmlHttpRequest::GetStatusText(
    CefRefPtr<CefV8Value> /*self*/,
    const CefV8ValueList& /*arguments*/) {
  return String(HasResponse() ? response_.status_text : std::u16string());
}

CefRefPtr<CefV8Value> XmlHttpRequest::GetResponseText(
    CefRefPtr<CefV8Value> /*self*/,
    const CefV8ValueList& /*arguments*/) {
  std::u16string text;
  // At kHeadersReceived the body is already stored, but it reads as empty until kLoading, in step
  // with the announced state.
  if (HasResponse() && ready_state_ >= ReadyState::kLoading) {
    text = UTF8ToUTF16(response_.body);
  }
  return String(text);
}

CefRefPtr<CefV8Value> XmlHttpRequest::GetResponse(
    CefRefPtr<CefV8Value> self,
    const CefV8ValueList& arguments) {
  CefRefPtr<CefV8Value> response_type = self->GetValue("responseType");
  // Only the string "json" changes the result; any other value of responseType gives the text.
  if (!response_type || !response_type->IsString() ||
      response_type->GetStringValue() != "json") {
    return GetResponseText(self, arguments);
  }
  CefRefPtr<CefV8Value> parsed;
  // Calls the function handed over at construction, not whatever the page has under JSON.parse
  // now. Nothing is cached, so each read parses the body again; before kDone the result is null.
  if (HasResponse() && ready_state_ == ReadyState::kDone && json_parse_ &&
      core_ && core_->context() &&
      core_->context()->Call(json_parse_, CefV8Value::CreateUndefined(),
                             {String(UTF8ToUTF16(response_.body))}, &parsed,
                             nullptr, nullptr) &&
      parsed) {
    return parsed;
  }
  return CefV8Value::CreateNull();  // Malformed JSON reads as null.
}

CefRefPtr<CefV8Value> XmlHttpRequest::GetResponseUrl(
    CefRefPtr<CefV8Value> /*self*/,
    const CefV8ValueList& /*arguments*/) {
  std::u16string url;
  if (HasResponse()) {
    // Falls back to the URL given to open() when the result names no final one. The fragment is
    // cut, so "/a#b" reads "/a"; without a '#' find gives npos and substr keeps the whole text.
    url = response_.final_url.empty() ? url_ : response_.final_url;
    url = url.substr(0, url.find(u'#'));
  }
  return String(url);
}

}  // namespace velto::renderer
