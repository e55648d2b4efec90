#include "platform/win32/window_table.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/common/string_util.h"
#include "platform/common/trace_events.h"
#include "platform/common/trace_log.h"
#include "platform/win32/native_window.h"
#include "platform/win32/window_table_for_testing.h"

namespace velto::win32 {

namespace {

constexpr uintptr_t kHandleStep = 0x10;
// Where Windows would put overlapped windows that ask for a default place.
constexpr int kCascadeStep = 26;
constexpr int kCascadeSlots = 10;
constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 800;

uint64_t HandleValue(HWND hwnd) {
  return reinterpret_cast<uintptr_t>(hwnd);
}

// With |hwnd| when the table named the window; a real window's name comes in
// "window.created".
void TraceCreate(const WindowParams& params, HWND hwnd) {
  nlohmann::json event = {{"event", trace_events::kWindowCreate},
                          {"parent", HandleValue(params.parent)},
                          {"style", params.style},
                          {"ex_style", params.ex_style},
                          {"title", UTF16ToUTF8(params.title)},
                          {"x", params.x},
                          {"y", params.y},
                          {"width", params.width},
                          {"height", params.height}};
  if (hwnd)
    event["hwnd"] = HandleValue(hwnd);
  Trace(std::move(event));
}

WindowRecord RecordFor(HWND hwnd, const WindowParams& params) {
  return {.hwnd = hwnd,
          .parent = params.parent,
          .style = params.style,
          .ex_style = params.ex_style,
          .title = params.title,
          .x = params.x,
          .y = params.y,
          .width = params.width,
          .height = params.height};
}

// What Windows does with CW_USEDEFAULT, for windows only the table knows.
// Only overlapped windows get a chosen place and size; child and pop-up
// windows get zero, as on Windows. |placed| counts the windows placed so far.
void PlaceByDefault(WindowRecord* record, int* placed) {
  const bool overlapped = !(record->style & (WS_CHILD | WS_POPUP));
  if (record->x == CW_USEDEFAULT) {
    if (overlapped) {
      const int offset = kCascadeStep * (1 + *placed % kCascadeSlots);
      ++*placed;
      record->x = offset;
      record->y = offset;
    } else {
      record->x = 0;
      record->y = 0;
    }
  } else if (record->y == CW_USEDEFAULT) {
    record->y = 0;
  }
  if (record->width == CW_USEDEFAULT) {
    record->width = overlapped ? kDefaultWidth : 0;
    record->height = overlapped ? kDefaultHeight : 0;
  } else if (record->height == CW_USEDEFAULT) {
    record->height = overlapped ? kDefaultHeight : 0;
  }
}

}  // namespace

WindowTable& WindowTable::Get() {
  static WindowTable table;
  return table;
}

HWND WindowTable::Create(const WindowParams& params) {
  const std::optional<HWND> real = native_window::Create(params);
  MutexLock lock(&mutex_);
  if (real) {
    // The system names a window only as it makes it.
    TraceCreate(params, nullptr);
    if (!*real)
      return nullptr;
    Trace({{"event", trace_events::kWindowCreated},
           {"hwnd", HandleValue(*real)}});
    windows_.insert_or_assign(*real, RecordFor(*real, params));
    return *real;
  }
  // Without real windows the table's are all there are: it checks the
  // parent, names the window and places it.
  if (params.parent && !windows_.contains(params.parent))
    return nullptr;
  // Handles are names, never dereferenced, as on Windows.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  HWND hwnd = reinterpret_cast<HWND>(next_handle_);
  next_handle_ += kHandleStep;
  TraceCreate(params, hwnd);
  WindowRecord record = RecordFor(hwnd, params);
  PlaceByDefault(&record, &default_placements_);
  windows_.emplace(hwnd, std::move(record));
  return hwnd;
}

bool WindowTable::Destroy(HWND hwnd) {
  {
    MutexLock lock(&mutex_);
    if (!windows_.contains(hwnd))
      return false;
    DestroyLocked(hwnd);
  }
  native_window::Destroy(hwnd);
  return true;
}

void WindowTable::DestroyLocked(HWND hwnd) {
  std::vector<HWND> children;
  for (const auto& [handle, record] : windows_) {
    if (record.parent == hwnd)
      children.push_back(handle);
  }
  for (HWND child : children)
    DestroyLocked(child);
  Trace({{"event", trace_events::kWindowDestroy}, {"hwnd", HandleValue(hwnd)}});
  windows_.erase(hwnd);
}

std::optional<WindowRecord> WindowTable::Find(HWND hwnd) const {
  std::optional<WindowRecord> record;
  {
    MutexLock lock(&mutex_);
    auto it = windows_.find(hwnd);
    if (it == windows_.end())
      return std::nullopt;
    record = it->second;
  }
  // Outside the lock: reading a real window may wait on its thread.
  if (!native_window::Read(&*record))
    return std::nullopt;
  return record;
}

bool WindowTable::SetTitle(HWND hwnd, std::u16string title) {
  const bool found = UpdateRecord(hwnd, [&](WindowRecord& record) {
    Trace({{"event", trace_events::kWindowTitle},
           {"hwnd", HandleValue(hwnd)},
           {"title", UTF16ToUTF8(title)}});
    record.title = title;
  });
  return found && native_window::SetTitle(hwnd, title);
}

bool WindowTable::Move(HWND hwnd,
                       int x,
                       int y,
                       int width,
                       int height,
                       bool repaint) {
  const bool found = UpdateRecord(hwnd, [&](WindowRecord& record) {
    Trace({{"event", trace_events::kWindowMove},
           {"hwnd", HandleValue(hwnd)},
           {"x", x},
           {"y", y},
           {"width", width},
           {"height", height},
           {"repaint", repaint}});
    record.x = x;
    record.y = y;
    record.width = width;
    record.height = height;
  });
  return found && native_window::Move(hwnd, x, y, width, height, repaint);
}

bool WindowTable::UpdateRecord(
    HWND hwnd,
    const std::function<void(WindowRecord&)>& update) {
  // Find also asks whether a real window is still there.
  if (!Find(hwnd))
    return false;
  MutexLock lock(&mutex_);
  auto it = windows_.find(hwnd);
  if (it == windows_.end())
    return false;
  update(it->second);
  return true;
}

bool WindowTable::GetScreenRect(HWND hwnd, RECT* rect) const {
  {
    MutexLock lock(&mutex_);
    if (!GetScreenRectLocked(hwnd, rect))
      return false;
  }
  // A real window is where the system says, wherever the records put it.
  return native_window::ReadScreenRect(hwnd, rect);
}

bool WindowTable::GetScreenRectLocked(HWND hwnd, RECT* rect) const {
  auto it = windows_.find(hwnd);
  if (it == windows_.end())
    return false;
  const WindowRecord& record = it->second;
  int64_t left = record.x;
  int64_t top = record.y;
  if (record.parent) {
    RECT parent_rect{};
    if (!GetScreenRectLocked(record.parent, &parent_rect))
      return false;
    left += parent_rect.left;
    top += parent_rect.top;
  }
  rect->left = static_cast<LONG>(left);
  rect->top = static_cast<LONG>(top);
  rect->right = static_cast<LONG>(left + record.width);
  rect->bottom = static_cast<LONG>(top + record.height);
  return true;
}

size_t WindowTable::size() const {
  MutexLock lock(&mutex_);
  return windows_.size();
}

void ResetWindowTableForTesting() {
  WindowTable& table = WindowTable::Get();
  MutexLock lock(&table.mutex_);
  table.windows_.clear();
  table.default_placements_ = 0;
}

void WindowTable::SetCloseHandler(CloseHandler handler) {
  MutexLock lock(&mutex_);
  close_handler_ = std::move(handler);
}

bool WindowTable::RequestClose(HWND hwnd) {
  CloseHandler handler;
  {
    MutexLock lock(&mutex_);
    if (!windows_.contains(hwnd))
      return false;
    handler = close_handler_;
  }
  Trace({{"event", trace_events::kWindowCloseRequest},
         {"hwnd", HandleValue(hwnd)}});
  // Outside the lock: closing destroys windows.
  if (handler)
    handler(hwnd);
  return true;
}

void WindowTable::SetContextMenuHandler(ContextMenuHandler handler) {
  MutexLock lock(&mutex_);
  context_menu_handler_ = std::move(handler);
}

bool WindowTable::RequestContextMenu(HWND hwnd, int x, int y) {
  ContextMenuHandler handler;
  {
    MutexLock lock(&mutex_);
    if (!windows_.contains(hwnd))
      return false;
    handler = context_menu_handler_;
  }
  Trace({{"event", trace_events::kWindowContextMenuRequest},
         {"hwnd", HandleValue(hwnd)},
         {"x", x},
         {"y", y}});
  // Outside the lock: a client's menu handler may close the window.
  if (handler)
    handler(hwnd, x, y);
  return true;
}

}  // namespace velto::win32
