// The browser process's windows: what Win32 would keep for each HWND.
#ifndef PLATFORM_WIN32_WINDOW_TABLE_H_
#define PLATFORM_WIN32_WINDOW_TABLE_H_

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/common/mutex.h"
#include "platform/common/thread_annotations.h"

namespace velto::win32 {

struct WindowParams {
  HWND parent = nullptr;
  DWORD style = 0;
  DWORD ex_style = 0;
  std::u16string title;
  // As the caller gave them; CW_USEDEFAULT picks a place and size.
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct WindowRecord {
  HWND hwnd = nullptr;
  HWND parent = nullptr;
  DWORD style = 0;
  DWORD ex_style = 0;
  std::u16string title;
  // Relative to the parent's client area for a child, else to the screen.
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Thread-safe. Every change is written to the event log. On Windows each
// record has a real window (native_window.h), whose title and place are the
// system's; elsewhere the record is the window.
class WindowTable {
 public:
  // What a user closing a window asks for; it decides whether the window
  // goes.
  using CloseHandler = std::function<void(HWND hwnd)>;
  // What a user's right click at |x|,|y| in the client area of |hwnd| asks
  // for: the page's context menu.
  using ContextMenuHandler = std::function<void(HWND hwnd, int x, int y)>;

  static WindowTable& Get();

  // Logs "window.create" with the values as received; on Windows without
  // the handle, which "window.created" then gives.
  HWND Create(const WindowParams& params) EXCLUDES(mutex_);
  // Logs "window.destroy"; children of |hwnd| go too.
  bool Destroy(HWND hwnd) EXCLUDES(mutex_);
  std::optional<WindowRecord> Find(HWND hwnd) const EXCLUDES(mutex_);
  // Logs "window.title".
  bool SetTitle(HWND hwnd, std::u16string title) EXCLUDES(mutex_);
  // Logs "window.move".
  bool Move(HWND hwnd, int x, int y, int width, int height, bool repaint)
      EXCLUDES(mutex_);
  // Outer edges in screen coordinates.
  bool GetScreenRect(HWND hwnd, RECT* rect) const EXCLUDES(mutex_);
  size_t size() const EXCLUDES(mutex_);

  void SetCloseHandler(CloseHandler handler) EXCLUDES(mutex_);
  // A user asks |hwnd| to close (WM_CLOSE on Windows): runs the close
  // handler on the calling thread. False for a window that is not here.
  bool RequestClose(HWND hwnd) EXCLUDES(mutex_);

  void SetContextMenuHandler(ContextMenuHandler handler) EXCLUDES(mutex_);
  // A user right-clicks |hwnd| at |x|,|y| (WM_CONTEXTMENU on Windows): runs
  // the context-menu handler on the calling thread. False for a window that
  // is not here.
  bool RequestContextMenu(HWND hwnd, int x, int y) EXCLUDES(mutex_);

 private:
  WindowTable() = default;

  void DestroyLocked(HWND hwnd) REQUIRES(mutex_);
  // Runs |update| on the record of |hwnd| under the lock; false, without
  // running it, when the window is not here.
  bool UpdateRecord(HWND hwnd, const std::function<void(WindowRecord&)>& update)
      EXCLUDES(mutex_);
  bool GetScreenRectLocked(HWND hwnd, RECT* rect) const REQUIRES(mutex_);

  mutable Mutex mutex_;
  // Handles grow with each window, so this is also creation order.
  std::map<HWND, WindowRecord> windows_ GUARDED_BY(mutex_);
  uintptr_t next_handle_ GUARDED_BY(mutex_) = 0x10000;
  int default_placements_ GUARDED_BY(mutex_) = 0;
  CloseHandler close_handler_ GUARDED_BY(mutex_);
  ContextMenuHandler context_menu_handler_ GUARDED_BY(mutex_);

  friend void ResetWindowTableForTesting();
};

}  // namespace velto::win32

#endif  // PLATFORM_WIN32_WINDOW_TABLE_H_
