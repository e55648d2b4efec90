// The Win32 types and calls the executable uses, for builds that are not
// Windows. Windows come from the platform's window table.
#ifndef PLATFORM_WIN32_WINDOWS_H_
#define PLATFORM_WIN32_WINDOWS_H_

#include <cstdint>

// Win32 spells these names; they keep its spelling.
// NOLINTBEGIN(readability-identifier-naming, bugprone-reserved-identifier)

#define WINAPI
#define CALLBACK
#define APIENTRY

using BOOL = int;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using UINT = unsigned int;
using WCHAR = wchar_t;
using LPWSTR = wchar_t*;
using LPCWSTR = const wchar_t*;
using LPSTR = char*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Separate struct types make each handle a distinct pointer type, so passing an HMENU for an HWND
// fails to compile. HMODULE and HINSTANCE share one type and mix freely.
struct HWND__;
struct HINSTANCE__;
struct HMENU__;
using HWND = HWND__*;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
using HMENU = HMENU__*;

// Counts the terminating null, leaving 259 characters for the path itself.
constexpr DWORD MAX_PATH = 260;

struct RECT {
  LONG left;
  LONG top;
  // Right and bottom are exclusive: left 10 and right 110 make a width of 100.
  LONG right;
  LONG bottom;
};
using LPRECT = RECT*;

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000L;
// WS_OVERLAPPED is zero and can't be tested with a mask; a window is overlapped when neither this
// bit nor WS_CHILD is set.
constexpr DWORD WS_POPUP = 0x80000000L;
constexpr DWORD WS_CHILD = 0x40000000L;
constexpr DWORD WS_MINIMIZE = 0x20000000L;
constexpr DWORD WS_VISIBLE = 0x10000000L;
constexpr DWORD WS_DISABLED = 0x08000000L;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000L;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000L;
constexpr DWORD WS_MAXIMIZE = 0x01000000L;
// Equals WS_BORDER | WS_DLGFRAME, so a test for a caption must compare both bits, not just check
// for nonzero.
constexpr DWORD WS_CAPTION = 0x00C00000L;
constexpr DWORD WS_BORDER = 0x00800000L;
constexpr DWORD WS_DLGFRAME = 0x00400000L;
constexpr DWORD WS_VSCROLL = 0x00200000L;
constexpr DWORD WS_HSCROLL = 0x00100000L;
constexpr DWORD WS_SYSMENU = 0x00080000L;
constexpr DWORD WS_THICKFRAME = 0x00040000L;
constexpr DWORD WS_GROUP = 0x00020000L;
constexpr DWORD WS_TABSTOP = 0x00010000L;
// This and WS_MAXIMIZEBOX reuse the bits of WS_GROUP and WS_TABSTOP; which meaning applies depends
// on the kind of window.
constexpr DWORD WS_MINIMIZEBOX = 0x00020000L;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000L;
// Comes to 0x00CF0000.
constexpr DWORD WS_OVERLAPPEDWINDOW = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU |
                                      WS_THICKFRAME | WS_MINIMIZEBOX |
                                      WS_MAXIMIZEBOX;

// The cast yields the lowest int, -2147483648, which no ordinary coordinate or size uses.
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// Results of an unhandled-exception filter.
constexpr LONG EXCEPTION_EXECUTE_HANDLER = 1;
constexpr LONG EXCEPTION_CONTINUE_SEARCH = 0;
// Resumes at the point of the exception, whereas EXCEPTION_CONTINUE_SEARCH leaves it to the
// default handling.
constexpr LONG EXCEPTION_CONTINUE_EXECUTION = -1;

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;

struct EXCEPTION_RECORD {
  DWORD ExceptionCode;
  DWORD ExceptionFlags;
  void* ExceptionAddress;
};
// Declared without members here, so code can pass the pointer along but not read registers through
// it.
struct CONTEXT;
struct EXCEPTION_POINTERS {
  EXCEPTION_RECORD* ExceptionRecord;
  CONTEXT* ContextRecord;
};
using PEXCEPTION_POINTERS = EXCEPTION_POINTERS*;
using LPTOP_LEVEL_EXCEPTION_FILTER = LONG(WINAPI*)(EXCEPTION_POINTERS*);

// These codes have the top bit set and need the unsigned DWORD; in a LONG they would turn
// negative.
constexpr DWORD EXCEPTION_ACCESS_VIOLATION = 0xC0000005;
constexpr DWORD EXCEPTION_ILLEGAL_INSTRUCTION = 0xC000001D;
constexpr DWORD EXCEPTION_INT_DIVIDE_BY_ZERO = 0xC0000094;
constexpr DWORD EXCEPTION_STACK_OVERFLOW = 0xC00000FD;
constexpr DWORD STATUS_STACK_BUFFER_OVERRUN = 0xC0000409;

// kernel32
LPTOP_LEVEL_EXCEPTION_FILTER WINAPI
SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter);
// In Win32 the result excludes the terminator and is 0 on failure. A result equal to size means
// the path was cut short, with ERROR_INSUFFICIENT_BUFFER as the last error.
DWORD WINAPI GetModuleFileNameW(HMODULE module, LPWSTR filename, DWORD size);
DWORD WINAPI GetLastError();
void WINAPI SetLastError(DWORD error);

// user32
BOOL WINAPI GetWindowRect(HWND hwnd, LPRECT rect);
BOOL WINAPI SetWindowTextW(HWND hwnd, LPCWSTR text);
// For a child window x and y are relative to the parent's client area, while GetWindowRect reports
// screen coordinates.
BOOL WINAPI
MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL WINAPI IsWindow(HWND hwnd);

// The entry point that the start-up code calls.
int APIENTRY wWinMain(HINSTANCE instance,
                      HINSTANCE prev_instance,
                      LPWSTR command_line,
                      int show_command);

// NOLINTEND(readability-identifier-naming, bugprone-reserved-identifier)

#endif  // PLATFORM_WIN32_WINDOWS_H_
