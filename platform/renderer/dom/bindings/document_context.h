// One document's script context as the DOM's bindings see it: the global's
// `document` (the document's wrapper, made when first read), the window's
// EventTarget behind the global's addEventListener, removeEventListener and
// dispatchEvent (and the document's event parent), and the Host that the
// window API gives for what lies outside the DOM: whether script may run,
// where uncaught errors go, document.cookie, document.location and the
// frame's title.
#ifndef PLATFORM_RENDERER_DOM_BINDINGS_DOCUMENT_CONTEXT_H_
#define PLATFORM_RENDERER_DOM_BINDINGS_DOCUMENT_CONTEXT_H_

#include <memory>
#include <string>

#include "include/cef_v8.h"
#include "platform/renderer/dom/bindings/window_event_target.h"
#include "platform/renderer/script_engine.h"

namespace velto::renderer::dom {

class Document;
class EventHandlerAttributeObserver;

class DocumentContext {
 public:
  class Host {
   public:
    virtual bool CanRunScript() = 0;
    // An uncaught error of a listener: to the console and
    // OnUncaughtException.
    virtual void ReportException(CefRefPtr<CefV8Exception> exception,
                                 CefRefPtr<CefV8StackTrace> stack_trace) = 0;
    // document.cookie and document.location; a getter returns null when it
    // threw (with ScriptEngine::Throw()).
    virtual CefRefPtr<CefV8Value> GetCookie() = 0;
    virtual void SetCookie(const CefRefPtr<CefV8Value>& value) = 0;
    virtual CefRefPtr<CefV8Value> GetLocation() = 0;
    virtual void SetLocation(const CefRefPtr<CefV8Value>& value) = 0;
    // document.title = |title|: the frame's title path, which changes the
    // tree's title and tells the browser.
    virtual void SetTitle(const std::u16string& title) = 0;

   protected:
    virtual ~Host() = default;
  };

  // |host| may be null (tests): errors are dropped, the cookie is empty and
  // there is no location.
  DocumentContext(CefRefPtr<ScriptContext> context,
                  CefRefPtr<Document> document,
                  Host* host);
  DocumentContext(const DocumentContext&) = delete;
  DocumentContext& operator=(const DocumentContext&) = delete;
  // Shutdown() if it was not.
  ~DocumentContext();

  // Before the document's scripts.
  void Install();
  // The document has gone from the context: the window is no longer its
  // event parent and the host is not used again.
  void Shutdown();

  // Null when |context| or |document| has none.
  static DocumentContext* ForContext(const CefV8Context& context);
  static DocumentContext* ForDocument(const Document& document);

  Host* host() const { return host_; }
  Document& document() const { return *document_; }
  WindowEventTarget& window() const { return *window_; }
  ScriptContext& script_context() const { return *context_; }

 private:
  CefRefPtr<ScriptContext> context_;
  CefRefPtr<Document> document_;
  Host* host_;
  CefRefPtr<WindowEventTarget> window_;
  std::unique_ptr<EventHandlerAttributeObserver> handler_attributes_;
  bool installed_ = false;
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_BINDINGS_DOCUMENT_CONTEXT_H_
