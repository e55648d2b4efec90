// Processes on Windows. Descriptors are handle values, which Win32
// keeps within 32 bits (HandleToLong) so they travel as ints.
#include <windows.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "platform/os/process.h"
#include "platform/os/termination_status.h"
#include "platform/os/wide_string_win.h"

namespace velto::os {
namespace {

std::string ErrorText(const char* what, DWORD error) {
  return std::string(what) + " failed: error " + std::to_string(error);
}

bool IsFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// One argument as CommandLineToArgvW reads it back.
void AppendQuoted(const std::wstring& arg, std::wstring* line) {
  // An empty argument needs its quotes, or it would vanish from the line.
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) {
    line->append(arg);
    return;
  }
  line->push_back(L'"');
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are literal unless a quote follows them. Before a quote each is doubled and one
    // more escapes the quote, so one backslash and a quote become three backslashes and a quote;
    // before other characters the count stays.
    line->append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    line->push_back(c);
  }
  // The closing quote comes next, so trailing backslashes are doubled to keep it from being
  // escaped: a directory path ending in one backslash ends in two.
  line->append(2 * backslashes, L'\\');
  line->push_back(L'"');
}

// Children by pid: the process handle keeps the pid from being reused
// until the child is reaped.
struct Children {
  // Guards |processes| and the creation of |job|.
  std::mutex mutex;
  std::map<int, HANDLE> processes;
  HANDLE job = nullptr;
};

Children& GetChildren() {
  static Children children;
  return children;
}

// Every child joins it; closing the last handle, which Windows does when
// this process ends however it ends, kills them.
HANDLE KillOnCloseJob() {
  // Call with the children's mutex held, as LaunchProcess does. Locking it here would deadlock,
  // because std::mutex is not recursive.
  Children& children = GetChildren();
  if (!children.job) {
    children.job = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags =
        JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (children.job)
      SetInformationJobObject(children.job, JobObjectExtendedLimitInformation,
                              &limits, sizeof(limits));
  }
  return children.job;
}

// Removes the child from the table and passes its handle to the caller, who must close it. Null
// when |pid| is unknown or already taken.
HANDLE TakeChild(int pid) {
  Children& children = GetChildren();
  std::lock_guard<std::mutex> lock(children.mutex);
  auto it = children.processes.find(pid);
  if (it == children.processes.end())
    return nullptr;
  HANDLE process = it->second;
  children.processes.erase(it);
  return process;
}

// The table still owns the handle returned here, so it must not be closed before TakeChild has
// removed the entry.
HANDLE FindChild(int pid) {
  Children& children = GetChildren();
  std::lock_guard<std::mutex> lock(children.mutex);
  auto it = children.processes.find(pid);
  return it == children.processes.end() ? nullptr : it->second;
}

// Call only once the process has ended; before that Windows reports STILL_ACTIVE (259) as its
// code. Codes with the top bit set turn negative: 0xC0000005 becomes -1073741819.
int ExitCodeOf(HANDLE process) {
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  return static_cast<int>(code);
}

}  // namespace

std::string ExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  while (true) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(),
                                            static_cast<DWORD>(path.size()));
    if (length == 0)
      return std::string();
    // A buffer that is too small gets a cut path and a length equal to its size, so only a smaller
    // length proves the path whole. Otherwise the buffer doubles, from 260 to 520 and so on.
    if (length < path.size()) {
      path.resize(length);
      return Utf8(path);
    }
    path.resize(path.size() * 2);
  }
}

int CurrentProcessId() {
  return static_cast<int>(GetCurrentProcessId());
}

std::optional<std::string> ResolveExecutable(const std::string& windows_path) {
  const std::wstring path = Wide(windows_path);
  if (IsFile(path))
    return windows_path;
  // The suffix is ASCII, so it is four units long in the wide path and in the narrow one alike,
  // and one constant cuts both.
  constexpr size_t kExeLength = 4;
  if (path.size() > kExeLength &&
      CompareStringOrdinal(path.c_str() + path.size() - kExeLength, -1, L".exe",
                           -1, TRUE) == CSTR_EQUAL &&
      IsFile(path.substr(0, path.size() - kExeLength)))
    return windows_path.substr(0, windows_path.size() - kExeLength);
  return std::nullopt;
}

int DescriptorInChild(const LaunchOptions& options) {
  // |child_fd| has no effect here: with |inherit_fd| 412, the child must be told 412.
  return options.inherit_fd;
}

