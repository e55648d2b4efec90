/*
 * Builds the page's console object and turns its calls into messages for the host. Install binds
 * each method to a handler that makes a line of text, mostly through the formatter, and passes it
 * to Add, which finds the calling script's position and forwards both. Counters and timers are
 * kept by label between calls until Shutdown clears them. Formatting and label conversion can run
 * page code, so Add looks the host up again after the text is ready.
 */
#include "platform/renderer/window/window_console.h"

#include <cstdio>
#include <string>

#include "platform/common/string_util.h"
#include "platform/common/thread_check.h"
#include "platform/renderer/script_values.h"
#include "platform/renderer/window/window_core.h"

namespace velto::renderer {
namespace {

constexpr char16_t kDefaultLabel[] = u"default";

// "label: 1.234 ms", as Chromium writes a timer.
std::u16string Elapsed(const std::u16string& label,
                       std::chrono::steady_clock::duration elapsed) {
  // Converted to a floating-point count so the fraction survives: 1234567 ns is 1.234567 ms and
  // prints as "1.235 ms".
  const std::chrono::duration<double, std::milli> ms = elapsed;
  char text[64];
  // Only the number goes through the fixed buffer; the label, whose length the page chooses, is
  // joined outside it.
  std::snprintf(text, sizeof(text), ": %.3f ms", ms.count());
  return label + UTF8ToUTF16(text);
}

}  // namespace

WindowConsole::WindowConsole(WindowCore* core)
    : core_(core), formatter_(core) {}

WindowConsole::~WindowConsole() = default;

void WindowConsole::Install(CefRefPtr<CefV8Value> global) {
  // Done first, while parseInt and parseFloat are still the built-in ones.
  formatter_.Install(global);
  CefRefPtr<CefV8Value> console = CefV8Value::CreateObject(nullptr);
  // These differ only in level. "dir" and "table" get the same one-line text as "log", with no
  // layout of their own.
  const struct {
    const char* name;
    ConsoleLevel level;
  } kWriters[] = {
      {"log", ConsoleLevel::kInfo},      {"info", ConsoleLevel::kInfo},
      {"debug", ConsoleLevel::kVerbose}, {"warn", ConsoleLevel::kWarning},
      {"error", ConsoleLevel::kError},   {"dir", ConsoleLevel::kInfo},
      {"dirxml", ConsoleLevel::kInfo},   {"table", ConsoleLevel::kInfo},
  };
  for (const auto& writer : kWriters) {
    // The level is copied into the handler, because the table is a local that is gone when the
    // page calls.
    core_->SetFunction(
        console, writer.name,
        [this, level = writer.level](CefRefPtr<CefV8Value>,
                                     const CefV8ValueList& arguments) {
          Add(level, formatter_.Format(arguments));
          return CefRefPtr<CefV8Value>();
        });
  }
  using Body = void (WindowConsole::*)(const CefV8ValueList&);
  const struct {
    const char* name;
    Body body;
  } kMethods[] = {
      {"assert", &WindowConsole::Assert},
      {"count", &WindowConsole::Count},
      {"countReset", &WindowConsole::CountReset},
      {"time", &WindowConsole::Time},
  };
  for (const auto& method : kMethods) {
    core_->SetFunction(
        console, method.name,
        [this, body = method.body](CefRefPtr<CefV8Value>,
                                   const CefV8ValueList& arguments) {
          (this->*body)(arguments);
          return CefRefPtr<CefV8Value>();
        });
  }
  // One body serves both names; |end| decides whether the timer is removed.
  for (const bool end : {false, true}) {
    core_->SetFunction(
        console, end ? "timeEnd" : "timeLog",
        [this, end](CefRefPtr<CefV8Value>, const CefV8ValueList& arguments) {
          TimeLog(arguments, end);
          return CefRefPtr<CefV8Value>();
        });
  }
  // Holding the bare pointer in the handler is fine, as both names are string literals and last as
  // long as the program.
  for (const char* name : {"group", "groupCollapsed"}) {
    core_->SetFunction(
        console, name,
        [this, name](CefRefPtr<CefV8Value>, const CefV8ValueList& arguments) {
          Group(arguments, name);
          return CefRefPtr<CefV8Value>();
        });
  }
  // With no data, Chromium's message names the call.
  core_->SetFunction(
      console, "trace",
      [this](CefRefPtr<CefV8Value>, const CefV8ValueList& arguments) {
        Add(ConsoleLevel::kInfo, arguments.empty()
                                     ? u"console.trace"
                                     : formatter_.Format(arguments));
        return CefRefPtr<CefV8Value>();
      });
  core_->SetFunction(console, "clear",
                     [this](CefRefPtr<CefV8Value>, const CefV8ValueList&) {
                       // Nothing is erased: the call only adds a message of its own.
                       Add(ConsoleLevel::kInfo, u"console.clear");
                       return CefRefPtr<CefV8Value>();
                     });
  // Groups aren't tracked and later messages aren't indented, so there is nothing to close; the
  // function exists so that a page calling it doesn't throw.
  core_->SetFunction(console, "groupEnd",
                     [](CefRefPtr<CefV8Value>, const CefV8ValueList&) {
                       return CefRefPtr<CefV8Value>();
                     });
  // With no attributes the property stays writable and deletable, so a page may replace its
  // console.
  global->SetValue("console", console, V8_PROPERTY_ATTRIBUTE_NONE);
}

void WindowConsole::Shutdown() {
  formatter_.Shutdown();
  counts_.clear();
  timers_.clear();
}

void WindowConsole::Assert(const CefV8ValueList& arguments) {
  // A missing condition reads as undefined, which is false, so assert() with no arguments reports
  // a failure.
  if (ToBoolean(Argument(arguments, 0))) {
    return;
  }
  constexpr char16_t kFailed[] = u"Assertion failed";
  if (arguments.size() < 2) {
    Add(ConsoleLevel::kError, kFailed);
    return;
  }
  // Format finds no format string at index 1 and joins the values: (false, 42) gives "Assertion
  // failed 42".
  if (!arguments[1]->IsString()) {
    Add(ConsoleLevel::kError,
        std::u16string(kFailed) + u' ' + formatter_.Format(arguments, 1));
    return;
  }
  // The page's format follows the words, and its directives still work.
  CefV8ValueList data(arguments.begin() + 1, arguments.end());
  // The prefix holds no percent sign, so the directives keep their order: (false, "%d left", 3)
  // gives "Assertion failed: 3 left".
  data[0] = CefV8Value::CreateString(std::u16string(kFailed) + u": " +
                                     data[0]->GetStringValue().ToString16());
  Add(ConsoleLevel::kError, formatter_.Format(data));
}

void WindowConsole::Count(const CefV8ValueList& arguments) {
  const std::u16string label = Label(arguments);
  // A label not seen before is inserted as 0, so its first call prints 1.
  const int count = ++counts_[label];
  Add(ConsoleLevel::kInfo, label + u": " + UTF8ToUTF16(std::to_string(count)));
}

void WindowConsole::CountReset(const CefV8ValueList& arguments) {
  const std::u16string label = Label(arguments);
  auto it = counts_.find(label);
  if (it == counts_.end()) {
    Add(ConsoleLevel::kWarning, u"Count for '" + label + u"' does not exist");
    return;
  }
  // The entry stays, so a second reset in a row gives no warning and the next count prints 1
  // again.
  it->second = 0;
}

void WindowConsole::Time(const CefV8ValueList& arguments) {
  const std::u16string label = Label(arguments);
  // emplace leaves an existing entry alone, so a repeated call warns and the timer keeps its first
  // start.
  if (!timers_.emplace(label, std::chrono::steady_clock::now()).second) {
    Add(ConsoleLevel::kWarning, u"Timer '" + label + u"' already exists");
  }
}

void WindowConsole::TimeLog(const CefV8ValueList& arguments, bool end) {
  // Taken before the label is converted, so time spent in the page's toString() isn't counted.
  const auto now = std::chrono::steady_clock::now();
  const std::u16string label = Label(arguments);
  auto it = timers_.find(label);
  if (it == timers_.end()) {
    Add(ConsoleLevel::kWarning, u"Timer '" + label + u"' does not exist");
    return;
  }
  std::u16string message = Elapsed(label, now - it->second);
  // The message is already built, so the entry can go. Extra arguments are written for timeLog
  // only; timeEnd ignores them.
  if (end) {
    timers_.erase(it);
  } else if (arguments.size() > 1) {
    message += u' ';
    message += formatter_.Join(arguments, 1);
  }
  Add(ConsoleLevel::kInfo, message);
}

void WindowConsole::Group(const CefV8ValueList& arguments, const char* name) {
  Add(ConsoleLevel::kInfo, arguments.empty() ? u"console." + UTF8ToUTF16(name)
                                             : formatter_.Format(arguments));
}

std::u16string WindowConsole::Label(const CefV8ValueList& arguments) {
  // An explicit undefined counts as no label, but null is converted like other values and becomes
  // the label "null".
  if (arguments.empty() || arguments[0]->IsUndefined()) {
    return kDefaultLabel;
  }
  return core_->Stringify(arguments[0]);
}

void WindowConsole::Add(ConsoleLevel level, const std::u16string& message) {
  VELTO_DCHECK_CURRENTLY_ON(TID_RENDERER);
  // A toString() of the page's, run while formatting, may have ended the
  // document.
  PageHost* host = core_->host();
  // The message is dropped, since there is no longer anyone to receive it.
  if (!host) {
    return;
  }
  std::u16string source;
  int line = 0;
  // One frame is enough: the innermost script frame, which is the one that made the console call.
  CefRefPtr<CefV8StackTrace> stack = CefV8StackTrace::GetCurrent(1);
  if (stack && stack->GetFrameCount() > 0) {
    CefRefPtr<CefV8StackFrame> frame = stack->GetFrame(0);
    line = frame->GetLineNumber();
    source = frame->GetScriptName().ToString16();
  }
  // Covers both a frame without a script name and no frame at all. The line stays as it was found,
  // or 0 without a frame.
  if (source.empty()) {
    source = host->GetDocumentUrl();
  }
  host->AddConsoleMessage(level, message, source, line);
}

}  // namespace velto::renderer
