// What a document's page script reaches outside its own context: its frame,
// the browser process, and the render thread's loop.
#ifndef PLATFORM_RENDERER_PAGE_HOST_H_
#define PLATFORM_RENDERER_PAGE_HOST_H_

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "include/cef_v8.h"
#include "platform/common/console_level.h"
#include "platform/common/fetch.h"
#include "platform/common/origin.h"
#include "platform/common/task_loop.h"
#include "platform/renderer/cached_storage_area.h"

namespace velto::renderer {

namespace dom {
class Document;
}

using velto::ConsoleLevel;
using velto::FetchRequest;
using velto::FetchResult;
using velto::HeaderList;

struct DialogResult {
  bool success = false;
  std::u16string user_input;
};

class PageHost {
 public:
  virtual ~PageHost() = default;

  // The URL of the document the page's script runs in.
  virtual std::u16string GetDocumentUrl() = 0;
  // The document's origin: its URL's, or for about:blank and about:srcdoc
  // its creator's.
  virtual const Origin& GetOrigin() = 0;
  // CefBrowserSettings.javascript: when false no page script runs, neither
  // a handler nor a timer; only what the client runs itself.
  virtual bool ScriptEnabled() = 0;
  // The tree of the document the page's script runs in, there from before
  // OnContextCreated until the document goes; null when there is none.
  virtual dom::Document* GetDocument() = 0;
  virtual std::u16string GetTitle() = 0;
  virtual void SetTitle(const std::u16string& title) = 0;
  // location.href = url (NAVIGATION_OTHER), location.reload()
  // (NAVIGATION_RELOAD). The navigation happens after the running script.
  virtual void Navigate(const std::u16string& url,
                        cef_navigation_type_t type) = 0;
  // history.back() is -1, history.forward() +1.
  virtual void GoHistory(int offset) = 0;
  virtual void OpenPopup(const std::u16string& url) = 0;
  virtual void CloseWindow() = 0;
  // Blocks the render thread until the browser process answers.
  virtual DialogResult RunDialog(cef_jsdialog_type_t type,
                                 const std::u16string& message,
                                 const std::u16string& default_prompt) = 0;
  virtual void AddConsoleMessage(ConsoleLevel level,
                                 const std::u16string& message,
                                 const std::u16string& source,
                                 int line) = 0;
  // document.cookie, which the browser reads and writes for the URL it
  // loaded in the frame. Reading blocks on the browser's answer; a write
  // reaches the browser before any later read.
  virtual std::u16string GetCookies() = 0;
  virtual void SetCookie(const std::u16string& line) = 0;
  // The document's localStorage, or with |session| its sessionStorage: the
  // process's copy, opened with one request the first time. Null, with
  // the browser's |refusal| ("opaque": a data:, sandboxed or creator-less
  // document; "disabled": CefBrowserSettings.local_storage), when it may
  // have none.
  virtual std::shared_ptr<CachedStorageArea> OpenStorage(
      bool session,
      std::string* refusal) = 0;
  // The document's browser, as the storage's writes name it.
  virtual int BrowserId() = 0;
  // Blocks until the resource has loaded or failed.
  virtual FetchResult Fetch(const FetchRequest& request) = 0;
  // |done| runs later as a render-thread task, unless the document has gone.
  virtual void FetchAsync(const FetchRequest& request,
                          std::function<void(FetchResult)> done) = 0;
  // An uncaught error thrown by page script outside a script element (a
  // timer, an XHR handler).
  virtual void ReportException(CefRefPtr<CefV8Exception> exception,
                               CefRefPtr<CefV8StackTrace> stack_trace) = 0;
  virtual TaskLoop& Loop() = 0;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_PAGE_HOST_H_
