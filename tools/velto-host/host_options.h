// The command line of velto-host, checked before anything starts.
#ifndef TOOLS_VELTO_HOST_HOST_OPTIONS_H_
#define TOOLS_VELTO_HOST_HOST_OPTIONS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "include/internal/cef_types.h"

namespace velto::host {

struct HostOptions {
  bool help = false;
  // The page, paths already made into file URLs.
  std::string url;
  // Absolute, and an executable file.
  std::string renderer_path;
  // 0: no time limit.
  int64_t timeout_seconds = 0;
  // Absolute; empty: the event log is left as the environment has it.
  std::string trace_file;
  // --trace-format=chrome: |trace_file| gets the run as Chrome's Trace
  // Event Format once it has ended, and the processes log meanwhile, timed,
  // to |trace_log_file| beside it (absolute, fresh), which goes then.
  bool chrome_trace = false;
  std::string trace_log_file;
  // Empty: the commands come from standard input.
  std::string commands_file;
  // How the platform's own dialogs answer when the client leaves a dialog
  // to them: alert, confirm and prompt with OK (true) or Cancel; prompt with
  // |prompt_text| (absent: the page's default text); a page that asks to
  // stay is left (true) or stayed on.
  bool dialog_accept = true;
  std::optional<std::string> prompt_text;
  bool leave_page = true;
  // Messages are counted instead of printed (--count).
  bool count = false;
  // The page's console messages from this level up go to standard error
  // (--console); LOGSEVERITY_DISABLE: none.
  cef_log_severity_t console_threshold = LOGSEVERITY_WARNING;
  // CefSettings.cache_path, absolute; empty: cookies live only in memory.
  std::string cache_path;
  // CefBrowserSettings.javascript (--javascript=off: no page script runs).
  bool javascript = true;
  // CefBrowserSettings.web_security, file_access_from_file_urls,
  // universal_access_from_file_urls and allow_running_insecure_content.
  bool web_security = true;
  bool file_access_from_file_urls = false;
  bool universal_access_from_file_urls = false;
  bool allow_running_insecure_content = false;
  // CefBrowserSettings.javascript_open_windows (off: window.open opens
  // nothing).
  bool javascript_open_windows = true;
  // CefBrowserSettings.local_storage (--local-storage=off: no localStorage).
  bool local_storage = true;
};

// Parses |args| (without the program name). With --help anywhere, only
// |help| is set. False, with a one-line |error|, for bad input.
bool ParseHostOptions(const std::vector<std::string>& args,
                      HostOptions* options,
                      std::string* error);

// What --help prints.
std::string_view HostUsage();

}  // namespace velto::host

#endif  // TOOLS_VELTO_HOST_HOST_OPTIONS_H_
