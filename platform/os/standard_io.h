// The process's standard input, output and error as a console tool uses
// them, and the few file and environment checks such a tool makes; one
// implementation file per OS.
#ifndef PLATFORM_OS_STANDARD_IO_H_
#define PLATFORM_OS_STANDARD_IO_H_

#include <string>
#include <string_view>

namespace velto::os {

enum class InputKind {
  // Not open: an input without anything in it.
  kClosed,
  // A regular file: all of it is there already.
  kFile,
  // A terminal, a pipe or a socket: whoever writes it may wait for what the
  // process prints before writing more.
  kStream,
};

InputKind StandardInputKind();

// Everything until the end of standard input; a closed one is empty. False,
// with |error| set, when it cannot be read.
bool ReadAllStandardInput(std::string* text, std::string* error);

// All of |text|, in one piece where the OS allows. What cannot be written
// (a reader that went away) is dropped, as stdio would drop it. Bytes go as
// they are: no newline is translated.
void WriteStandardOutput(std::string_view text);
void WriteStandardError(std::string_view text);

// Sets |name| for this process and for the processes it starts from now
// on. |value| is UTF-8 and not empty.
bool SetEnvironmentValue(const std::string& name, const std::string& value);

// Whether |path| is a regular file that this process may start.
bool IsExecutableFile(const std::string& path);

// What an executable's file name ends with: ".exe" on Windows.
std::string_view ExecutableSuffix();

}  // namespace velto::os

#endif  // PLATFORM_OS_STANDARD_IO_H_
