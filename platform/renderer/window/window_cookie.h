// document.cookie: read and written through the browser, which answers for
// the URL it loaded in the frame, HttpOnly cookies left out. A document of
// an opaque origin (data:, about:blank without a creator) throws
// SecurityError either way, with Chromium's words.
#ifndef PLATFORM_RENDERER_WINDOW_WINDOW_COOKIE_H_
#define PLATFORM_RENDERER_WINDOW_WINDOW_COOKIE_H_

#include "include/cef_v8.h"

namespace velto::renderer {

class WindowAccessor;
class WindowCore;

// Adds "cookie" to |document_accessor|; the caller defines the property on
// the document it makes with it.
void AddDocumentCookie(WindowCore* core, WindowAccessor* document_accessor);

// document.cookie read (null when it threw) and written, for the tree's
// Document.
CefRefPtr<CefV8Value> ReadDocumentCookie(WindowCore* core);
void WriteDocumentCookie(WindowCore* core, CefRefPtr<CefV8Value> value);

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_WINDOW_WINDOW_COOKIE_H_
