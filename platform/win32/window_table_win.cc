// The window table on Windows: each record is a real window of the
// platform's window class, created on the UI thread; the rest of the
// platform and the executable reach it through the ordinary user32 calls.
#include <windows.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/common/string_util.h"
#include "platform/common/trace_log.h"
#include "platform/win32/window_table.h"

namespace velto::win32 {
namespace {

// Keeps a record of each window beside the real one in user32, with the map and the close handler
// guarded by one mutex. Creation adds a record once the system call has succeeded; destruction
// drops the records first, then the window. Title and position are read back from the live window,
// so the map mainly settles which handles are known, and their parents. WM_CLOSE comes back
// through the window procedure to the table, which passes it to the close handler.
constexpr wchar_t kWindowClassName[] = L"VeltoBrowserWindow";

uint64_t HandleValue(HWND hwnd) {
  return reinterpret_cast<uintptr_t>(hwnd);
}

LRESULT CALLBACK WindowProc(HWND hwnd,
                            UINT message,
                            WPARAM w_param,
                            LPARAM l_param) {
  // Closing is the browser's to decide; it destroys the window itself.
  if (message == WM_CLOSE && WindowTable::Get().RequestClose(hwnd))
    return 0;
  // A WM_CLOSE for a handle without a record ends up here too, and the default handling destroys
  // that window.
  return DefWindowProcW(hwnd, message, w_param, l_param);
}

bool RegisterWindowClass() {
  // The static runs the registration once, even with several threads calling. A failure is
  // remembered as well, so each later Create returns null.
  static const bool registered = [] {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = &WindowProc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour stands in for a brush as its index plus one, which keeps index 0 apart from
    // a null brush.
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    window_class.lpszClassName = kWindowClassName;
    return RegisterClassExW(&window_class) != 0;
  }();
  return registered;
}

// The reported length leaves out the terminator, hence the extra character. For "Main" the buffer
// holds 5, the call copies 4 and the resize cuts it to 4. An empty title gives an empty string.
std::u16string WindowText(HWND hwnd) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(static_cast<size_t>(
      GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return WideToUTF16(text);
}

}  // namespace

WindowTable& WindowTable::Get() {
  static WindowTable table;
  return table;
}

HWND WindowTable::Create(const WindowParams& params) {
  Trace({{"event", "window.create"},
         {"parent", HandleValue(params.parent)},
         {"style", params.style},
         {"ex_style", params.ex_style},
         {"title", UTF16ToUTF8(params.title)},
         {"x", params.x},
         {"y", params.y},
         {"width", params.width},
         {"height", params.height}});
  if (!RegisterWindowClass())
    return nullptr;
  const std::wstring title = UTF16ToWide(params.title);
  // Windows places and sizes CW_USEDEFAULT windows itself, and rejects a
  // child without a parent.
  const HWND hwnd = CreateWindowExW(
      params.ex_style, kWindowClassName, title.c_str(), params.style, params.x,
      params.y, params.width, params.height, params.parent, nullptr,
      GetModuleHandleW(nullptr), nullptr);
  if (!hwnd)
    return nullptr;
  Trace({{"event", "window.created"}, {"hwnd", HandleValue(hwnd)}});
  // Locked only now because CreateWindowExW sends messages to WindowProc before it returns, and
  // RequestClose takes this same mutex. Assigning through the index replaces any stale record
  // under a reused handle.
  std::lock_guard lock(mutex_);
  windows_[hwnd] = WindowRecord{.hwnd = hwnd,
                                .parent = params.parent,
                                .style = params.style,
                                .ex_style = params.ex_style,
                                .title = params.title};
  return hwnd;
}

// Returns false for an unknown handle. The lock ends before DestroyWindow, which runs WindowProc
// on the way.
bool WindowTable::Destroy(HWND hwnd) {
  {
    std::lock_guard lock(mutex_);
    if (!windows_.contains(hwnd))
      return false;
    DestroyLocked(hwnd);
  }
  // Windows takes the children with it.
  DestroyWindow(hwnd);
  return true;
}

// The caller must hold mutex_. Descendants go first: if A holds B and B holds C, the trace shows
// C, B, A. Children are gathered before any erase, since erasing during the walk would invalidate
// the iteration.
void WindowTable::DestroyLocked(HWND hwnd) {
  std::vector<HWND> children;
  for (const auto& [handle, record] : windows_) {
    if (record.parent == hwnd)
      children.push_back(handle);
  }
  for (HWND child : children)
    DestroyLocked(child);
  Trace({{"event", "window.destroy"}, {"hwnd", HandleValue(hwnd)}});
  windows_.erase(hwnd);
}

// Copies the record under the lock, then overwrites title and bounds with live values. A record
// whose window no longer exists gives nullopt.
std::optional<WindowRecord> WindowTable::Find(HWND hwnd) const {
  std::optional<WindowRecord> record;
  {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(hwnd);
    if (it == windows_.end())
      return std::nullopt;
    record = it->second;
  }
  RECT rect{};
  if (!GetScreenRect(hwnd, &rect))
    return std::nullopt;
  // Maps both corners from the screen to the parent's client area. With that area starting at
  // (100, 80), the corners (130, 100) and (330, 250) become (30, 20) and (230, 170): x 30, y 20,
  // 200 by 150.
  if (record->parent)
    MapWindowPoints(HWND_DESKTOP, record->parent,
                    reinterpret_cast<POINT*>(&rect), 2);
  record->title = WindowText(hwnd);
  record->x = rect.left;
  record->y = rect.top;
  record->width = rect.right - rect.left;
  record->height = rect.bottom - rect.top;
  return record;
}

// The stored title stays as it was at creation; Find reads the new one from the window.
bool WindowTable::SetTitle(HWND hwnd, std::u16string title) {
  if (!Find(hwnd))
    return false;
  Trace({{"event", "window.title"},
         {"hwnd", HandleValue(hwnd)},
         {"title", UTF16ToUTF8(title)}});
  return SetWindowTextW(hwnd, UTF16ToWide(title).c_str()) != FALSE;
}

bool WindowTable::Move(HWND hwnd,
                       int x,
                       int y,
                       int width,
                       int height,
                       bool repaint) {
  if (!Find(hwnd))
    return false;
  Trace({{"event", "window.move"},
         {"hwnd", HandleValue(hwnd)},
         {"x", x},
         {"y", y},
         {"width", width},
         {"height", height},
         {"repaint", repaint}});
  return MoveWindow(hwnd, x, y, width, height, repaint ? TRUE : FALSE) != FALSE;
}

bool WindowTable::GetScreenRect(HWND hwnd, RECT* rect) const {
  return GetWindowRect(hwnd, rect) != FALSE;
}

size_t WindowTable::size() const {
  std::lock_guard lock(mutex_);
  return windows_.size();
}

// Clears records only: the real windows and the close handler stay.
void WindowTable::Reset() {
  std::lock_guard lock(mutex_);
  windows_.clear();
}

void WindowTable::SetCloseHandler(CloseHandler handler) {
  std::lock_guard lock(mutex_);
  close_handler_ = std::move(handler);
}

// True means the window is known, not that it closed; with no handler set the request is still
// swallowed. The handler is copied and called outside the lock so that it can call Destroy without
// deadlocking.
bool WindowTable::RequestClose(HWND hwnd) {
  CloseHandler handler;
  {
    std::lock_guard lock(mutex_);
    if (!windows_.contains(hwnd))
      return false;
    handler = close_handler_;
  }
  Trace({{"event", "window.close_request"}, {"hwnd", HandleValue(hwnd)}});
  if (handler)
    handler(hwnd);
  return true;
}

}  // namespace velto::win32
