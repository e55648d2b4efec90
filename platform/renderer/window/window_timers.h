// setTimeout, setInterval and their clearing, on the document's loop.
#ifndef PLATFORM_RENDERER_WINDOW_WINDOW_TIMERS_H_
#define PLATFORM_RENDERER_WINDOW_WINDOW_TIMERS_H_

#include <map>
#include <string>

#include "include/cef_v8.h"
#include "platform/common/weak_ptr.h"

namespace velto::renderer {

class WindowCore;

class WindowTimers {
 public:
  explicit WindowTimers(WindowCore* core);
  WindowTimers(const WindowTimers&) = delete;
  WindowTimers& operator=(const WindowTimers&) = delete;
  ~WindowTimers();

  // Inside the document's context, before its scripts.
  void Install(CefRefPtr<CefV8Value> global);
  // Drops every timer; tasks already posted find nothing.
  void Shutdown();

 private:
  struct Timer {
    CefRefPtr<CefV8Value> function;  // Or, when null, |code|.
    std::u16string code;
    CefV8ValueList arguments;
    int delay_ms = 0;
    bool repeat = false;
    int nesting_level = 0;
  };

  CefRefPtr<CefV8Value> Start(const CefV8ValueList& arguments, bool repeat);
  void Clear(const CefV8ValueList& arguments);
  void Post(int timer_id, int delay_ms);
  void Fire(int timer_id);

  WindowCore* const core_;
  std::map<int, Timer> timers_;
  int last_timer_id_ = 0;
  // Nesting of the timer callback that runs now; 0 outside timers.
  int nesting_level_ = 0;
  WeakPtrFactory<WindowTimers> weak_factory_{this};
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_WINDOW_WINDOW_TIMERS_H_
