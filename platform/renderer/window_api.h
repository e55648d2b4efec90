// The small window API of one document: window, document, location,
// history, dialogs, console, timers and XMLHttpRequest, over its PageHost.
// Written once over the script seam (window/), for every engine; a frame
// reaches it only through DocumentScript.
#ifndef PLATFORM_RENDERER_WINDOW_API_H_
#define PLATFORM_RENDERER_WINDOW_API_H_

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/renderer/page_host.h"
#include "platform/renderer/script_engine.h"

namespace velto::renderer {

class WindowApi {
 public:
  // The API for |context|, whichever engine made it.
  static std::unique_ptr<WindowApi> Create(CefRefPtr<ScriptContext> context,
                                           PageHost* host);

  // The interfaces of the window API (Storage), for every document's
  // global to show.
  static std::span<const ScriptInterface* const> Interfaces();

  WindowApi() = default;
  WindowApi(const WindowApi&) = delete;
  WindowApi& operator=(const WindowApi&) = delete;
  virtual ~WindowApi() = default;

  // Before any script of the document, and before OnContextCreated.
  virtual void Install() = 0;
  // The message of a page that asks to stay, or nullopt.
  virtual std::optional<std::u16string> RunBeforeUnload() = 0;
  // The document has gone: no timer or XHR callback runs afterwards, and
  // neither the context nor the host is used again. Before the engine stops.
  virtual void Shutdown() = 0;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_WINDOW_API_H_
