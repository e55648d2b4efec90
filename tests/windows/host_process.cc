/*
 * Runs a child process with its standard streams redirected and gathers what it prints. Start
 * creates the pipes and the process, then hands the parent's ends to a HostProcess, whose two
 * threads append output and error text under one mutex until each pipe ends. A caller writes
 * input, closes it so the child sees its end, waits for the exit, and then reads the lines.
 * Waiting also joins the threads, so text read afterwards is complete. RunHost performs that
 * sequence in one call.
 */
#include "tests/windows/host_process.h"

#include <utility>

#include "tests/windows/wine_test_util.h"

namespace velto::test {
namespace {

constexpr wchar_t kHostName[] = L"velto-host.exe";

// Drops the newlines and keeps an unfinished last line: "a\n\nb" gives "a", "" and "b", while
// "a\n" gives just "a".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos;
       start = end + 1)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size())
    lines.push_back(text.substr(start));
  return lines;
}

// The child's end inheritable, ours not.
bool MakePipe(HANDLE* read, HANDLE* write, bool child_reads) {
  SECURITY_ATTRIBUTES attributes{sizeof(attributes), nullptr, TRUE};
  if (!CreatePipe(read, write, &attributes, 0))
    return false;
  // CreatePipe made both ends inheritable. If the child inherited our write end of its input,
  // closing ours would not end that input.
  SetHandleInformation(child_reads ? *write : *read, HANDLE_FLAG_INHERIT, 0);
  return true;
}

}  // namespace

// static
std::unique_ptr<HostProcess> HostProcess::Start(
    const std::wstring& program,
    const std::wstring& arguments,
    const std::wstring& input_file) {
  // With an input file |input| stays null, so Write returns false and CloseInput does nothing.
  HANDLE child_input = nullptr;
  HANDLE input = nullptr;
  if (input_file.empty()) {
    if (!MakePipe(&child_input, &input, true))
      return nullptr;
  } else {
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), nullptr, TRUE};
    child_input =
        CreateFileW(input_file.c_str(), GENERIC_READ, FILE_SHARE_READ,
                    &attributes, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (child_input == INVALID_HANDLE_VALUE)
      return nullptr;
  }
  HANDLE output = nullptr;
  HANDLE child_output = nullptr;
  HANDLE error = nullptr;
  HANDLE child_error = nullptr;
  // A pipe that fails leaves its handles null, which the condition on CreateProcessW below turns
  // into a failed start.
  MakePipe(&output, &child_output, false);
  MakePipe(&error, &child_error, false);

  std::wstring line = L"\"" + program + L"\"";
  if (!arguments.empty())
    line += L" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = child_input;
  startup.hStdOutput = child_output;
  startup.hStdError = child_error;
  PROCESS_INFORMATION info{};
  // Handles must be inherited for the redirected streams to work. The command line is passed as a
  // writable buffer because CreateProcessW may modify it.
  const BOOL created =
      output && error &&
      CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0,
                     nullptr, nullptr, &startup, &info);
  // Only the child holds its ends now, so its end is the pipes' end.
  for (HANDLE handle : {child_input, child_output, child_error}) {
    if (handle)
      CloseHandle(handle);
  }
  if (!created) {
    for (HANDLE handle : {input, output, error}) {
      if (handle)
        CloseHandle(handle);
    }
    return nullptr;
  }
  CloseHandle(info.hThread);
  return std::unique_ptr<HostProcess>(
      new HostProcess(info.hProcess, input, output, error));
}

HostProcess::HostProcess(HANDLE process,
                         HANDLE input,
                         HANDLE output,
                         HANDLE error)
    : process_(process), input_(input) {
  // One thread per pipe, so a child that fills one stream is never stuck while the other is being
  // read.
  output_reader_ = std::thread([this, output] { Collect(output, &output_); });
  error_reader_ = std::thread([this, error] { Collect(error, &error_); });
}

// The child is ended before the readers are joined: they stop at the end of their pipes, which a
// running child holds open.
HostProcess::~HostProcess() {
  if (WaitForSingleObject(process_, 0) != WAIT_OBJECT_0) {
    TerminateProcess(process_, 1);
    WaitForSingleObject(process_, INFINITE);
  }
  CloseInput();
  JoinReaders();
  CloseHandle(process_);
}

// Loops because a write may take only part of the text. Empty text succeeds while the input is
// open.
bool HostProcess::Write(std::string_view text) {
  while (input_ && !text.empty()) {
    DWORD written = 0;
    if (!WriteFile(input_, text.data(), static_cast<DWORD>(text.size()),
                   &written, nullptr))
      return false;
    text.remove_prefix(written);
  }
  return input_ != nullptr;
}

void HostProcess::CloseInput() {
  if (input_)
    CloseHandle(input_);
  // Null marks the input closed, so the destructor can call this again.
  input_ = nullptr;
}

// A child that outlasts the timeout is terminated and gives no exit code, but what it printed
// remains readable.
std::optional<DWORD> HostProcess::WaitForExit(DWORD timeout_ms) {
  const bool ended = WaitForSingleObject(process_, timeout_ms) == WAIT_OBJECT_0;
  if (!ended) {
    TerminateProcess(process_, 1);
    WaitForSingleObject(process_, INFINITE);
  }
  JoinReaders();
  if (!ended)
    return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  return code;
}

// Locks because a reader may still be appending; before the exit, the last line may be partial.
std::vector<std::string> HostProcess::OutputLines() const {
  std::lock_guard lock(mutex_);
  return Lines(output_);
}

std::vector<std::string> HostProcess::ErrorLines() const {
  std::lock_guard lock(mutex_);
  return Lines(error_);
}

// Runs on a reader thread and owns |pipe|. The blocking read is made outside the lock, so callers
// asking for lines do not wait on the child.
void HostProcess::Collect(HANDLE pipe, std::string* text) {
  char buffer[4096];
  DWORD n = 0;
  while (ReadFile(pipe, buffer, sizeof(buffer), &n, nullptr) && n > 0) {
    std::lock_guard lock(mutex_);
    text->append(buffer, n);
  }
  CloseHandle(pipe);
}

void HostProcess::JoinReaders() {
  // Already joined when WaitForExit ran before the destructor.
  if (output_reader_.joinable())
    output_reader_.join();
  if (error_reader_.joinable())
    error_reader_.join();
}

// A host that cannot start gives a HostRun with nothing filled in.
HostRun RunHost(const std::wstring& arguments, std::string_view input) {
  HostRun run;
  std::unique_ptr<HostProcess> host = HostProcess::Start(
      BuildDirectory() + L"\\" + kHostName, arguments, std::wstring());
  if (!host)
    return run;
  host->Write(input);
  // Without this, a host that reads to the end of its input would run until the timeout.
  host->CloseInput();
  run.exit_code = host->WaitForExit(kExitTimeoutMs);
  run.output = host->OutputLines();
  run.error = host->ErrorLines();
  return run;
}

}  // namespace velto::test
