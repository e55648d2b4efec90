/*
 * Builds location, history, open and close, which act through the frame's PageHost. Writes to
 * location or its href, and calls of assign and replace, meet in NavigateTo, which resolves the
 * value against the document's URL before the host navigates. Install makes the single location
 * object that the window and the document both hand out, and Shutdown drops it. The callbacks
 * capture a raw this and rely on the weak core pointer given to their function or accessor to stop
 * them after shutdown.
 */
#include "platform/renderer/window/window_navigation.h"

#include "platform/common/url_util.h"
#include "platform/renderer/script_engine.h"
#include "platform/renderer/script_values.h"
#include "platform/renderer/window/window_accessor.h"
#include "platform/renderer/window/window_cookie.h"
#include "platform/renderer/window/window_core.h"

namespace velto::renderer {

WindowNavigation::WindowNavigation(WindowCore* core) : core_(core) {}

WindowNavigation::~WindowNavigation() = default;

void WindowNavigation::Install(CefRefPtr<CefV8Value> global) {
  auto get_url = [this](CefRefPtr<CefV8Value>) { return Url(); };
  auto get_location = [this](CefRefPtr<CefV8Value>) { return location_; };
  auto set_location = [this](CefRefPtr<CefV8Value>,
                             CefRefPtr<CefV8Value> value) {
    NavigateTo(value);
  };
  auto navigate = [this](CefRefPtr<CefV8Value>,
                         const CefV8ValueList& arguments) {
    NavigateTo(Argument(arguments, 0));
    return CefRefPtr<CefV8Value>();
  };

  CefRefPtr<WindowAccessor> location_accessor(
      new WindowAccessor(core_->GetWeakPtr()));
  location_accessor->Add("href", get_url, set_location);
  // A file page's location reads "file://", while the window's own origin
  // is "null": Chromium's two answers.
  location_accessor->Add("origin", [this](CefRefPtr<CefV8Value>) {
    return CefV8Value::CreateString(
        core_->host()->GetOrigin().SerializeForLocation());
  });
  // An accessor only supplies the callbacks; a name becomes a property of the object through the
  // SetValue calls that follow, so each Add needs its SetValue.
  location_ = CefV8Value::CreateObject(location_accessor);
  location_->SetValue("href", V8_ACCESS_CONTROL_DEFAULT,
                      V8_PROPERTY_ATTRIBUTE_NONE);
  // Read-only to match the accessor, which was given no setter for it.
  location_->SetValue("origin", V8_ACCESS_CONTROL_DEFAULT,
                      V8_PROPERTY_ATTRIBUTE_READONLY);
  core_->SetFunction(
      location_, "toString",
      [this](CefRefPtr<CefV8Value>, const CefV8ValueList&) { return Url(); });
  core_->SetFunction(location_, "assign", navigate);
  core_->SetFunction(location_, "replace", navigate);
  core_->SetFunction(location_, "reload",
                     [this](CefRefPtr<CefV8Value>, const CefV8ValueList&) {
                       // The host is used without a test here and in the similar bodies below: no
                       // page code runs between the start of the body and this use.
                       PageHost* host = core_->host();
                       host->Navigate(host->GetDocumentUrl(),
                                      NAVIGATION_RELOAD);
                       return CefRefPtr<CefV8Value>();
                     });

  CefRefPtr<WindowAccessor> global_accessor(
      new WindowAccessor(core_->GetWeakPtr()));
  // The setter makes location = "a.html" navigate, and the location object itself stays in place.
  global_accessor->Add("location", get_location, set_location);
  global_accessor->Add("origin", [this](CefRefPtr<CefV8Value>) {
    return CefV8Value::CreateString(core_->host()->GetOrigin().Serialize());
  });
  // The global already exists, so it cannot be created around an accessor the way location_ was;
  // the context attaches the accessor to it by name instead.
  core_->context()->SetGlobalAccessor("location", global_accessor);
  core_->context()->SetGlobalAccessor("origin", global_accessor);

  CefRefPtr<CefV8Value> history = CefV8Value::CreateObject(nullptr);
  core_->SetFunction(history, "back",
                     [this](CefRefPtr<CefV8Value>, const CefV8ValueList&) {
                       core_->host()->GoHistory(-1);
                       return CefRefPtr<CefV8Value>();
                     });
  core_->SetFunction(history, "forward",
                     [this](CefRefPtr<CefV8Value>, const CefV8ValueList&) {
                       core_->host()->GoHistory(1);
                       return CefRefPtr<CefV8Value>();
                     });
  core_->SetFunction(
      history, "go",
      [this](CefRefPtr<CefV8Value>, const CefV8ValueList& arguments) {
        HistoryGo(arguments);
        return CefRefPtr<CefV8Value>();
      });
  global->SetValue("history", history, V8_PROPERTY_ATTRIBUTE_NONE);

  core_->SetFunction(
      global, "open",
      [this](CefRefPtr<CefV8Value>, const CefV8ValueList& arguments) {
        return Open(arguments);
      });
  core_->SetFunction(global, "close",
                     [this](CefRefPtr<CefV8Value>, const CefV8ValueList&) {
                       core_->host()->CloseWindow();
                       return CefRefPtr<CefV8Value>();
                     });
}

// Called by WindowDocument::Install when the host has no tree. Install must have run before the
// page reads document.location, since that is where location_ is made.
void WindowNavigation::InstallDocumentWithoutTree(
    CefRefPtr<CefV8Value> global) {
  auto get_url = [this](CefRefPtr<CefV8Value>) { return Url(); };
  auto get_location = [this](CefRefPtr<CefV8Value>) { return location_; };
  auto set_location = [this](CefRefPtr<CefV8Value>,
                             CefRefPtr<CefV8Value> value) {
    NavigateTo(value);
  };
  CefRefPtr<WindowAccessor> document_accessor(
      new WindowAccessor(core_->GetWeakPtr()));
  document_accessor->Add(
      "title",
      [this](CefRefPtr<CefV8Value>) {
        return CefV8Value::CreateString(core_->host()->GetTitle());
      },
      [this](CefRefPtr<CefV8Value>, CefRefPtr<CefV8Value> value) {
        std::u16string text;
        // ToText can run a toString() of the page's that ends the document, hence the test of the
        // host after it.
        if (ToText(value, &text) && core_->host()) {
          core_->host()->SetTitle(text);
        }
      });
  document_accessor->Add("URL", get_url);
  // This fills in only the accessor's side; the cookie property itself is defined with the others
  // below.
  AddDocumentCookie(core_, document_accessor.get());
  document_accessor->Add("location", get_location, set_location);
  CefRefPtr<CefV8Value> document = CefV8Value::CreateObject(document_accessor);
  document->SetValue("title", V8_ACCESS_CONTROL_DEFAULT,
                     V8_PROPERTY_ATTRIBUTE_NONE);
  document->SetValue("URL", V8_ACCESS_CONTROL_DEFAULT,
                     V8_PROPERTY_ATTRIBUTE_READONLY);
  document->SetValue("location", V8_ACCESS_CONTROL_DEFAULT,
                     V8_PROPERTY_ATTRIBUTE_NONE);
  document->SetValue("cookie", V8_ACCESS_CONTROL_DEFAULT,
                     V8_PROPERTY_ATTRIBUTE_NONE);
  global->SetValue("document", document, V8_PROPERTY_ATTRIBUTE_NONE);
}

// WindowCore calls this before it releases the context, so the script object goes while its
// context is still held.
void WindowNavigation::Shutdown() {
  location_ = nullptr;
}

// On false either an error is on its way to the calling script or the document has ended, so
// callers stop without doing anything further.
bool WindowNavigation::ResolveOrThrow(CefRefPtr<CefV8Value> value,
                                      std::u16string* url) {
  std::u16string reference;
  if (!ToText(value, &reference)) {
    return false;
  }
  PageHost* host = core_->host();
  if (!host) {
    return false;  // The page's toString() ended the document.
  }
  *url = ResolveUrl(host->GetDocumentUrl(), reference);
  // An empty result stands for failure. The error quotes the reference as the page gave it, since
  // there is no resolved URL to show.
  if (url->empty()) {
    ThrowError(ScriptErrorType::kSyntaxError,
               u"'" + reference + u"' is not a valid URL.");
    return false;
  }
  return true;
}

void WindowNavigation::NavigateTo(CefRefPtr<CefV8Value> value) {
  std::u16string url;
  if (ResolveOrThrow(value, &url) && core_->host()) {
    core_->host()->Navigate(url, NAVIGATION_OTHER);
  }
}

// Dereferences the host untested, so call it only from accessors and functions that stop running
// at shutdown, and before any page code.
CefRefPtr<CefV8Value> WindowNavigation::Url() {
  return CefV8Value::CreateString(core_->host()->GetDocumentUrl());
}

void WindowNavigation::HistoryGo(const CefV8ValueList& arguments) {
  double number = 0;
  // The conversion can call into the page, so the host is looked up only after it.
  if (!ToNumber(Argument(arguments, 0), &number)) {
    return;
  }
  // The fraction is dropped: go(-2) moves back two entries, go(1.9) forward one, and go(0.5)
  // becomes 0 and reloads.
  const int offset = ToInt32(number);
  PageHost* host = core_->host();
  if (!host) {
    return;
  }
  // A zero offset means the current entry, which is loaded again by URL rather than through the
  // history.
  if (offset == 0) {
    host->Navigate(host->GetDocumentUrl(), NAVIGATION_RELOAD);
  } else {
    host->GoHistory(offset);
  }
}

CefRefPtr<CefV8Value> WindowNavigation::Open(const CefV8ValueList& arguments) {
  CefRefPtr<CefV8Value> target = Argument(arguments, 0);
  std::u16string url = u"about:blank";
  // Undefined and "" skip resolving and keep about:blank; resolved as a reference, "" would give
  // the document's own URL. A null target is not blank and is resolved as text.
  const bool blank = target->IsUndefined() ||
                     (target->IsString() && target->GetStringValue().empty());
  if (!blank && !ResolveOrThrow(target, &url)) {
    return nullptr;
  }
  // Resolving can run page code, so the host is tested again before the popup is opened. The null
  // reference returned here reads as undefined in script, unlike the null that follows a popup.
  if (!core_->host()) {
    return nullptr;
  }
  core_->host()->OpenPopup(url);
  // No script access to the popup's window.
  return CefV8Value::CreateNull();
}

}  // namespace velto::renderer
