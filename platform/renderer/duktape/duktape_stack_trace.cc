/*
 * Builds script stack traces by two routes. FromError() reads the "stack" text of the error on top
 * of the value stack and passes it to FromStackText(), which parses it line by line; Current()
 * walks the live callstack instead. Both routes drop native frames and turn Duktape's byte strings
 * into CefString on the way into DuktapeStackFrame. Heap reads happen inside RunProtected(), and
 * the value stack ends as it began.
 */
#include "platform/renderer/duktape/duktape_stack_trace.h"

#include <sstream>

#include "platform/renderer/duktape/duktape_protected.h"
#include "platform/renderer/duktape/duktape_stack_frame.h"
#include "platform/renderer/duktape/duktape_string.h"

namespace velto::renderer {

namespace {

// Duktape names top-level code "global"; the API leaves it unnamed.
CefString FrameFunctionName(const std::string& name) {
  if (name == "global" || name == "[anon]") {
    return CefString();
  }
  return CefString(FromCesu8(name.data(), name.size()));
}

CefString ToCef(const std::string& cesu8) {
  return CefString(FromCesu8(cesu8.data(), cesu8.size()));
}

}  // namespace

// static
CefRefPtr<DuktapeStackTrace> DuktapeStackTrace::FromStackText(
    const std::string& text) {
  CefRefPtr<DuktapeStackTrace> trace(new DuktapeStackTrace());
  // Each frame is "    at NAME (FILE:LINE) FLAGS"; native frames have no
  // FILE:LINE, Duktape's own blame entry the flag "internal".
  constexpr char kAt[] = "    at ";
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // A prefix test: the error message ahead of the frames, which may itself span several lines,
    // is skipped here.
    if (line.rfind(kAt, 0) != 0) {
      continue;
    }
    const size_t open = line.find(" (", sizeof(kAt) - 1);
    // The last bracket, so a file name with brackets of its own stays whole.
    const size_t close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos ||
        close < open) {
      continue;
    }
    const std::string flags = line.substr(close + 1);
    if (flags.find("internal") != std::string::npos) {
      continue;
    }
    // For "    at foo (app.js:12)", open is 10 and close is 21, so this takes 9 characters from
    // 12, "app.js:12"; the name below is the 3 characters from 7, "foo".
    const std::string where = line.substr(open + 2, close - open - 2);
    // The last colon, since a URL used as file name has colons of its own.
    const size_t colon = where.rfind(':');
    if (colon == std::string::npos || colon + 1 >= where.size()) {
      continue;
    }
    const std::string name =
        line.substr(sizeof(kAt) - 1, open - (sizeof(kAt) - 1));
    int line_number = 0;
    for (size_t i = colon + 1; i < where.size(); ++i) {
      if (where[i] < '0' || where[i] > '9') {
        // One character that is no digit rejects the whole frame; -1 cannot come from the digits
        // of a normal line number.
        line_number = -1;
        break;
      }
      line_number = line_number * 10 + (where[i] - '0');
    }
    if (line_number < 0) {
      continue;
    }
    trace->frames_.emplace_back(new DuktapeStackFrame(
        ToCef(where.substr(0, colon)), FrameFunctionName(name), line_number));
  }
  return trace;
}

// static
CefRefPtr<DuktapeStackTrace> DuktapeStackTrace::FromError(duk_context* ctx) {
  std::string text;
  // The protected call consumes this copy, so the caller's error stays on top.
  duk_dup(ctx, -1);
  // Reading "stack" can run a getter that throws; the text then stays empty and so does the trace.
  RunProtected(ctx, 1, [&text](duk_context* c) {
    const duk_idx_t error = duk_get_top(c) - 1;
    if (duk_is_error(c, error)) {
      duk_get_prop_string(c, error, "stack");
      if (duk_is_string(c, -1)) {
        duk_size_t length = 0;
        const char* data = duk_get_lstring(c, -1, &length);
        text.assign(data, length);
      }
    }
    duk_push_undefined(c);
  });
  duk_pop(ctx);
  return FromStackText(text);
}

// static
CefRefPtr<DuktapeStackTrace> DuktapeStackTrace::Current(duk_context* ctx,
                                                        int frame_limit) {
  CefRefPtr<DuktapeStackTrace> trace(new DuktapeStackTrace());
  struct Frame {
    std::string file;
    std::string name;
    int line;
  };
  std::vector<Frame> frames;
  // Level -1 is the innermost call and each lower level is one caller further out, until Duktape
  // gives undefined past the outermost. Skipped native frames do not count towards the limit,
  // because the loop tests the frames kept and not the level.
  RunProtected(ctx, 0, [&frames, frame_limit](duk_context* c) {
    // Native frames (the handler asking, say) are not the page's.
    for (duk_int_t level = -1; static_cast<int>(frames.size()) < frame_limit;
         --level) {
      duk_inspect_callstack_entry(c, level);
      if (duk_is_undefined(c, -1)) {
        duk_pop(c);
        break;
      }
      duk_get_prop_string(c, -1, "function");
      if (!duk_is_c_function(c, -1) && duk_is_function(c, -1)) {
        duk_get_prop_string(c, -1, "fileName");
        duk_get_prop_string(c, -2, "name");
        // With the function, file and name pushed above it, the callstack entry is at -4; the line
        // belongs to the entry, not to the function.
        duk_get_prop_string(c, -4, "lineNumber");
        const char* file = duk_get_string(c, -3);
        const char* name = duk_get_string(c, -2);
        frames.push_back({file ? file : "", name ? name : "",
                          static_cast<int>(duk_get_int(c, -1))});
        duk_pop_3(c);
      }
      duk_pop_2(c);
    }
    duk_push_undefined(c);
  });
  duk_pop(ctx);
  for (const Frame& frame : frames) {
    trace->frames_.emplace_back(new DuktapeStackFrame(
        ToCef(frame.file), FrameFunctionName(frame.name), frame.line));
  }
  return trace;
}

CefRefPtr<CefV8StackFrame> DuktapeStackTrace::GetFrame(int index) {
  if (index < 0 || index >= GetFrameCount()) {
    return nullptr;
  }
  return frames_[static_cast<size_t>(index)];
}

}  // namespace velto::renderer
