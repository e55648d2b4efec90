// The window API of one document over the script seam, for every engine:
// installs window, self and onbeforeunload and the parts that do the rest
// (navigation, the document, dialogs, console, timers, XMLHttpRequest), runs
// beforeunload, and calls page code for them, reporting what it throws.
#ifndef PLATFORM_RENDERER_WINDOW_WINDOW_CORE_H_
#define PLATFORM_RENDERER_WINDOW_WINDOW_CORE_H_

#include <memory>
#include <optional>
#include <string>

#include "include/cef_v8.h"
#include "platform/common/weak_ptr.h"
#include "platform/renderer/page_host.h"
#include "platform/renderer/script_engine.h"
#include "platform/renderer/window/window_function.h"
#include "platform/renderer/window_api.h"

namespace velto::renderer {

class WindowAnimationFrames;
class WindowConsole;
class WindowDialogs;
class WindowDocument;
class WindowNavigation;
class WindowPerformance;
class WindowStorage;
class WindowTimers;

class WindowCore : public WindowApi {
 public:
  WindowCore(CefRefPtr<ScriptContext> context, PageHost* host);
  ~WindowCore() override;

  // WindowApi methods:
  void Install() override;
  std::optional<std::u16string> RunBeforeUnload() override;
  void Shutdown() override;

  // Null once the document has gone.
  PageHost* host() const { return host_; }
  const CefRefPtr<ScriptContext>& context() const { return context_; }
  WeakPtr<WindowCore> GetWeakPtr() { return weak_factory_.GetWeakPtr(); }

  // Calls page code; what it throws goes to the host, before the microtask
  // checkpoint that follows a call with no script below it. False when it
  // threw or the document has gone. |result| may be null.
  bool CallPageFunction(CefRefPtr<CefV8Value> function,
                        CefRefPtr<CefV8Value> receiver,
                        const CefV8ValueList& arguments,
                        CefRefPtr<CefV8Value>* result);
  // Runs |code| as the page's own script would run, reporting its error.
  void RunPageCode(const std::u16string& code);
  // String(|value|) as a browser prints it: never throws, so an object whose
  // toString() throws reads as "[object Object]".
  std::u16string Stringify(CefRefPtr<CefV8Value> value);
  // Object.prototype.toString as it was before the page's scripts, called
  // on |value|: "[object Object]", "[object Array]", ... nullopt when it
  // threw (a Symbol.toStringTag getter of the page's).
  std::optional<std::u16string> ObjectToString(CefRefPtr<CefV8Value> value);
  // A console message of the platform's own about what the running script
  // did, at that script's place.
  void AddConsoleMessage(ConsoleLevel level, const std::u16string& message);
  // Puts a WindowFunction named |name| running |body| on |object|.
  void SetFunction(CefRefPtr<CefV8Value> object,
                   const char* name,
                   WindowFunction::Body body);

 private:
  // queueMicrotask(callback).
  void QueueMicrotask(const CefV8ValueList& arguments);
  // A promise of the page's rejected with no handler, on the console as
  // Chromium notes it.
  void ReportRejection(const CefRefPtr<CefV8Exception>& exception);

  CefRefPtr<ScriptContext> context_;
  PageHost* host_;
  // Object.prototype.toString as it was before the page's scripts.
  CefRefPtr<CefV8Value> object_to_string_;
  std::unique_ptr<WindowNavigation> navigation_;
  std::unique_ptr<WindowDocument> document_;
  std::unique_ptr<WindowDialogs> dialogs_;
  std::unique_ptr<WindowConsole> console_;
  std::unique_ptr<WindowTimers> timers_;
  std::unique_ptr<WindowPerformance> performance_;
  std::unique_ptr<WindowAnimationFrames> animation_frames_;
  std::unique_ptr<WindowStorage> storage_;
  WeakPtrFactory<WindowCore> weak_factory_{this};
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_WINDOW_WINDOW_CORE_H_
