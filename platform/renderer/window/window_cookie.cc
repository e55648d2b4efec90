/*
 * Reads and writes a document's cookies through its PageHost, after one shared check of the
 * document's origin. WindowDocument calls ReadDocumentCookie and WriteDocumentCookie directly,
 * while AddDocumentCookie wires the same two into an accessor, so both kinds of document refuse
 * with the same words. A refusal is thrown into the calling script and the cookie calls of the
 * host are not reached.
 */
#include "platform/renderer/window/window_cookie.h"

#include <string>
#include <utility>

#include "platform/common/url_util.h"
#include "platform/renderer/script_values.h"
#include "platform/renderer/window/window_accessor.h"
#include "platform/renderer/window/window_core.h"

namespace velto::renderer {
namespace {

// Why a document may have no cookies, or empty when it may.
std::u16string Refusal(PageHost* host) {
  if (!host->GetOrigin().opaque()) {
    return std::u16string();
  }
  // The scheme only picks the wording; an opaque origin is refused either way.
  if (UrlScheme(host->GetDocumentUrl()) == u"data") {
    return u"Cookies are disabled inside 'data:' URLs.";
  }
  return u"Access is denied for this document.";
}

}  // namespace

CefRefPtr<CefV8Value> ReadDocumentCookie(WindowCore* core) {
  PageHost* host = core->host();
  // Refusal() dereferences the host, so a document that has shut down answers with an empty string
  // first.
  if (!host) {
    return CefV8Value::CreateString(CefString());
  }
  const std::u16string refusal = Refusal(host);
  if (!refusal.empty()) {
    ThrowError(
        ScriptErrorType::kError,
        u"Failed to read the 'cookie' property from 'Document': " + refusal,
        "SecurityError");
    return nullptr;
  }
  return CefV8Value::CreateString(host->GetCookies());
}

void WriteDocumentCookie(WindowCore* core, CefRefPtr<CefV8Value> value) {
  std::u16string line;
  // The conversion comes before the origin check, so the page's toString() runs even for a write
  // that is then refused.
  if (!ToText(value, &line) || !core->host()) {
    return;  // The page's toString() threw, or ended the document.
  }
  PageHost* host = core->host();
  const std::u16string refusal = Refusal(host);
  if (!refusal.empty()) {
    ThrowError(ScriptErrorType::kError,
               u"Failed to set the 'cookie' property on 'Document': " + refusal,
               "SecurityError");
    return;
  }
  host->SetCookie(line);
}

void AddDocumentCookie(WindowCore* core, WindowAccessor* document_accessor) {
  document_accessor->Add(
      "cookie",
      [core](CefRefPtr<CefV8Value>) { return ReadDocumentCookie(core); },
      [core](CefRefPtr<CefV8Value>, CefRefPtr<CefV8Value> value) {
        WriteDocumentCookie(core, std::move(value));
      });
}

}  // namespace velto::renderer
