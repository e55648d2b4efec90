// What /proc says about a running process: its memory and its children.
#ifndef TESTS_E2E_PROC_STATS_H_
#define TESTS_E2E_PROC_STATS_H_

#include <sys/types.h>

#include <optional>
#include <string_view>
#include <vector>

namespace velto::e2e {

// A "kB" line of /proc/|pid|/status (VmRSS, VmHWM, ...), in kilobytes;
// nullopt once the process has gone.
std::optional<long> StatusKb(pid_t pid, std::string_view field);

// The children of |pid|, from every one of its threads.
std::vector<pid_t> ChildPids(pid_t pid);

// False in sanitizer builds, whose allocators hold freed memory back for a
// while: resident sizes there say nothing about leaks.
bool ResidentSizesAreMeaningful();

}  // namespace velto::e2e

#endif  // TESTS_E2E_PROC_STATS_H_
