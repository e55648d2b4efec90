// setTimeout, setInterval and their clearing, on the document's loop.
#include "platform/renderer/v8/v8_window_api.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "platform/renderer/v8/v8_string_util.h"

namespace velto::renderer {

namespace {

// Browsers clamp deeply nested timers so a page cannot spin the loop.
constexpr int kMaxUnclampedNesting = 5;
constexpr int kClampedDelayMs = 4;

}  // namespace

void V8WindowApi::SetTimeout(const v8::FunctionCallbackInfo<v8::Value>& info) {
  StartTimer(info, false);
}

void V8WindowApi::SetInterval(const v8::FunctionCallbackInfo<v8::Value>& info) {
  StartTimer(info, true);
}

// Stores the callback under a new id and posts a task that carries only ids. The first argument is
// either a function or source text, and script gets the id back for clearing.
void V8WindowApi::StartTimer(const v8::FunctionCallbackInfo<v8::Value>& info,
                             bool repeat) {
  v8::Local<v8::Context> context = isolate_->GetCurrentContext();
  Timer timer;
  if (info[0]->IsFunction()) {
    timer.function.Reset(isolate_, info[0].As<v8::Function>());
    // Arguments after the delay are passed on to the function. For source text they are dropped.
    for (int i = 2; i < info.Length(); ++i) {
      timer.arguments.emplace_back(isolate_, info[i]);
    }
  } else {
    v8::Local<v8::String> code;
    // The page's toString threw, so no timer is created and the exception stays pending.
    if (!info[0]->ToString(context).ToLocal(&code)) {
      return;
    }
    timer.code = FromV8String(isolate_, code).ToString16();
  }
  // A missing delay converts to NaN, which the check below turns into 0, as it does infinities and
  // negative numbers.
  double delay = info[1]->NumberValue(context).FromMaybe(0);
  if (!std::isfinite(delay) || delay < 0) {
    delay = 0;
  }
  // The cap is the largest int and must come before the cast, since casting a larger double is
  // undefined behaviour. Fractions are cut, so 1.9 becomes 1.
  timer.delay_ms = static_cast<int>(std::min(delay, 2147483647.0));
  timer.repeat = repeat;
  // A timer started outside any timer callback gets level 1, one started from its callback level
  // 2, and so on. Levels 1 to 5 may have a delay of 0; level 6 waits at least 4 ms.
  timer.nesting_level = timer_nesting_level_ + 1;
  if (timer.nesting_level > kMaxUnclampedNesting) {
    timer.delay_ms = std::max(timer.delay_ms, kClampedDelayMs);
  }
  // Timeouts and intervals share this counter. Ids start at 1, so 0 is not handed out.
  const int timer_id = ++last_timer_id_;
  int delay_ms = timer.delay_ms;
  handles_->timers.emplace(timer_id, std::move(timer));
  PostTimer(timer_id, delay_ms);
  info.GetReturnValue().Set(timer_id);
}

// Only the map entry goes away. The posted task still runs, finds no entry in FireTimer and does
// nothing, and an unknown id is ignored.
void V8WindowApi::ClearTimer(const v8::FunctionCallbackInfo<v8::Value>& info) {
  int timer_id = 0;
  if (info[0]->Int32Value(isolate_->GetCurrentContext()).To(&timer_id)) {
    handles_->timers.erase(timer_id);
  }
}

void V8WindowApi::PostTimer(int timer_id, int delay_ms) {
  const int api_id = id_;
  host_->Loop().PostDelayedTask(
      [api_id, timer_id] {
        if (V8WindowApi* api = FromId(api_id)) {
          api->FireTimer(timer_id);
        }
      },
      std::chrono::milliseconds(delay_ms));
}

// Runs one timer and, for an interval, posts the next run afterwards. Page code may clear timers
// or end the document, so state is copied out before the call and looked up again after it.
void V8WindowApi::FireTimer(int timer_id) {
  if (!host_ || !context_ || !context_->IsValid()) {
    return;
  }
  auto it = handles_->timers.find(timer_id);
  if (it == handles_->timers.end()) {
    return;  // Cleared.
  }
  v8::HandleScope handle_scope(isolate_);
  v8::Local<v8::Context> context = GetV8Context();
  v8::Context::Scope context_scope(context);
  Timer& timer = it->second;
  const bool repeat = timer.repeat;
  const int nesting_level = timer.nesting_level;
  v8::Local<v8::Function> function;
  std::vector<v8::Local<v8::Value>> arguments;
  // The code, function and arguments are copied because erasing the entry, here or from the
  // callback, destroys |timer|.
  std::u16string code = timer.code;
  if (!timer.function.IsEmpty()) {
    function = timer.function.Get(isolate_);
    for (const v8::Global<v8::Value>& argument : timer.arguments) {
      arguments.push_back(argument.Get(isolate_));
    }
  }
  if (!repeat) {
    handles_->timers.erase(it);
  }

  const int api_id = id_;
  const int outer_nesting = timer_nesting_level_;
  // StartTimer reads this level, so timers started by the callback count as nested one deeper.
  timer_nesting_level_ = nesting_level;
  if (!function.IsEmpty()) {
    CallPageFunction(function, context->Global(), std::move(arguments),
                     nullptr);
  } else {
    CefRefPtr<CefV8Exception> exception;
    CefRefPtr<CefV8StackTrace> stack_trace;
    // Holds the context through Execute even if the script shuts this API down. FromId must be
    // tested before host_ below, since host_ is a member of an object that may be gone.
    CefRefPtr<V8ContextImpl> keep = context_;
    if (!keep->Execute(code, host_->GetUrl(), 1, &exception, &stack_trace) &&
        exception && FromId(api_id) && host_) {
      host_->ReportException(exception, stack_trace);
    }
  }

  V8WindowApi* self = FromId(api_id);
  if (!self) {
    return;  // The callback ended the document.
  }
  self->timer_nesting_level_ = outer_nesting;
  if (!repeat) {
    return;
  }
  // The callback may have cleared its own interval, in which case nothing more is posted.
  auto again = self->handles_->timers.find(timer_id);
  if (again == self->handles_->timers.end()) {
    return;
  }
  // An interval with delay 0 starts at level 1 and reaches 6 after its fifth run, so later runs
  // wait 4 ms. The cap only stops the counter from growing, as levels above 5 behave alike.
  again->second.nesting_level = std::min(nesting_level + 1, 1000);
  int delay_ms = again->second.delay_ms;
  if (again->second.nesting_level > kMaxUnclampedNesting) {
    delay_ms = std::max(delay_ms, kClampedDelayMs);
  }
  self->PostTimer(timer_id, delay_ms);
}

}  // namespace velto::renderer
