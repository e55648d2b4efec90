/*
 * Gives the global its document and answers what the DOM bindings ask of the window. Install picks
 * between the host's tree, bound through a DocumentContext, and the small document that
 * WindowNavigation builds. In the first case calls come back through the Host methods, which pass
 * them on to the cookie functions, the navigation part or the PageHost.
 */
#include "platform/renderer/window/window_document.h"

#include <utility>

#include "platform/renderer/dom/document.h"
#include "platform/renderer/window/window_cookie.h"
#include "platform/renderer/window/window_core.h"
#include "platform/renderer/window/window_navigation.h"

namespace velto::renderer {

WindowDocument::WindowDocument(WindowCore* core, WindowNavigation* navigation)
    : core_(core), navigation_(navigation) {}

WindowDocument::~WindowDocument() {
  Shutdown();
}

void WindowDocument::Install(CefRefPtr<CefV8Value> global) {
  // WindowCore::Install has already returned if there is no host, so it is not tested here.
  dom::Document* document = core_->host()->GetDocument();
  if (!document) {
    navigation_->InstallDocumentWithoutTree(std::move(global));
    return;
  }
  // The context is handed this as its Host, so it is shut down before this object goes.
  context_ =
      std::make_unique<dom::DocumentContext>(core_->context(), document, this);
  context_->Install();
}

void WindowDocument::Shutdown() {
  // Resetting context_ makes a second call, such as the destructor's, do nothing.
  if (context_) {
    context_->Shutdown();
    context_.reset();
  }
}

bool WindowDocument::CanRunScript() {
  return core_->host() && core_->host()->ScriptEnabled();
}

void WindowDocument::ReportException(CefRefPtr<CefV8Exception> exception,
                                     CefRefPtr<CefV8StackTrace> stack_trace) {
  if (core_->host() && exception) {
    core_->host()->ReportException(std::move(exception),
                                   std::move(stack_trace));
  }
}

CefRefPtr<CefV8Value> WindowDocument::GetCookie() {
  return ReadDocumentCookie(core_);
}

void WindowDocument::SetCookie(const CefRefPtr<CefV8Value>& value) {
  WriteDocumentCookie(core_, value);
}

CefRefPtr<CefV8Value> WindowDocument::GetLocation() {
  return navigation_->location();
}

void WindowDocument::SetLocation(const CefRefPtr<CefV8Value>& value) {
  navigation_->NavigateTo(value);
}

void WindowDocument::SetTitle(const std::u16string& title) {
  // The frame's title path changes the tree's title and tells the browser.
  if (PageHost* host = core_->host()) {
    host->SetTitle(title);
  }
}

}  // namespace velto::renderer
