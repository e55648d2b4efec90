/*
 * Gives the page a performance object: now() is the time elapsed on a steady clock and timeOrigin
 * a fixed wall-clock reading, both clocks sampled when the WindowPerformance is built and both
 * rounded down to the same step.
 */
#include "platform/renderer/window/window_performance.h"

#include <cmath>

#include "platform/renderer/window/window_core.h"

namespace velto::renderer {

namespace {

constexpr double kResolutionMs = 0.005;

// Rounds down to a whole number of steps: 0.0123 ms is 2.46 steps, which floors to 2 and gives
// 0.01 ms.
double Coarsen(double ms) {
  return std::floor(ms / kResolutionMs) * kResolutionMs;
}

double EpochMs(std::chrono::system_clock::time_point time) {
  return std::chrono::duration<double, std::milli>(time.time_since_epoch())
      .count();
}

}  // namespace

WindowPerformance::WindowPerformance(WindowCore* core)
    : core_(core),
      start_(std::chrono::steady_clock::now()),
      time_origin_(Coarsen(EpochMs(std::chrono::system_clock::now()))) {}

void WindowPerformance::Install(CefRefPtr<CefV8Value> global) {
  CefRefPtr<CefV8Value> performance = CefV8Value::CreateObject(nullptr);
  core_->SetFunction(performance, "now",
                     [this](CefRefPtr<CefV8Value>, const CefV8ValueList&) {
                       return CefV8Value::CreateDouble(Now());
                     });
  performance->SetValue("timeOrigin", CefV8Value::CreateDouble(time_origin_),
                        V8_PROPERTY_ATTRIBUTE_READONLY);
  global->SetValue("performance", performance, V8_PROPERTY_ATTRIBUTE_NONE);
}

// Uses the steady clock, so a change of the system time moves neither now() nor the stored
// timeOrigin.
double WindowPerformance::Now() const {
  return Coarsen(std::chrono::duration<double, std::milli>(
                     std::chrono::steady_clock::now() - start_)
                     .count());
}

}  // namespace velto::renderer
