// console: what the page writes there goes to its frame's console as one
// message each, at Chromium's levels: log, info, dir, dirxml, table, trace,
// count, timeLog, timeEnd, group and clear at info, debug at verbose, warn
// and the console's own complaints (a count or timer that does not exist)
// at warning, error and failed asserts at error. groupEnd says nothing:
// messages are not indented.
#ifndef PLATFORM_RENDERER_WINDOW_WINDOW_CONSOLE_H_
#define PLATFORM_RENDERER_WINDOW_WINDOW_CONSOLE_H_

#include <chrono>
#include <map>
#include <string>

#include "include/cef_v8.h"
#include "platform/renderer/page_host.h"
#include "platform/renderer/window/console_formatter.h"

namespace velto::renderer {

class WindowCore;

class WindowConsole {
 public:
  explicit WindowConsole(WindowCore* core);
  WindowConsole(const WindowConsole&) = delete;
  WindowConsole& operator=(const WindowConsole&) = delete;
  ~WindowConsole();

  // Inside the document's context, before its scripts.
  void Install(CefRefPtr<CefV8Value> global);
  void Shutdown();
  // Sends |message| with the place of the script that called.
  void Add(ConsoleLevel level, const std::u16string& message);

 private:
  void Assert(const CefV8ValueList& arguments);
  void Count(const CefV8ValueList& arguments);
  void CountReset(const CefV8ValueList& arguments);
  void Time(const CefV8ValueList& arguments);
  // timeLog (|end| false) and timeEnd.
  void TimeLog(const CefV8ValueList& arguments, bool end);
  // group and groupCollapsed, called |name|.
  void Group(const CefV8ValueList& arguments, const char* name);

  // The label a count or timer goes by: String() of the first argument,
  // "default" when it is undefined or absent.
  std::u16string Label(const CefV8ValueList& arguments);

  WindowCore* const core_;
  ConsoleFormatter formatter_;
  std::map<std::u16string, int> counts_;
  std::map<std::u16string, std::chrono::steady_clock::time_point> timers_;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_WINDOW_WINDOW_CONSOLE_H_
