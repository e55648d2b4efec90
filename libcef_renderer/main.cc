/*
 * Runs the CEF process from entry to exit. wWinMain returns 0 at once for a command line that
 * IsProcessTypeAdmitted turns down; otherwise it installs the crash filter, sets up CEF with a
 * SimpleApp and the sub-process path, and either returns the code CefExecuteProcess gives or runs
 * the message loop. That loop ends when SimpleHandler sees its last browser close.
 */
#include "libcef_renderer/main.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "include/cef_app.h"
#include "include/cef_web_plugin.h"
#include "libcef_renderer/simple_app.h"

namespace {

constexpr wchar_t kRendererTypeSwitch[] = L"--type=renderer";
constexpr wchar_t kPpapiTypeSwitch[] = L"--type=ppapi";
constexpr wchar_t kGpuProcessTypeSwitch[] = L"--type=gpu-process";

constexpr wchar_t kSubprocessFileName[] = L"\\veltoRenderer.exe";

// The longest path Windows hands out with the extended-length prefix.
constexpr DWORD kMaxModulePathUnits = 32768;

}  // namespace

LONG WINAPI TopLevelExceptionFilter(EXCEPTION_POINTERS* /*exception_info*/) {
  return EXCEPTION_EXECUTE_HANDLER;
}

std::wstring ModuleDirectoryFromPath(const std::wstring& module_path) {
  const size_t separator = module_path.find_last_of(L"\\/");
  if (separator == std::wstring::npos)
    return module_path;
  // The separator itself is cut off: C:\app\a.exe gives C:\app.
  return module_path.substr(0, separator);
}

std::wstring GetModuleDirectory() {
  // A full buffer means the path was cut, so grow it rather than start
  // sub-processes from a wrong directory.
  DWORD size = MAX_PATH;
  while (true) {
    std::wstring buffer(size, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), size);
    if (length == 0)
      return std::wstring();
    // On success the length leaves out the terminator and so is below the size; a cut path returns
    // the size itself. c_str() drops the unused zeros behind the path.
    if (length < size || size == kMaxModulePathUnits)
      return ModuleDirectoryFromPath(buffer.c_str());
    // Doubling from 260 reaches 16640, and the next step, 33280, is capped at 32768, where the
    // loop must end.
    size = std::min(size * 2, kMaxModulePathUnits);
  }
}

bool IsProcessTypeAdmitted(const std::wstring& command_line) {
  for (const wchar_t* type_switch :
       {kRendererTypeSwitch, kPpapiTypeSwitch, kGpuProcessTypeSwitch}) {
    if (command_line.find_first_of(type_switch) != std::wstring::npos)
      return true;
  }
  return false;
}

int APIENTRY wWinMain(HINSTANCE hInstance,
                      HINSTANCE /*hPrevInstance*/,
                      LPWSTR lpCmdLine,
                      int /*nCmdShow*/) {
  const std::wstring command_line(lpCmdLine ? lpCmdLine : L"");
  if (!IsProcessTypeAdmitted(command_line))
    return 0;

  SetUnhandledExceptionFilter(TopLevelExceptionFilter);
  CefEnableHighDPISupport();

  CefMainArgs main_args(hInstance);
  CefSettings settings;
  settings.single_process = false;
  settings.no_sandbox = true;

  CefRefPtr<SimpleApp> app(new SimpleApp(nullptr));

  // The directory has no trailing separator, which is why the file name starts with a backslash.
  const std::wstring subprocess_path =
      GetModuleDirectory() + kSubprocessFileName;
  CefString(&settings.browser_subprocess_path) = subprocess_path;

  CefInitialize(main_args, settings, app, nullptr);
  CefRefreshWebPlugins();

  const int exit_code = CefExecuteProcess(main_args, nullptr, nullptr);
  // CefExecuteProcess returns -1 in the browser process, which goes on to the message loop.
  if (exit_code >= 0)
    return exit_code;

  CefRunMessageLoop();
  CefShutdown();
  return 0;
}
