// performance.now() and performance.timeOrigin: the document's clock, which
// animation frames read too.
#ifndef PLATFORM_RENDERER_WINDOW_WINDOW_PERFORMANCE_H_
#define PLATFORM_RENDERER_WINDOW_WINDOW_PERFORMANCE_H_

#include <chrono>

#include "include/cef_v8.h"

namespace velto::renderer {

class WindowCore;

class WindowPerformance {
 public:
  // The clock starts with the document's window.
  explicit WindowPerformance(WindowCore* core);
  WindowPerformance(const WindowPerformance&) = delete;
  WindowPerformance& operator=(const WindowPerformance&) = delete;

  // Inside the document's context, before its scripts.
  void Install(CefRefPtr<CefV8Value> global);
  // Milliseconds since the time origin: monotonic, in steps of 5 µs, as
  // Chromium coarsens it so a page cannot time the cache.
  double Now() const;

 private:
  WindowCore* const core_;
  const std::chrono::steady_clock::time_point start_;
  // The time origin in milliseconds since the epoch.
  const double time_origin_;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_WINDOW_WINDOW_PERFORMANCE_H_
