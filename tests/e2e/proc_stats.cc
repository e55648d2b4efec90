/*
 * Parses the text files under /proc afresh for each query and keeps nothing between calls, so a
 * process or thread that ends midway just yields less.
 */
#include "tests/e2e/proc_stats.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "tests/e2e/test_env.h"

namespace velto::e2e {

std::optional<long> StatusKb(pid_t pid, std::string_view field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  const std::string prefix = std::string(field) + ":";
  for (std::string line; std::getline(in, line);) {
    // For "VmHWM:   70000 kB", stol skips the blanks and stops before " kB", giving 70000.
    if (line.starts_with(prefix))
      return std::stol(line.substr(prefix.size()));
  }
  return std::nullopt;
}

std::vector<pid_t> ChildPids(pid_t pid) {
  std::vector<pid_t> children;
  std::error_code ec;
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  // Threads may end while they are listed.
  for (std::filesystem::directory_iterator it(tasks, ec), end; !ec && it != end;
       it.increment(ec)) {
    // A thread that has ended leaves a stream that reads nothing.
    std::ifstream in(it->path() / "children");
    for (pid_t child; in >> child;)
      children.push_back(child);
  }
  return children;
}

bool ResidentSizesAreMeaningful() {
  return !kUnderSanitizer;
}

}  // namespace velto::e2e
