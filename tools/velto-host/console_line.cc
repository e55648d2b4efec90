#include "tools/velto-host/console_line.h"

#include <cstdio>

#include "platform/common/string_util.h"

namespace velto::host {
namespace {

// What a terminal or a line reader would act on rather than show: C0 and
// C1 controls but the tab, DEL, and Unicode's line and paragraph
// separators.
bool NeedsEscape(char16_t c) {
  return (c < 0x20 && c != u'\t') || (c >= 0x7F && c <= 0x9F) || c == 0x2028 ||
         c == 0x2029;
}

std::u16string Escaped(const std::u16string& text) {
  std::u16string out;
  out.reserve(text.size());
  for (const char16_t c : text) {
    if (c == u'\\') {
      out += u"\\\\";
    } else if (c == u'\n') {
      out += u"\\n";
    } else if (c == u'\r') {
      out += u"\\r";
    } else if (NeedsEscape(c)) {
      char code[8];
      std::snprintf(code, sizeof(code), c < 0x100 ? "\\x%02X" : "\\u%04X",
                    static_cast<unsigned>(c));
      out += UTF8ToUTF16(code);
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

const char* ConsoleLevelWord(cef_log_severity_t level) {
  switch (level) {
    case LOGSEVERITY_VERBOSE:
      return "verbose";
    case LOGSEVERITY_WARNING:
      return "warning";
    case LOGSEVERITY_ERROR:
      return "error";
    default:
      // LOGSEVERITY_INFO, and the levels no message comes with.
      return "info";
  }
}

std::optional<cef_log_severity_t> ConsoleThreshold(std::string_view value) {
  if (value == "none") {
    return LOGSEVERITY_DISABLE;
  }
  if (value == "error") {
    return LOGSEVERITY_ERROR;
  }
  if (value == "warning") {
    return LOGSEVERITY_WARNING;
  }
  if (value == "info") {
    return LOGSEVERITY_INFO;
  }
  if (value == "all") {
    return LOGSEVERITY_VERBOSE;
  }
  return std::nullopt;
}

std::string ConsoleLine(cef_log_severity_t level,
                        const std::u16string& message,
                        const std::u16string& source,
                        int line) {
  return std::string("console ") + ConsoleLevelWord(level) + " " +
         UTF16ToUTF8(Escaped(source)) + ":" + std::to_string(line) + ": " +
         UTF16ToUTF8(Escaped(message));
}

}  // namespace velto::host
