// The operating system's windows behind the window table's records. On
// Windows each record has a real window (native_window_win.cc); elsewhere
// nothing real is made (native_window_linux.cc): the record is the window,
// and every call below leaves it as it is.
#ifndef PLATFORM_WIN32_NATIVE_WINDOW_H_
#define PLATFORM_WIN32_NATIVE_WINDOW_H_

#include <windows.h>

#include <optional>
#include <string>

#include "platform/win32/window_table.h"

namespace velto::win32::native_window {

// Makes a real window for |params|, which the system names, places and
// checks (a child needs a parent it knows): its handle, or nullptr when the
// system refuses. nullopt where there are no real windows; the table then
// checks, names and places the record itself.
std::optional<HWND> Create(const WindowParams& params);

// Replaces |record|'s title and place with those of its real window; false
// when the system no longer has that window.
bool Read(WindowRecord* record);
// Likewise for the outer edges, in screen coordinates.
bool ReadScreenRect(HWND hwnd, RECT* rect);

// The system's answer; true where there is no real window.
bool SetTitle(HWND hwnd, const std::u16string& title);
bool Move(HWND hwnd, int x, int y, int width, int height, bool repaint);
// The window's children go with it.
void Destroy(HWND hwnd);

}  // namespace velto::win32::native_window

#endif  // PLATFORM_WIN32_NATIVE_WINDOW_H_
