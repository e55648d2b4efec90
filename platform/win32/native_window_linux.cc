// No real windows: the window table's records are all there is.
#include "platform/win32/native_window.h"

namespace velto::win32::native_window {

std::optional<HWND> Create(const WindowParams& /*params*/) {
  return std::nullopt;
}

bool Read(WindowRecord* /*record*/) {
  return true;
}

bool ReadScreenRect(HWND /*hwnd*/, RECT* /*rect*/) {
  return true;
}

bool SetTitle(HWND /*hwnd*/, const std::u16string& /*title*/) {
  return true;
}

bool Move(HWND /*hwnd*/,
          int /*x*/,
          int /*y*/,
          int /*width*/,
          int /*height*/,
          bool /*repaint*/) {
  return true;
}

void Destroy(HWND /*hwnd*/) {}

}  // namespace velto::win32::native_window
