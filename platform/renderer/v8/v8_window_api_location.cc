// location, document.title and document.URL, history, window.open and
// window.close: what the page asks of its frame's navigation.
#include "platform/renderer/v8/v8_window_api.h"

#include "platform/common/url_util.h"
#include "platform/renderer/v8/v8_string_util.h"

namespace velto::renderer {

namespace {

// |make| is one of the v8::Exception factories and decides the error class that script sees. The
// exception is only scheduled here, so the caller must still return to script without doing more
// work.
void ThrowError(v8::Isolate* isolate,
                v8::Local<v8::Value> (*make)(v8::Local<v8::String>),
                const std::u16string& message) {
  isolate->ThrowException(make(ToV8String(isolate, message)));
}

}  // namespace

// A false result means that an exception is already pending, so callers just return. Converting
// |value| may run the page's own toString, and on an invalid URL |url| is left empty.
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
  // With no argument info[0] is undefined, which converts to the text "undefined". If the
  // conversion throws, the title stays as it was.
  v8::Local<v8::String> text;
  if (info[0]->ToString(isolate_->GetCurrentContext()).ToLocal(&text)) {
    host_->SetTitle(FromV8String(isolate_, text).ToString16());
  }
}

void V8WindowApi::GetUrl(const v8::FunctionCallbackInfo<v8::Value>& info) {
  info.GetReturnValue().Set(ToV8String(isolate_, host_->GetUrl()));
}

// Hands out the one stored object, so repeated reads of location compare equal in script.
void V8WindowApi::GetLocation(const v8::FunctionCallbackInfo<v8::Value>& info) {
  info.GetReturnValue().Set(handles_->location.Get(isolate_));
}

// Assigning to location navigates instead of replacing the object, and relative URLs work because
// NavigateTo resolves them against the document.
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
  // Conversion fails only when page code throws, for example in valueOf, and that exception is
  // left pending.
  if (!info[0]->Int32Value(isolate_->GetCurrentContext()).To(&offset)) {
    return;
  }
  // An offset of 0 means reload. A call without an argument ends here too, since undefined
  // converts to 0, while -2 goes two entries back.
  if (offset == 0) {
    host_->Navigate(host_->GetUrl(), NAVIGATION_RELOAD);
  } else {
    host_->GoHistory(offset);
  }
}

void V8WindowApi::Open(const v8::FunctionCallbackInfo<v8::Value>& info) {
  std::u16string url = u"about:blank";
  // Undefined and "" keep about:blank and skip resolving, because an empty reference would resolve
  // to the document's own URL. Null is not treated as blank; it becomes the relative reference
  // "null".
  bool blank = info[0]->IsUndefined() ||
               (info[0]->IsString() && info[0].As<v8::String>()->Length() == 0);
  // When resolving throws, no popup is opened.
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

}  // namespace velto::renderer
