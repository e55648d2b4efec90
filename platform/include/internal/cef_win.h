// The Windows forms of the main arguments and the window information.
#ifndef PLATFORM_INCLUDE_INTERNAL_CEF_WIN_H_
#define PLATFORM_INCLUDE_INTERNAL_CEF_WIN_H_

#include <windows.h>

#include "include/internal/cef_string.h"

extern "C" {
typedef struct _cef_main_args_t {
  HINSTANCE instance;
} cef_main_args_t;

// |window_name| owns a buffer, which is why CefWindowInfo declares its own copy functions and
// destructor while CefMainArgs, holding a bare handle, needs none.
typedef struct _cef_window_info_t {
  DWORD ex_style;
  cef_string_t window_name;
  DWORD style;
  int x;
  int y;
  int width;
  int height;
  HWND parent_window;
  HMENU menu;
  int windowless_rendering_enabled;
  int transparent_painting_enabled;
  HWND window;
} cef_window_info_t;
}

class CefMainArgs : public cef_main_args_t {
 public:
  CefMainArgs() : cef_main_args_t{} {}
  // Fills |instance|, the only member; the handle is stored as it is and not released here.
  explicit CefMainArgs(HINSTANCE hInstance) : cef_main_args_t{hInstance} {}
};

// Starts zeroed; frees |window_name| when it goes.
class CefWindowInfo : public cef_window_info_t {
 public:
  CefWindowInfo();
  CefWindowInfo(const CefWindowInfo& other);
  CefWindowInfo& operator=(const CefWindowInfo& other);
  ~CefWindowInfo();

  // RECT holds four edges, while the struct holds a position and a size.
  void SetAsChild(HWND parent, RECT window_rect);
  void SetAsPopup(HWND parent, const CefString& window_name);
};

#endif  // PLATFORM_INCLUDE_INTERNAL_CEF_WIN_H_
