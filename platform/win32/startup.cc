// The process entry point on builds that are not Windows: it hands wWinMain
// what the Windows loader would.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/common/command_line_impl.h"
#include "platform/common/exit_threads.h"
#include "platform/win32/startup_command_line.h"

namespace {

// Windows loads an executable's image at this address by default.
const auto kImageBase = reinterpret_cast<HINSTANCE>(0x400000);
constexpr int kShowNormal = 1;

}  // namespace

int main(int argc, char** argv) {
  velto::NoteThreadsAtStart();
  std::vector<std::string> args(argv, argv + argc);
  velto::SetProcessArgv(args);
  std::vector<std::string> after_program;
  if (!args.empty()) {
    after_program.assign(args.begin() + 1, args.end());
  }
  std::wstring command_line =
      velto::win32::BuildWinMainCommandLine(after_program);
  // wWinMain may write into its command line, so it gets its own buffer.
  std::vector<wchar_t> buffer(command_line.begin(), command_line.end());
  buffer.push_back(L'\0');
  const int exit_code =
      wWinMain(kImageBase, nullptr, buffer.data(), kShowNormal);
  velto::TraceThreadsLeftAtExit();
  return exit_code;
}
