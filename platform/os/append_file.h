// Files that many processes append to at once (the event log); one
// implementation file per OS.
#ifndef PLATFORM_OS_APPEND_FILE_H_
#define PLATFORM_OS_APPEND_FILE_H_

#include <string>
#include <string_view>

namespace velto::os {

// Opens |path| for appending, creating it; -1 on failure. Each
// AppendToFile lands at the end whole, even while other processes append.
int OpenForAppend(const std::string& path);
void AppendToFile(int fd, std::string_view data);

}  // namespace velto::os

#endif  // PLATFORM_OS_APPEND_FILE_H_
