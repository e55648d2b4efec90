// The global's `document`: the frame's tree through the DOM's bindings
// (dom/bindings/document_context.h), with what the bindings ask of the
// window (whether script may run, where a listener's error goes, cookie,
// location, the title path); or, for a host without a tree, the small
// document of the window API's own.
#ifndef PLATFORM_RENDERER_WINDOW_WINDOW_DOCUMENT_H_
#define PLATFORM_RENDERER_WINDOW_WINDOW_DOCUMENT_H_

#include <memory>
#include <string>

#include "include/cef_v8.h"
#include "platform/renderer/dom/bindings/document_context.h"

namespace velto::renderer {

class WindowCore;
class WindowNavigation;

class WindowDocument : public dom::DocumentContext::Host {
 public:
  WindowDocument(WindowCore* core, WindowNavigation* navigation);
  WindowDocument(const WindowDocument&) = delete;
  WindowDocument& operator=(const WindowDocument&) = delete;
  ~WindowDocument() override;

  // Inside the document's context, before its scripts.
  void Install(CefRefPtr<CefV8Value> global);
  void Shutdown();

  // dom::DocumentContext::Host methods:
  bool CanRunScript() override;
  void ReportException(CefRefPtr<CefV8Exception> exception,
                       CefRefPtr<CefV8StackTrace> stack_trace) override;
  CefRefPtr<CefV8Value> GetCookie() override;
  void SetCookie(const CefRefPtr<CefV8Value>& value) override;
  CefRefPtr<CefV8Value> GetLocation() override;
  void SetLocation(const CefRefPtr<CefV8Value>& value) override;
  void SetTitle(const std::u16string& title) override;

 private:
  WindowCore* const core_;
  WindowNavigation* const navigation_;
  std::unique_ptr<dom::DocumentContext> context_;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_WINDOW_WINDOW_DOCUMENT_H_
