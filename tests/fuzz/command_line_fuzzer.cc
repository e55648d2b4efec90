// The command line from the process's arguments: the text wWinMain gets and
// the executable's process-type test on it, and CefCommandLine as the
// platform parses the same arguments.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "libcef_renderer/main.h"
#include "platform/common/command_line_impl.h"
#include "platform/common/string_util.h"
#include "platform/win32/startup_command_line.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// main.cc's rule, written out: one character of "--type=renderer",
// "--type=ppapi" or "--type=gpu-process" anywhere admits the line.
bool ReferenceAdmits(std::wstring_view line) {
  constexpr std::wstring_view kTypeSwitchCharacters = L"-=acdeginoprstuy";
  for (const wchar_t c : line) {
    if (kTypeSwitchCharacters.find(c) != std::wstring_view::npos)
      return true;
  }
  return false;
}

// Arguments are separated by NUL, which no argument can hold; the first is
// the program.
std::vector<std::string> SplitArgv(std::string_view bytes) {
  std::vector<std::string> argv;
  size_t start = 0;
  while (true) {
    const size_t end = bytes.find('\0', start);
    argv.emplace_back(bytes.substr(start, end - start));
    if (end == std::string_view::npos)
      return argv;
    start = end + 1;
  }
}

std::vector<std::u16string> Argv(CefRefPtr<CefCommandLine> command_line) {
  std::vector<CefString> argv;
  command_line->GetArgv(argv);
  std::vector<std::u16string> out;
  for (const CefString& arg : argv)
    out.push_back(arg.ToString16());
  return out;
}

std::vector<std::u16string> Arguments(CefRefPtr<CefCommandLine> command_line) {
  CefCommandLine::ArgumentList arguments;
  command_line->GetArguments(arguments);
  std::vector<std::u16string> out;
  for (const CefString& arg : arguments)
    out.push_back(arg.ToString16());
  return out;
}

// What GetSwitches lists is what HasSwitch and GetSwitchValue answer.
void CheckSwitchLookups(CefRefPtr<CefCommandLine> command_line) {
  CefCommandLine::SwitchMap switches;
  command_line->GetSwitches(switches);
  FUZZ_CHECK(command_line->HasSwitches() == !switches.empty());
  for (const auto& [name, value] : switches) {
    FUZZ_CHECK(command_line->HasSwitch(name));
    FUZZ_CHECK(command_line->GetSwitchValue(name) == value);
  }
}

void CheckSameCommandLine(CefRefPtr<CefCommandLine> a,
                          CefRefPtr<CefCommandLine> b) {
  FUZZ_CHECK(Argv(a) == Argv(b));
  FUZZ_CHECK(Arguments(a) == Arguments(b));
  CefCommandLine::SwitchMap a_switches, b_switches;
  a->GetSwitches(a_switches);
  b->GetSwitches(b_switches);
  FUZZ_CHECK(a_switches == b_switches);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> argv = SplitArgv(bytes);

  // The process-type test, on the text the start-up code hands wWinMain and
  // on the input taken as one line.
  const std::wstring line = velto::win32::BuildWinMainCommandLine(
      std::vector<std::string>(argv.begin() + 1, argv.end()));
  FUZZ_CHECK(IsProcessTypeAdmitted(line) == ReferenceAdmits(line));
  const std::wstring raw = velto::UTF8ToWide(bytes);
  FUZZ_CHECK(IsProcessTypeAdmitted(raw) == ReferenceAdmits(raw));

  // A program holding a quote has no command-line form: a Windows file name
  // cannot hold one.
  std::vector<std::string> program_argv = argv;
  std::erase(program_argv[0], '"');
  CefRefPtr<CefCommandLine> parsed =
      new velto::CommandLineImpl(program_argv, /*read_only=*/true);
  CheckSwitchLookups(parsed);
  CheckSameCommandLine(parsed, parsed->Copy());

  // The string form reads back as the same command line.
  CefRefPtr<CefCommandLine> reread = CefCommandLine::CreateCommandLine();
  reread->InitFromString(parsed->GetCommandLineString());
  CheckSameCommandLine(parsed, reread);
  return 0;
}
