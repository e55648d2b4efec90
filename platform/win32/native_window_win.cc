// Real windows of the platform's own window class, made on the UI thread;
// the rest of the platform and the executable reach them through the
// ordinary user32 calls.
#include "platform/win32/native_window.h"

#include <windows.h>

#include <windowsx.h>

#include <string>

#include "platform/common/string_util.h"
#include "platform/win32/window_table.h"

namespace velto::win32::native_window {
namespace {

constexpr wchar_t kWindowClassName[] = L"VeltoBrowserWindow";

LRESULT CALLBACK WindowProc(HWND hwnd,
                            UINT message,
                            WPARAM w_param,
                            LPARAM l_param) {
  // Closing is the browser's to decide; it destroys the window itself.
  if (message == WM_CLOSE && WindowTable::Get().RequestClose(hwnd))
    return 0;
  // DefWindowProcW makes a right button's release (WM_RBUTTONUP) and
  // Shift+F10 into this message, in screen coordinates.
  if (message == WM_CONTEXTMENU) {
    POINT point = {GET_X_LPARAM(l_param), GET_Y_LPARAM(l_param)};
    // From the keyboard there is no place: the view's origin.
    if (point.x == -1 && point.y == -1)
      point = {0, 0};
    else
      ScreenToClient(hwnd, &point);
    if (WindowTable::Get().RequestContextMenu(hwnd, point.x, point.y))
      return 0;
  }
  return DefWindowProcW(hwnd, message, w_param, l_param);
}

bool RegisterWindowClass() {
  static const bool registered = [] {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = &WindowProc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour index plus one stands for its brush.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    window_class.lpszClassName = kWindowClassName;
    return RegisterClassExW(&window_class) != 0;
  }();
  return registered;
}

std::u16string WindowText(HWND hwnd) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(static_cast<size_t>(
      GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return WideToUTF16(text);
}

}  // namespace

std::optional<HWND> Create(const WindowParams& params) {
  if (!RegisterWindowClass())
    return nullptr;
  const std::wstring title = UTF16ToWide(params.title);
  // Windows places and sizes CW_USEDEFAULT windows itself, and rejects a
  // child without a parent.
  return CreateWindowExW(params.ex_style, kWindowClassName, title.c_str(),
                         params.style, params.x, params.y, params.width,
                         params.height, params.parent, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

bool Read(WindowRecord* record) {
  RECT rect{};
  if (!ReadScreenRect(record->hwnd, &rect))
    return false;
  if (record->parent) {
    MapWindowPoints(HWND_DESKTOP, record->parent,
                    reinterpret_cast<POINT*>(&rect), 2);
  }
  record->title = WindowText(record->hwnd);
  record->x = rect.left;
  record->y = rect.top;
  record->width = rect.right - rect.left;
  record->height = rect.bottom - rect.top;
  return true;
}

bool ReadScreenRect(HWND hwnd, RECT* rect) {
  return GetWindowRect(hwnd, rect) != FALSE;
}

bool SetTitle(HWND hwnd, const std::u16string& title) {
  return SetWindowTextW(hwnd, UTF16ToWide(title).c_str()) != FALSE;
}

bool Move(HWND hwnd, int x, int y, int width, int height, bool repaint) {
  return MoveWindow(hwnd, x, y, width, height, repaint ? TRUE : FALSE) != FALSE;
}

void Destroy(HWND hwnd) {
  DestroyWindow(hwnd);
}

}  // namespace velto::win32::native_window
