/*
 * Runs the page's timers. Start turns a call into a record in timers_ and posts a delayed task
 * that carries only the id; Fire looks the id up again, so erasing the record is enough to cancel.
 * An interval is no repeating task: Fire posts the next round after the callback has returned.
 * During a callback nesting_level_ holds that timer's level, so timers started there count one
 * deeper.
 */
#include "platform/renderer/window/window_timers.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "platform/common/thread_check.h"
#include "platform/common/trace_events.h"
#include "platform/common/trace_span.h"
#include "platform/renderer/script_engine.h"
#include "platform/renderer/script_values.h"
#include "platform/renderer/window/window_core.h"

namespace velto::renderer {

namespace {

// Browsers clamp deeply nested timers so a page cannot spin the loop.
constexpr int kMaxUnclampedNesting = 5;
constexpr int kClampedDelayMs = 4;
// Stops the level of a repeating interval from growing without bound. It lies far above the
// clamping threshold, so a capped interval stays clamped.
constexpr int kMaxNestingLevel = 1000;

}  // namespace

WindowTimers::WindowTimers(WindowCore* core) : core_(core) {}

WindowTimers::~WindowTimers() = default;

void WindowTimers::Install(CefRefPtr<CefV8Value> global) {
  core_->SetFunction(
      global, "setTimeout",
      [this](CefRefPtr<CefV8Value>, const CefV8ValueList& arguments) {
        return Start(arguments, false);
      });
  core_->SetFunction(
      global, "setInterval",
      [this](CefRefPtr<CefV8Value>, const CefV8ValueList& arguments) {
        return Start(arguments, true);
      });
  auto clear = [this](CefRefPtr<CefV8Value>, const CefV8ValueList& arguments) {
    Clear(arguments);
    return CefRefPtr<CefV8Value>();
  };
  // Both names run the same code on the one map, so either clears a timeout or an interval.
  core_->SetFunction(global, "clearTimeout", clear);
  core_->SetFunction(global, "clearInterval", clear);
}

void WindowTimers::Shutdown() {
  // Besides disarming posted tasks, this tells a Fire whose callback led here that it must stop:
  // its own weak pointer is null from now on.
  weak_factory_.InvalidateWeakPtrs();
  // Moved out first: releasing the page's values may run its code.
  std::map<int, Timer> timers = std::move(timers_);
  timers_.clear();
}

CefRefPtr<CefV8Value> WindowTimers::Start(const CefV8ValueList& arguments,
                                          bool repeat) {
  Timer timer;
  CefRefPtr<CefV8Value> callback = Argument(arguments, 0);
  if (callback->IsFunction()) {
    timer.function = callback;
    // The callback's arguments start at index 2; the min keeps the iterator in range when the page
    // passed the callback alone.
    timer.arguments.assign(
        arguments.begin() + std::min<size_t>(2, arguments.size()),
        arguments.end());
  } else if (!ToText(callback, &timer.code)) {
    return nullptr;
  }
  double delay = 0;
  if (arguments.size() > 1 && !ToNumber(arguments[1], &delay)) {
    return nullptr;
  }
  if (!std::isfinite(delay) || delay < 0) {
    delay = 0;
  }
  // Capped before the cast, because converting a double beyond the range of int is undefined: 1e12
  // becomes 2147483647. Fractions are cut off, so 1.9 waits 1 ms.
  timer.delay_ms = static_cast<int>(std::min(delay, 2147483647.0));
  timer.repeat = repeat;
  timer.nesting_level = nesting_level_ + 1;
  // In a chain of nested setTimeout(f, 0) calls the first five have levels 1 to 5 and wait 0 ms;
  // the sixth has level 6 and waits 4 ms.
  if (timer.nesting_level > kMaxUnclampedNesting) {
    timer.delay_ms = std::max(timer.delay_ms, kClampedDelayMs);
  }
  if (!core_->host()) {
    return nullptr;  // The page's toString() ended the document.
  }
  // Ids start at 1 and only count up, so clearing a finished timer's id cannot hit a newer one.
  const int timer_id = ++last_timer_id_;
  const int delay_ms = timer.delay_ms;
  timers_.emplace(timer_id, std::move(timer));
  Post(timer_id, delay_ms);
  return CefV8Value::CreateInt(timer_id);
}

void WindowTimers::Clear(const CefV8ValueList& arguments) {
  double number = 0;
  if (!arguments.empty() && ToNumber(arguments[0], &number)) {
    timers_.erase(ToInt32(number));
  }
}

void WindowTimers::Post(int timer_id, int delay_ms) {
  core_->host()->Loop().PostDelayedTask(
      [weak = weak_factory_.GetWeakPtr(), timer_id] {
        VELTO_DCHECK_CURRENTLY_ON(TID_RENDERER);
        if (WindowTimers* timers = weak.get()) {
          timers->Fire(timer_id);
        }
      },
      std::chrono::milliseconds(delay_ms));
}

void WindowTimers::Fire(int timer_id) {
  if (!core_->host() || !core_->context() || !core_->context()->IsValid()) {
    return;
  }
  auto it = timers_.find(timer_id);
  if (it == timers_.end()) {
    return;  // Cleared.
  }
  const bool repeat = it->second.repeat;
  const int nesting_level = it->second.nesting_level;
  // Copies: the callback may clear its own timer.
  CefRefPtr<CefV8Value> function = it->second.function;
  CefV8ValueList arguments = it->second.arguments;
  const std::u16string code = it->second.code;
  if (!repeat) {
    timers_.erase(it);
  }

  // Taken before page code runs: the callback may destroy this object, after which no member may
  // be touched.
  WeakPtr<WindowTimers> self = weak_factory_.GetWeakPtr();
  const int outer_nesting = nesting_level_;
  nesting_level_ = nesting_level;
  {
    const ScopedTraceStep step([&] {
      return nlohmann::json{{"event", trace_events::kTimerFire},
                            {"timer", timer_id},
                            {"repeat", repeat}};
    });
    if (function) {
      core_->CallPageFunction(function, core_->context()->GetGlobal(),
                              arguments, nullptr);
    } else {
      core_->RunPageCode(code);
    }
  }
  if (!self || !core_->host()) {
    return;  // The callback ended the document.
  }
  nesting_level_ = outer_nesting;
  if (!repeat) {
    return;
  }
  // Looked up afresh, since the callback may have cleared the interval and left |it| dangling.
  auto again = timers_.find(timer_id);
  if (again == timers_.end()) {
    return;
  }
  // Each round raises the level by one: an interval started at level 1 reaches 6 after its fifth
  // firing and then waits at least 4 ms. The clamp goes into a local, so the stored delay stays as
  // asked.
  again->second.nesting_level = std::min(nesting_level + 1, kMaxNestingLevel);
  int delay_ms = again->second.delay_ms;
  if (again->second.nesting_level > kMaxUnclampedNesting) {
    delay_ms = std::max(delay_ms, kClampedDelayMs);
  }
  Post(timer_id, delay_ms);
}

}  // namespace velto::renderer
