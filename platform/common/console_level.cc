/*
 * Maps a console level to its name and log severity by indexing one constant table, and a name
 * back to its level by scanning that table for an exact match.
 */
#include "platform/common/console_level.h"

#include <array>
#include <cstddef>

namespace velto {
namespace {

struct LevelName {
  ConsoleLevel level;
  const char* name;
  // The same text as |name| in UTF-16, so that a lookup by name needs no conversion.
  std::u16string_view wide_name;
  cef_log_severity_t severity;
};

constexpr std::array<LevelName, 4> kLevels = {{
    {ConsoleLevel::kVerbose, "verbose", u"verbose", LOGSEVERITY_DEBUG},
    {ConsoleLevel::kInfo, "info", u"info", LOGSEVERITY_INFO},
    {ConsoleLevel::kWarning, "warning", u"warning", LOGSEVERITY_WARNING},
    {ConsoleLevel::kError, "error", u"error", LOGSEVERITY_ERROR},
}};
// Find() uses the enumerator's number as the index, so a misplaced entry has to fail the build.
static_assert([] {
  for (size_t i = 0; i < kLevels.size(); ++i) {
    if (static_cast<size_t>(kLevels[i].level) != i)
      return false;
  }
  return true;
}());

const LevelName& Find(ConsoleLevel level) {
  return kLevels[static_cast<size_t>(level)];
}

}  // namespace

const char* ConsoleLevelName(ConsoleLevel level) {
  return Find(level).name;
}

std::optional<ConsoleLevel> ConsoleLevelFromName(std::u16string_view name) {
  for (const LevelName& entry : kLevels) {
    if (entry.wide_name == name)
      return entry.level;
  }
  return std::nullopt;
}

cef_log_severity_t ConsoleLevelSeverity(ConsoleLevel level) {
  return Find(level).severity;
}

}  // namespace velto