bool AdoptInheritedDescriptor(int fd) {
  const HANDLE handle = LongToHandle(fd);
  DWORD flags = 0;
  // Zero would be the null handle and -1 a pseudo handle for this process, so neither is accepted.
  // GetHandleInformation fails when the handle is not open.
  return fd > 0 && GetHandleInformation(handle, &flags) &&
         SetHandleInformation(handle, HANDLE_FLAG_INHERIT, 0);
}

int LaunchProcess(const std::string& path,
                  const LaunchOptions& options,
                  std::string* error) {
  const std::wstring program = Wide(path);
  std::wstring line;
  AppendQuoted(program, &line);
  for (const std::string& arg : options.args) {
    line.push_back(L' ');
    AppendQuoted(Wide(arg), &line);
  }

  // Only the channel's handle is handed down, not whatever else happens to
  // be inheritable in this process.
  HANDLE inherited =
      options.inherit_fd >= 0 ? LongToHandle(options.inherit_fd) : nullptr;
  SIZE_T attribute_size = 0;
  // This first call is meant to fail; it only reports how many bytes the list needs.
  InitializeProcThreadAttributeList(nullptr, 1, 0, &attribute_size);
  std::string attribute_storage(attribute_size, '\0');
  auto* attributes =
      reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attribute_storage.data());
  // The list keeps a pointer to |inherited| and not its value, so that variable has to outlive
  // CreateProcessW.
  const bool listed =
      inherited &&
      InitializeProcThreadAttributeList(attributes, 1, 0, &attribute_size) &&
      UpdateProcThreadAttribute(attributes, 0,
                                PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &inherited,
                                sizeof(inherited), nullptr, nullptr);
  // A handle named in the list must also be inheritable. The flag is on only around CreateProcessW
  // and is taken off again whether or not that succeeds.
  if (inherited && !SetHandleInformation(inherited, HANDLE_FLAG_INHERIT,
                                         HANDLE_FLAG_INHERIT)) {
    if (error)
      *error = ErrorText("SetHandleInformation", GetLastError());
    return -1;
  }

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  // The child starts suspended so that it runs no code before it has joined the job; processes it
  // starts itself then belong to the job by default too.
  const DWORD flags = CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT |
                      (listed ? EXTENDED_STARTUPINFO_PRESENT : 0);
  if (listed)
    startup.lpAttributeList = attributes;
  // The command line is passed as a writable buffer because CreateProcessW may modify it.
  const BOOL created = CreateProcessW(
      program.c_str(), line.data(), nullptr, nullptr, inherited ? TRUE : FALSE,
      flags, nullptr, nullptr, &startup.StartupInfo, &process);
  // Read before the clean-up calls below can overwrite it.
  const DWORD create_error = GetLastError();
  if (inherited)
    SetHandleInformation(inherited, HANDLE_FLAG_INHERIT, 0);
  if (listed)
    DeleteProcThreadAttributeList(attributes);
  if (!created) {
    if (error)
      *error = "cannot start " + path + ": " +
               ErrorText("CreateProcessW", create_error);
    return -1;
  }

  const int pid = static_cast<int>(process.dwProcessId);
  {
    Children& children = GetChildren();
    std::lock_guard<std::mutex> lock(children.mutex);
    if (HANDLE job = KillOnCloseJob())
      AssignProcessToJobObject(job, process.hProcess);
    // The table owns the process handle from here on, until TryReap or WaitForExit takes it out.
    children.processes[pid] = process.hProcess;
  }
  ResumeThread(process.hThread);
  CloseHandle(process.hThread);
  return pid;
}

std::optional<int> TryReap(int pid) {
  const HANDLE process = FindChild(pid);
  // A pid that is not in the table gives nullopt, just like a child that is still running.
  if (!process || WaitForSingleObject(process, 0) != WAIT_OBJECT_0)
    return std::nullopt;
  TakeChild(pid);
  const int code = ExitCodeOf(process);
  CloseHandle(process);
  return code;
}

WaitedExit WaitForExit(int pid, std::chrono::milliseconds timeout) {
  // Taking the child out first lets the wait run without the lock. Meanwhile a TryReap of the same
  // pid finds nothing, and a second WaitForExit returns -1 at once.
  const HANDLE process = TakeChild(pid);
  if (!process)
    return {};
  if (WaitForSingleObject(process, static_cast<DWORD>(timeout.count())) !=
      WAIT_OBJECT_0) {
    // Fails if it ended by itself meanwhile; its own code then stays.
    TerminateProcess(process, kKilledExitCode);
    // TerminateProcess only begins the end; the exit code is final once the handle is signalled.
    WaitForSingleObject(process, INFINITE);
  }
  const int code = ExitCodeOf(process);
  CloseHandle(process);
  return {code, static_cast<uint32_t>(code) == kKilledExitCode};
}

}  // namespace velto::os
