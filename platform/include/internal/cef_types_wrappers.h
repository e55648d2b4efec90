// Settings and feature structs with their defaults.
#ifndef PLATFORM_INCLUDE_INTERNAL_CEF_TYPES_WRAPPERS_H_
#define PLATFORM_INCLUDE_INTERNAL_CEF_TYPES_WRAPPERS_H_

#include <cstddef>

#include "include/internal/cef_string.h"
#include "include/internal/cef_types.h"

extern "C" {
// A plain C struct, so nothing in it frees the cef_string_t members; that is left to CefSettings.
// A new string member has to be covered by its copy functions and destructor too.
typedef struct _cef_settings_t {
  size_t size;
  int single_process;
  int no_sandbox;
  cef_string_t browser_subprocess_path;
  int multi_threaded_message_loop;
  int external_message_pump;
  int windowless_rendering_enabled;
  int command_line_args_disabled;
  cef_string_t cache_path;
  cef_string_t user_data_path;
  int persist_session_cookies;
  int persist_user_preferences;
  cef_string_t user_agent;
  cef_string_t product_version;
  cef_string_t locale;
  cef_string_t log_file;
  cef_log_severity_t log_severity;
  cef_string_t javascript_flags;
  cef_string_t resources_dir_path;
  cef_string_t locales_dir_path;
  int pack_loading_disabled;
  int remote_debugging_port;
  int uncaught_exception_stack_size;
  int context_safety_implementation;
  int ignore_certificate_errors;
  cef_color_t background_color;
  cef_string_t accept_language_list;
} cef_settings_t;

typedef struct _cef_browser_settings_t {
  size_t size;
  int windowless_frame_rate;
  cef_string_t standard_font_family;
  cef_string_t default_encoding;
  int default_font_size;
  cef_state_t remote_fonts;
  cef_state_t javascript;
  cef_state_t javascript_open_windows;
  cef_state_t javascript_close_windows;
  cef_state_t javascript_access_clipboard;
  cef_state_t plugins;
  cef_state_t universal_access_from_file_urls;
  cef_state_t file_access_from_file_urls;
  cef_state_t web_security;
  cef_state_t allow_running_insecure_content;
  cef_state_t image_loading;
  cef_state_t local_storage;
  cef_state_t databases;
  cef_state_t webgl;
  cef_color_t background_color;
  cef_string_t accept_language_list;
} cef_browser_settings_t;

// Each of the four geometry numbers has its own Set flag, so that a requested 0 can be told from a
// value that was not given.
typedef struct _cef_popup_features_t {
  int x;
  int xSet;
  int y;
  int ySet;
  int width;
  int widthSet;
  int height;
  int heightSet;
  int menuBarVisible;
  int statusBarVisible;
  int toolBarVisible;
  int scrollbarsVisible;
} cef_popup_features_t;
}

// The C++ forms zero themselves, set |size|, and free their strings.
class CefSettings : public cef_settings_t {
 public:
  CefSettings();
  // A member-wise copy would leave two structs pointing at the same string buffers, and both would
  // free them, so copying needs code of its own.
  CefSettings(const CefSettings& other);
  CefSettings& operator=(const CefSettings& other);
  // Not virtual: destroy the object as a CefSettings, not through a cef_settings_t pointer.
  ~CefSettings();
};

class CefBrowserSettings : public cef_browser_settings_t {
 public:
  CefBrowserSettings();
  CefBrowserSettings(const CefBrowserSettings& other);
  CefBrowserSettings& operator=(const CefBrowserSettings& other);
  ~CefBrowserSettings();
};

class CefPopupFeatures : public cef_popup_features_t {
 public:
  // The base is zeroed first, which leaves xSet, ySet, widthSet and heightSet at 0; then the four
  // bars are turned on. A default object thus asks for no geometry and shows every bar.
  CefPopupFeatures() : cef_popup_features_t{} {
    menuBarVisible = statusBarVisible = toolBarVisible = 1;
    scrollbarsVisible = 1;
  }
};

// Stays an aggregate despite the default values, so CefRect{0, 0, 800, 600} works.
struct CefRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct CefPoint {
  int x = 0;
  int y = 0;
};

struct CefSize {
  int width = 0;
  int height = 0;
};

#endif  // PLATFORM_INCLUDE_INTERNAL_CEF_TYPES_WRAPPERS_H_
