// user32 calls over the window table.
#include <windows.h>

#include <string_view>

#include "platform/common/string_util.h"
#include "platform/win32/window_table.h"

using velto::win32::WindowTable;

// Passes window calls on to the one WindowTable, which does its own locking, and turns its bool
// into TRUE or FALSE; an unknown handle gives FALSE.
BOOL WINAPI GetWindowRect(HWND hwnd, LPRECT rect) {
  if (!rect) {
    return FALSE;
  }
  return WindowTable::Get().GetScreenRect(hwnd, rect) ? TRUE : FALSE;
}

BOOL WINAPI SetWindowTextW(HWND hwnd, LPCWSTR text) {
  // Null text means an empty title; a view cannot be built from a null pointer.
  std::wstring_view wide = text ? std::wstring_view(text) : std::wstring_view();
  return WindowTable::Get().SetTitle(hwnd, velto::WideToUTF16(wide)) ? TRUE
                                                                     : FALSE;
}

BOOL WINAPI
MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return WindowTable::Get().Move(hwnd, x, y, width, height, repaint != FALSE)
             ? TRUE
             : FALSE;
}

BOOL WINAPI IsWindow(HWND hwnd) {
  return hwnd && WindowTable::Get().Find(hwnd) ? TRUE : FALSE;
}
