// CefCommandLine over an argument vector, parsed as Chromium parses one.
#ifndef PLATFORM_COMMON_COMMAND_LINE_IMPL_H_
#define PLATFORM_COMMON_COMMAND_LINE_IMPL_H_

#include <map>
#include <string>
#include <vector>

#include "include/cef_command_line.h"

namespace velto {

// Records the arguments the start-up code received (argv[0] first); the
// global command line is built from them.
void SetProcessArgv(std::vector<std::string> argv);
std::vector<std::string> ProcessArgv();

class CommandLineImpl : public CefCommandLine {
 public:
  CommandLineImpl() = default;
  CommandLineImpl(const std::vector<std::string>& argv, bool read_only);

  // CefCommandLine methods.
  bool IsValid() override;
  bool IsReadOnly() override;
  CefRefPtr<CefCommandLine> Copy() override;
  void InitFromArgv(int argc, const char* const* argv) override;
  void InitFromString(const CefString& command_line) override;
  void Reset() override;
  void GetArgv(std::vector<CefString>& argv) override;
  CefString GetCommandLineString() override;
  CefString GetProgram() override;
  void SetProgram(const CefString& program) override;
  bool HasSwitches() override;
  bool HasSwitch(const CefString& name) override;
  CefString GetSwitchValue(const CefString& name) override;
  void GetSwitches(SwitchMap& switches) override;
  void AppendSwitch(const CefString& name) override;
  void AppendSwitchWithValue(const CefString& name,
                             const CefString& value) override;
  bool HasArguments() override;
  void GetArguments(ArgumentList& arguments) override;
  void AppendArgument(const CefString& argument) override;

 private:
  IMPLEMENT_REFCOUNTING(CommandLineImpl);

  void Init(const std::vector<std::u16string>& argv);
  void AppendSwitchInternal(const std::u16string& switch_string,
                            const std::u16string& value);

  // As Chromium keeps it: argv_[0] the program, then the switches (as
  // written, name lower-cased), from begin_args_ on the arguments (which may
  // include the "--" terminator).
  std::vector<std::u16string> argv_{std::u16string()};
  size_t begin_args_ = 1;
  std::map<std::u16string, std::u16string> switches_;
  bool read_only_ = false;
};

}  // namespace velto

#endif  // PLATFORM_COMMON_COMMAND_LINE_IMPL_H_
