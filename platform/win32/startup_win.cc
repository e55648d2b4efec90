// libcef.dll's start-up: the platform's global command line comes from the
// process's own command line, split as CommandLineToArgvW splits it.
#include <windows.h>

#include <string>
#include <vector>

#include "include/cef_command_line.h"
#include "platform/common/command_line_impl.h"

BOOL WINAPI DllMain(HINSTANCE /*instance*/, DWORD reason, LPVOID /*reserved*/) {
  if (reason != DLL_PROCESS_ATTACH)
    return TRUE;
  CefRefPtr<velto::CommandLineImpl> command_line(new velto::CommandLineImpl());
  command_line->InitFromString(GetCommandLineW());
  std::vector<CefString> argv;
  command_line->GetArgv(argv);
  std::vector<std::string> utf8;
  for (const CefString& arg : argv)
    utf8.push_back(arg.ToString());
  velto::SetProcessArgv(std::move(utf8));
  return TRUE;
}
