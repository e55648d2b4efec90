/*
 * Turns the event log into a verdict on how each renderer ended, and searches a program's error
 * output for a sanitizer's report. AbnormalRendererEnds pairs each renderer's process.start with
 * its process.exit, leaves out the normal ends and has EndOf sort the rest; CountEnds tallies them
 * and Describe puts the tally into words. FindSanitizerReport stands apart and works on plain
 * text. Nothing here keeps state between calls.
 */
#include "tests/e2e/renderer_ends.h"

#include <algorithm>
#include <array>

namespace velto::e2e {
namespace {

// Names that only a sanitizer's report holds (its errors, warnings and
// failed checks alike); UBSan's says "file:line:col: runtime error: ..."
// without its name.
constexpr std::array<std::string_view, 5> kReportMarks = {
    "AddressSanitizer", "LeakSanitizer", "ThreadSanitizer",
    "UndefinedBehaviorSanitizer", "runtime error: "};

// The platform's reason is read before the status, so an exit with both "unload timeout" and
// "killed" is kUnloadTimeout, not kKilled. An unknown reason falls through to the status, and an
// unknown status becomes kExitCode.
RendererEnd EndOf(const nlohmann::json& exit) {
  const std::string platform_kill = exit.value("platform_kill", "");
  if (platform_kill == "unload timeout")
    return RendererEnd::kUnloadTimeout;
  if (platform_kill == "protocol error")
    return RendererEnd::kProtocolError;
  if (platform_kill == "exit timeout")
    return RendererEnd::kExitTimeout;
  const std::string status = exit.value("status", "");
  if (status == "crashed")
    return RendererEnd::kCrashed;
  if (status == "killed")
    return RendererEnd::kKilled;
  return RendererEnd::kExitCode;
}

bool EndedNormally(const nlohmann::json& exit) {
  return exit.value("status", "") == "normal" &&
         !exit.contains("platform_kill");
}

}  // namespace

const char* RendererEndName(RendererEnd end) {
  switch (end) {
    case RendererEnd::kCrashed:
      return "crashed";
    case RendererEnd::kExitCode:
      return "exited with a code";
    case RendererEnd::kKilled:
      return "killed";
    case RendererEnd::kUnloadTimeout:
      return "unload timeout";
    case RendererEnd::kProtocolError:
      return "protocol error";
    case RendererEnd::kExitTimeout:
      return "exit timeout";
    case RendererEnd::kUnrecorded:
      return "no recorded end";
  }
  return "?";
}

std::vector<AbnormalEnd> AbnormalRendererEnds(const Events& events) {
  std::vector<AbnormalEnd> ends;
  const Events exits = Filter(events, "process.exit");
  for (const nlohmann::json& start : Filter(events, "process.start")) {
    if (start.value("type", "") != "renderer")
      continue;
    AbnormalEnd end;
    end.pid = start.value("child", -1);
    end.browser_process = start.value("pid", -1);
    // Both pids must match, so an exit logged by another browser process is not taken for this
    // one.
    for (const nlohmann::json& exit : exits) {
      if (exit.value("type", "") == "renderer" &&
          exit.value("child", -1) == end.pid &&
          exit.value("pid", -1) == end.browser_process) {
        end.exit = exit;
      }
    }
    // end.end still holds its default here, kUnrecorded.
    if (end.exit.is_null()) {
      ends.push_back(std::move(end));
    } else if (!EndedNormally(end.exit)) {
      end.end = EndOf(end.exit);
      ends.push_back(std::move(end));
    }
  }
  return ends;
}

// Only ways that occurred get a key, so the result can be compared directly with a map of expected
// ends.
RendererEndCounts CountEnds(const std::vector<AbnormalEnd>& ends) {
  RendererEndCounts counts;
  for (const AbnormalEnd& end : ends)
    ++counts[end.end];
  return counts;
}

std::string Describe(const RendererEndCounts& counts) {
  if (counts.empty())
    return "none";
  std::string text;
  for (const auto& [end, count] : counts) {
    if (!text.empty())
      text += ", ";
    text += std::to_string(count) + " " + RendererEndName(end);
  }
  return text;
}

std::optional<std::string> FindSanitizerReport(std::string_view text) {
  // A page may write anything to its console, which velto-host notes on
  // these lines; a report never starts inside one.
  constexpr std::string_view kConsoleLine = "velto-host: console ";
  // For "a\nb" begin goes 0, 2, 4: a last line without a newline is still searched, and begin then
  // passes the size and ends the loop.
  for (size_t begin = 0; begin < text.size();) {
    size_t end = text.find('\n', begin);
    if (end == std::string_view::npos)
      end = text.size();
    const std::string_view line = text.substr(begin, end - begin);
    begin = end + 1;
    if (line.starts_with(kConsoleLine))
      continue;
    for (std::string_view mark : kReportMarks) {
      if (line.find(mark) != std::string_view::npos)
        return std::string(line);
    }
  }
  return std::nullopt;
}

}  // namespace velto::e2e
