// The script side of one document: its context and the page's window API,
// over the engine the build has (ScriptEngine).
#ifndef PLATFORM_RENDERER_DOCUMENT_SCRIPT_H_
#define PLATFORM_RENDERER_DOCUMENT_SCRIPT_H_

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "include/cef_v8.h"
#include "platform/renderer/page_host.h"

namespace velto::renderer {

class DocumentScript {
 public:
  // The render thread's engine, started once for each run of the thread.
  static void StartEngine();
  static void StopEngine();
  // For a process about to exit: the engine and every thread it runs end.
  static void ShutdownEngine();
  // Script handlers the engine still holds, across every context.
  static size_t HeldHandlerCount();

  // A fresh context for a document of |frame| with the window API installed,
  // before any of the document's scripts and before OnContextCreated.
  DocumentScript(CefRefPtr<CefBrowser> browser,
                 CefRefPtr<CefFrame> frame,
                 PageHost* host);
  DocumentScript(const DocumentScript&) = delete;
  DocumentScript& operator=(const DocumentScript&) = delete;
  ~DocumentScript();

  CefRefPtr<CefV8Context> context() const;
  // Runs |code| as a classic script; false when it threw (or cannot run),
  // with |exception| and |stack_trace| describing it.
  bool Execute(const std::u16string& code,
               const std::u16string& url,
               int line,
               CefRefPtr<CefV8Exception>* exception,
               CefRefPtr<CefV8StackTrace>* stack_trace);
  // The message of a page that asks to stay, or nullopt.
  std::optional<std::u16string> RunBeforeUnload();
  // The document has gone: no timer or request callback runs afterwards.
  void Shutdown();
  // After Shutdown: the context becomes invalid and drops its handlers.
  void Dispose();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_DOCUMENT_SCRIPT_H_
