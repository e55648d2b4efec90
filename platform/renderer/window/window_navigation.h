// location, history, window.open and window.close: what the page asks of
// its frame's navigation; and for a host without a tree, a document with
// its title, URL, location and cookie.
#ifndef PLATFORM_RENDERER_WINDOW_WINDOW_NAVIGATION_H_
#define PLATFORM_RENDERER_WINDOW_WINDOW_NAVIGATION_H_

#include <string>

#include "include/cef_v8.h"

namespace velto::renderer {

class WindowCore;

class WindowNavigation {
 public:
  explicit WindowNavigation(WindowCore* core);
  WindowNavigation(const WindowNavigation&) = delete;
  WindowNavigation& operator=(const WindowNavigation&) = delete;
  ~WindowNavigation();

  // Inside the document's context, before its scripts.
  void Install(CefRefPtr<CefV8Value> global);
  // A host without a tree (the window API's own tests) gets a document
  // with just its title, URL, location and cookie.
  void InstallDocumentWithoutTree(CefRefPtr<CefV8Value> global);
  void Shutdown();

  const CefRefPtr<CefV8Value>& location() const { return location_; }
  // location = |value|: to the URL it resolves to.
  void NavigateTo(CefRefPtr<CefV8Value> value);

 private:
  // A URL of the page resolved against the document; throws at the page
  // when it is none.
  bool ResolveOrThrow(CefRefPtr<CefV8Value> value, std::u16string* url);
  CefRefPtr<CefV8Value> Url();
  void HistoryGo(const CefV8ValueList& arguments);
  CefRefPtr<CefV8Value> Open(const CefV8ValueList& arguments);

  WindowCore* const core_;
  CefRefPtr<CefV8Value> location_;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_WINDOW_WINDOW_NAVIGATION_H_
