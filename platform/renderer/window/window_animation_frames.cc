#include "platform/renderer/window/window_animation_frames.h"

#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/common/thread_check.h"
#include "platform/renderer/script_engine.h"
#include "platform/renderer/script_values.h"
#include "platform/renderer/window/window_core.h"
#include "platform/renderer/window/window_performance.h"

namespace velto::renderer {

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

// The tick at or before |ms|; a little slack, so a task posted for a tick
// and run on it does not read as the one before.
int64_t TickAt(double ms) {
  return static_cast<int64_t>(std::floor(ms / kFrameMs + 1e-6));
}

}  // namespace

WindowAnimationFrames::WindowAnimationFrames(WindowCore* core,
                                             const WindowPerformance* clock)
    : core_(core), clock_(clock) {}

WindowAnimationFrames::~WindowAnimationFrames() = default;

void WindowAnimationFrames::Install(CefRefPtr<CefV8Value> global) {
  core_->SetFunction(
      global, "requestAnimationFrame",
      [this](CefRefPtr<CefV8Value>, const CefV8ValueList& arguments) {
        return Request(arguments);
      });
  core_->SetFunction(
      global, "cancelAnimationFrame",
      [this](CefRefPtr<CefV8Value>, const CefV8ValueList& arguments) {
        Cancel(arguments);
        return CefRefPtr<CefV8Value>();
      });
}

void WindowAnimationFrames::Shutdown() {
  weak_factory_.InvalidateWeakPtrs();
  frame_scheduled_ = false;
  // Moved out first: releasing the page's values may run its code.
  std::map<int32_t, CefRefPtr<CefV8Value>> callbacks = std::move(callbacks_);
  callbacks_.clear();
}

CefRefPtr<CefV8Value> WindowAnimationFrames::Request(
    const CefV8ValueList& arguments) {
  CefRefPtr<CefV8Value> callback = Argument(arguments, 0);
  if (!callback->IsFunction()) {
    ThrowError(ScriptErrorType::kTypeError,
               u"Failed to execute 'requestAnimationFrame' on 'Window': The "
               u"callback provided as parameter 1 is not a function.");
    return nullptr;
  }
  const int32_t id = ++last_id_;
  callbacks_.emplace(id, std::move(callback));
  ScheduleFrame();
  return CefV8Value::CreateInt(id);
}

void WindowAnimationFrames::Cancel(const CefV8ValueList& arguments) {
  double number = 0;
  if (!arguments.empty() && ToNumber(arguments[0], &number)) {
    // One of this frame's that has not run yet is dropped too.
    callbacks_.erase(ToInt32(number));
  }
}

void WindowAnimationFrames::ScheduleFrame() {
  if (frame_scheduled_ || !core_->host()) {
    return;
  }
  frame_scheduled_ = true;
  const double now = clock_->Now();
  const int64_t tick = std::max(TickAt(now) + 1, last_tick_ + 1);
  const auto delay = std::chrono::milliseconds(static_cast<int64_t>(
      std::ceil(static_cast<double>(tick) * kFrameMs - now)));
  core_->host()->Loop().PostDelayedTask(
      [weak = weak_factory_.GetWeakPtr()] {
        VELTO_DCHECK_CURRENTLY_ON(TID_RENDERER);
        if (WindowAnimationFrames* frames = weak.get()) {
          frames->RunFrame();
        }
      },
      std::max(delay, std::chrono::milliseconds(0)));
}

void WindowAnimationFrames::RunFrame() {
  frame_scheduled_ = false;
  if (!core_->host() || !core_->context() || !core_->context()->IsValid()) {
    return;
  }
  const int64_t tick = TickAt(clock_->Now());
  if (tick <= last_tick_) {
    ScheduleFrame();  // Early by a rounding: the frame is the next tick's.
    return;
  }
  last_tick_ = tick;
  // Those asked for from now on, by this frame's callbacks too, wait for
  // the next frame.
  std::vector<int32_t> ids;
  ids.reserve(callbacks_.size());
  for (const auto& [id, callback] : callbacks_) {
    ids.push_back(id);
  }
  const CefRefPtr<CefV8Value> timestamp =
      CefV8Value::CreateDouble(static_cast<double>(tick) * kFrameMs);
  WeakPtr<WindowAnimationFrames> self = weak_factory_.GetWeakPtr();
  for (int32_t id : ids) {
    auto it = callbacks_.find(id);
    if (it == callbacks_.end()) {
      continue;  // Cancelled by one before it.
    }
    CefRefPtr<CefV8Value> callback = std::move(it->second);
    callbacks_.erase(it);
    core_->CallPageFunction(callback, nullptr, {timestamp}, nullptr);
    if (!self || !core_->host()) {
      return;  // The callback ended the document.
    }
  }
  if (!callbacks_.empty()) {
    ScheduleFrame();
  }
}

}  // namespace velto::renderer
