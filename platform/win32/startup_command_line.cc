#include "platform/win32/startup_command_line.h"

#include <string_view>

#include "platform/common/string_util.h"

namespace velto::win32 {

namespace {

void AppendQuoted(std::string_view arg, std::string* out) {
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string_view::npos) {
    out->append(arg);
    return;
  }
  out->push_back('"');
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      // Backslashes before a quote are read in pairs; the odd one escapes
      // the quote itself.
      out->append(2 * backslashes + 1, '\\');
    } else {
      out->append(backslashes, '\\');
    }
    backslashes = 0;
    out->push_back(c);
  }
  // Doubled so the closing quote is not escaped.
  out->append(2 * backslashes, '\\');
  out->push_back('"');
}

}  // namespace

std::wstring BuildWinMainCommandLine(
    const std::vector<std::string>& args_after_program) {
  std::string line;
  for (size_t i = 0; i < args_after_program.size(); ++i) {
    if (i > 0) {
      line.push_back(' ');
    }
    AppendQuoted(args_after_program[i], &line);
  }
  return UTF8ToWide(line);
}

}  // namespace velto::win32
