/*
 * Copies the message, file, line and source text of a thrown value into strings of its own, so the
 * result does not refer back to the Duktape heap. Create() reads the value in a protected call,
 * then uses LineOf() to cut the failing line out of the source when the error belongs to it.
 */
#include "platform/renderer/duktape/duktape_exception.h"

#include <algorithm>
#include <string>

#include "platform/renderer/duktape/duktape_protected.h"
#include "platform/renderer/duktape/duktape_string.h"

namespace velto::renderer {

namespace {

CefString ToCef(const std::string& cesu8) {
  return CefString(FromCesu8(cesu8.data(), cesu8.size()));
}

// Line |line| (1-based) of |code|, without its line break.
std::u16string LineOf(const std::u16string& code, int line) {
  size_t start = 0;
  for (int i = 1; i < line; ++i) {
    start = code.find(u'\n', start);
    if (start == std::u16string::npos) {
      return std::u16string();
    }
    ++start;
  }
  size_t end = code.find(u'\n', start);
  if (end == std::u16string::npos) {
    end = code.size();
  }
  if (end > start && code[end - 1] == u'\r') {
    --end;
  }
  return code.substr(start, end - start);
}

}  // namespace

// static
CefRefPtr<DuktapeException> DuktapeException::Create(
    duk_context* ctx,
    const CefString& code,
    const CefString& script_url,
    int start_line) {
  CefRefPtr<DuktapeException> result(new DuktapeException());
  std::string message;
  std::string file;
  int line = 0;
  duk_dup(ctx, -1);
  RunProtected(ctx, 1, [&](duk_context* c) {
    // Read before the text, which a throwing toString() could cut short.
    const duk_idx_t error = duk_get_top(c) - 1;
    if (duk_is_error(c, error)) {
      duk_get_prop_string(c, error, "lineNumber");
      line = static_cast<int>(duk_get_int(c, -1));
      duk_get_prop_string(c, error, "fileName");
      if (const char* name = duk_get_string(c, -1)) {
        file = name;
      }
    }
    duk_dup(c, error);
    duk_size_t length = 0;
    const char* text = duk_safe_to_lstring(c, -1, &length);
    message.assign(text, length);
  });
  duk_pop(ctx);
  result->message_ = ToCef("Uncaught " + message);
  result->line_number_ = line;
  const std::string url = ToCesu8(script_url);
  result->resource_name_ = ToCef(file.empty() ? url : file);
  const int first_line = std::max(start_line, 1);
  if (!code.empty() && file == url && line >= first_line) {
    result->source_line_ = LineOf(code.ToString16(), line - first_line + 1);
  }
  return result;
}

}  // namespace velto::renderer
