// Small files read and replaced whole (the cookie jar's); one implementation
// file per OS.
#ifndef PLATFORM_OS_WHOLE_FILE_H_
#define PLATFORM_OS_WHOLE_FILE_H_

#include <optional>
#include <string>
#include <string_view>

namespace velto::os {

// |path|'s bytes, or nullopt when it cannot be read (it does not exist).
std::optional<std::string> ReadWholeFile(const std::string& path);

// Replaces |path| with |contents| so that a reader, or the next start after
// a crash, finds the old file or the new one whole, never a part: written
// beside it under another name, flushed to the disk, then renamed over it.
// False, with the system's reason in |error|, when that fails; the old file
// is then as it was.
bool ReplaceWholeFile(const std::string& path,
                      std::string_view contents,
                      std::string* error);

// Makes |path| and the directories above it that are missing; true when it
// is a directory afterwards.
bool MakeDirectories(const std::string& path);

}  // namespace velto::os

#endif  // PLATFORM_OS_WHOLE_FILE_H_
