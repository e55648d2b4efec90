// velto-host.exe started by a test with its standard streams on pipes (or
// its input on a file), as a program that drives it would start it.
#ifndef TESTS_WINDOWS_HOST_PROCESS_H_
#define TESTS_WINDOWS_HOST_PROCESS_H_

#include <windows.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace velto::test {

class HostProcess {
 public:
  // Starts |program| with |arguments| (already quoted). Its standard input
  // is the file |input_file|, or, when that is empty, a pipe that Write()
  // feeds. Null when it cannot be started.
  static std::unique_ptr<HostProcess> Start(const std::wstring& program,
                                            const std::wstring& arguments,
                                            const std::wstring& input_file);

  HostProcess(const HostProcess&) = delete;
  HostProcess& operator=(const HostProcess&) = delete;
  // Kills the program if it still runs.
  ~HostProcess();

  // False once the program no longer reads its input pipe.
  bool Write(std::string_view text);
  // The end of its input.
  void CloseInput();
  // The exit code, once it has ended within |timeout_ms| and closed its
  // output; nullopt otherwise, and then it is killed.
  std::optional<DWORD> WaitForExit(DWORD timeout_ms);
  // What it wrote, line by line without the "\n"; complete after
  // WaitForExit.
  std::vector<std::string> OutputLines() const;
  std::vector<std::string> ErrorLines() const;

 private:
  HostProcess(HANDLE process, HANDLE input, HANDLE output, HANDLE error);

  // Reads |pipe| into |text| until the program's end closes it.
  void Collect(HANDLE pipe, std::string* text);
  void JoinReaders();

  const HANDLE process_;
  HANDLE input_;
  mutable std::mutex mutex_;
  std::string output_;
  std::string error_;
  std::thread output_reader_;
  std::thread error_reader_;
};

struct HostRun {
  std::optional<DWORD> exit_code;
  std::vector<std::string> output;
  std::vector<std::string> error;
};

// velto-host.exe from the build directory with |arguments|, |input| on its
// standard input pipe, which then ends; what it printed once it has exited.
HostRun RunHost(const std::wstring& arguments, std::string_view input);

}  // namespace velto::test

#endif  // TESTS_WINDOWS_HOST_PROCESS_H_
