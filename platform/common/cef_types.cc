// The settings structs and CefWindowInfo: zeroed, deep-copied, freed.
#include <cstring>

#include "include/internal/cef_string.h"
#include "include/internal/cef_types_wrappers.h"
#include "include/internal/cef_win.h"

namespace {

// Clearing |to| instead would free the buffer that |from| still owns. A null string stays null and
// gets no buffer.
void CopyString(const cef_string_t& from, cef_string_t* to) {
  // |to| holds a bitwise copy of |from| here: forget it, then copy the text.
  *to = cef_string_t{};
  if (from.str)
    cef_string_set(from.str, from.length, to);
}

// Names the string members of cef_settings_t once for both clearing and copying. One left out
// would still point at the source's buffer after the memcpy, so a new string member has to be
// added here.
#define VELTO_SETTINGS_STRINGS(X) \
  X(browser_subprocess_path)      \
  X(cache_path)                   \
  X(user_data_path)               \
  X(user_agent)                   \
  X(product_version)              \
  X(locale)                       \
  X(log_file)                     \
  X(javascript_flags)             \
  X(resources_dir_path)           \
  X(locales_dir_path)             \
  X(accept_language_list)

// The same list for cef_browser_settings_t, with the same duty to keep it complete.
#define VELTO_BROWSER_SETTINGS_STRINGS(X) \
  X(standard_font_family)                 \
  X(default_encoding)                     \
  X(accept_language_list)

void ClearSettings(cef_settings_t* s) {
// Makes one call per listed member, such as cef_string_clear(&s->cache_path).
#define X(m) cef_string_clear(&s->m);
  VELTO_SETTINGS_STRINGS(X)
#undef X
}

void CopySettings(const cef_settings_t& from, cef_settings_t* to) {
  // Brings over the plain members, |size| included. Until the next step the strings share the
  // source's buffers. |to| must own no text by now, or its pointers would be lost.
  std::memcpy(static_cast<void*>(to), &from, sizeof(cef_settings_t));
#define X(m) CopyString(from.m, &to->m);
  VELTO_SETTINGS_STRINGS(X)
#undef X
}

void ClearBrowserSettings(cef_browser_settings_t* s) {
#define X(m) cef_string_clear(&s->m);
  VELTO_BROWSER_SETTINGS_STRINGS(X)
#undef X
}

void CopyBrowserSettings(const cef_browser_settings_t& from,
                         cef_browser_settings_t* to) {
  std::memcpy(static_cast<void*>(to), &from, sizeof(cef_browser_settings_t));
#define X(m) CopyString(from.m, &to->m);
  VELTO_BROWSER_SETTINGS_STRINGS(X)
#undef X
}

// |window_name| is the one member copied as text; handles and numbers are taken over as they are.
void CopyWindowInfo(const cef_window_info_t& from, cef_window_info_t* to) {
  std::memcpy(static_cast<void*>(to), &from, sizeof(cef_window_info_t));
  CopyString(from.window_name, &to->window_name);
}

}  // namespace

CefSettings::CefSettings() : cef_settings_t{} {
  size = sizeof(cef_settings_t);
}

CefSettings::CefSettings(const CefSettings& other) : cef_settings_t{} {
  CopySettings(other, this);
}

CefSettings& CefSettings::operator=(const CefSettings& other) {
  // Assigning to itself would otherwise clear the very text that is about to be copied. The old
  // strings have to go first, as CopySettings overwrites their pointers.
  if (this != &other) {
    ClearSettings(this);
    CopySettings(other, this);
  }
  return *this;
}

CefSettings::~CefSettings() {
  ClearSettings(this);
}

CefBrowserSettings::CefBrowserSettings() : cef_browser_settings_t{} {
  size = sizeof(cef_browser_settings_t);
}

CefBrowserSettings::CefBrowserSettings(const CefBrowserSettings& other)
    : cef_browser_settings_t{} {
  CopyBrowserSettings(other, this);
}

CefBrowserSettings& CefBrowserSettings::operator=(
    const CefBrowserSettings& other) {
  if (this != &other) {
    ClearBrowserSettings(this);
    CopyBrowserSettings(other, this);
  }
  return *this;
}

CefBrowserSettings::~CefBrowserSettings() {
  ClearBrowserSettings(this);
}

CefWindowInfo::CefWindowInfo() : cef_window_info_t{} {}

CefWindowInfo::CefWindowInfo(const CefWindowInfo& other) : cef_window_info_t{} {
  CopyWindowInfo(other, this);
}

CefWindowInfo& CefWindowInfo::operator=(const CefWindowInfo& other) {
  if (this != &other) {
    // Frees the old name while its pointer is still there; CopyWindowInfo overwrites it.
    cef_string_clear(&window_name);
    CopyWindowInfo(other, this);
  }
  return *this;
}

CefWindowInfo::~CefWindowInfo() {
  cef_string_clear(&window_name);
}

// Turns the rectangle's edges into a position and a size: left 10 and right 810 give x 10 and
// width 800. |window_name| keeps its value.
void CefWindowInfo::SetAsChild(HWND parent, RECT window_rect) {
  style =
      WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP | WS_VISIBLE;
  parent_window = parent;
  x = window_rect.left;
  y = window_rect.top;
  width = window_rect.right - window_rect.left;
  height = window_rect.bottom - window_rect.top;
}

void CefWindowInfo::SetAsPopup(HWND parent, const CefString& name) {
  style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VISIBLE;
  parent_window = parent;
  // CW_USEDEFAULT leaves the position and size of the overlapped window to Windows.
  x = CW_USEDEFAULT;
  y = CW_USEDEFAULT;
  width = CW_USEDEFAULT;
  height = CW_USEDEFAULT;
  // Copies the name, so |name| need not outlive the call, and frees the one set before.
  cef_string_set(name.c_str(), name.length(), &window_name);
}
