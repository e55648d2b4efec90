// The role of this process, from its --type switch.
#ifndef PLATFORM_COMMON_PROCESS_ROLE_H_
#define PLATFORM_COMMON_PROCESS_ROLE_H_

#include <string>

namespace velto {

enum class ProcessRole { kBrowser, kRenderer, kOther };

ProcessRole CurrentProcessRole();
// The --type value; empty in the browser process.
std::string CurrentProcessType();

}  // namespace velto

#endif  // PLATFORM_COMMON_PROCESS_ROLE_H_
