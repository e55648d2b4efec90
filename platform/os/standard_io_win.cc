// Standard handles of a console program. They are written with WriteFile,
// not stdio, so that no "\n" becomes "\r\n".
#include <windows.h>

#include <cstdlib>
#include <string>

#include "platform/os/standard_io.h"

namespace velto::os {
namespace {

std::wstring Wide(const std::string& utf8) {
  const int size = MultiByteToWideChar(
      CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                      wide.data(), size);
  return wide;
}

bool IsOpen(HANDLE handle) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

void WriteAll(DWORD which, std::string_view text) {
  const HANDLE handle = GetStdHandle(which);
  if (!IsOpen(handle))
    return;
  while (!text.empty()) {
    DWORD written = 0;
    if (!WriteFile(handle, text.data(), static_cast<DWORD>(text.size()),
                   &written, nullptr) ||
        written == 0)
      return;
    text.remove_prefix(written);
  }
}

}  // namespace

InputKind StandardInputKind() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (!IsOpen(input))
    return InputKind::kClosed;
  switch (GetFileType(input)) {
    case FILE_TYPE_DISK:
      return InputKind::kFile;
    case FILE_TYPE_CHAR:
    case FILE_TYPE_PIPE:
      return InputKind::kStream;
    default:
      return InputKind::kClosed;
  }
}

bool ReadAllStandardInput(std::string* text, std::string* error) {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (!IsOpen(input))
    return true;
  char buffer[65536];
  while (true) {
    DWORD n = 0;
    if (!ReadFile(input, buffer, sizeof(buffer), &n, nullptr)) {
      const DWORD code = GetLastError();
      // The writer closed its end: that is the end of the input.
      if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF)
        return true;
      *error = "cannot read stdin: error " + std::to_string(code);
      return false;
    }
    if (n == 0)
      return true;
    text->append(buffer, n);
  }
}

void WriteStandardOutput(std::string_view text) {
  WriteAll(STD_OUTPUT_HANDLE, text);
}

void WriteStandardError(std::string_view text) {
  WriteAll(STD_ERROR_HANDLE, text);
}

bool SetEnvironmentValue(const std::string& name, const std::string& value) {
  // The C runtime keeps a copy of its own, which getenv reads; the system's
  // is what children inherit.
  const std::string entry = name + "=" + value;
  return _putenv(entry.c_str()) == 0 &&
         SetEnvironmentVariableW(Wide(name).c_str(), Wide(value).c_str()) !=
             FALSE;
}

bool IsExecutableFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string_view ExecutableSuffix() {
  return ".exe";
}

}  // namespace velto::os
