// The entry's crash filter and the pieces of its start-up that tests reach.
#ifndef LIBCEF_RENDERER_MAIN_H_
#define LIBCEF_RENDERER_MAIN_H_

#include <windows.h>

#include <string>

// Ends the process silently on any unhandled exception.
LONG WINAPI TopLevelExceptionFilter(EXCEPTION_POINTERS* exception_pointers);

// The executable's directory, without a trailing separator.
std::wstring GetModuleDirectory();

// The directory part of a module path: everything before its last backslash
// or slash, or the whole path when it has neither.
std::wstring ModuleDirectoryFromPath(const std::wstring& module_path);

// Whether the command line holds any character of the three process-type
// switches; a line without one is not a process CEF started.
bool IsProcessTypeAdmitted(const std::wstring& command_line);

#endif  // LIBCEF_RENDERER_MAIN_H_
