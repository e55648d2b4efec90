// localStorage and sessionStorage: the window's accessors and the Storage
// interface (getItem, setItem, removeItem, clear, key, length, and the
// items as named properties, which never hide the interface's own members:
// Storage does not override built-ins), over the process's copy of the
// area the browser gave the document. Each is opened with one request at
// its first read and is the same object afterwards. A document of an
// opaque origin reads SecurityError; with CefBrowserSettings.local_storage
// disabled localStorage reads null. A set over the quota throws
// QuotaExceededError and changes nothing.
#ifndef PLATFORM_RENDERER_WINDOW_WINDOW_STORAGE_H_
#define PLATFORM_RENDERER_WINDOW_WINDOW_STORAGE_H_

#include <memory>
#include <string>

#include "include/cef_v8.h"
#include "platform/common/storage_map.h"
#include "platform/renderer/cached_storage_area.h"
#include "platform/renderer/script_interface.h"
#include "platform/renderer/script_wrappable.h"

namespace velto::renderer {

class WindowCore;

// The interface, for the engine to expose.
const ScriptInterface& StorageInterface();

// One document's localStorage or sessionStorage object.
class Storage final : public ScriptWrappable {
 public:
  Storage(std::shared_ptr<CachedStorageArea> area,
          CachedStorageArea::Author author);

  const StorageMap& map() const { return area_->map(); }
  CachedStorageArea& area() { return *area_; }
  const CachedStorageArea::Author& author() const { return author_; }

  // ScriptWrappable methods:
  // The window holds its storage, so its wrapper lasts with the context.
  bool KeepsWrapperGroupAlive() override { return true; }

 private:
  ~Storage() override;

  std::shared_ptr<CachedStorageArea> area_;
  const CachedStorageArea::Author author_;
};

// The window's localStorage and sessionStorage.
class WindowStorage {
 public:
  explicit WindowStorage(WindowCore* core);
  WindowStorage(const WindowStorage&) = delete;
  WindowStorage& operator=(const WindowStorage&) = delete;
  ~WindowStorage();

  void Install();
  // Lets go of the areas.
  void Shutdown();

 private:
  // The document's object, opened on first use; null after a refusal,
  // which |refusal| keeps.
  struct Opened {
    bool tried = false;
    CefRefPtr<Storage> storage;
    std::string refusal;
  };

  CefRefPtr<CefV8Value> Get(bool session);

  WindowCore* const core_;
  Opened local_;
  Opened session_;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_WINDOW_WINDOW_STORAGE_H_
