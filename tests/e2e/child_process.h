// A program started for a test, observed through its exit status.
#ifndef TESTS_E2E_CHILD_PROCESS_H_
#define TESTS_E2E_CHILD_PROCESS_H_

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velto::e2e {

// What a program gets besides its output files.
struct ChildProcessIo {
  // Opened for reading as standard input; empty: /dev/null.
  std::filesystem::path stdin_path;
  // Where the program starts; empty: the test's own directory.
  std::filesystem::path working_dir;
  // When >= 0, open in the program as descriptor |inherit_as|.
  int inherit_fd = -1;
  int inherit_as = 3;
};

// Runs |program| in a process group of its own, so that everything it starts
// can be ended with it. The test process becomes a child subreaper: processes
// that the program leaves behind are reparented to it and reaped here.
// Destruction kills and reaps the group, whatever state it is in.
class ChildProcess {
 public:
  // Starts |program| with |args| (argv[0] is |program|), the test's own
  // environment plus |env| (which overrides), and stdout/stderr written to
  // files in |output_dir|. Returns nullptr (and a reason in |error|) when the
  // program could not be executed.
  static std::unique_ptr<ChildProcess> Start(
      const std::filesystem::path& program,
      const std::vector<std::string>& args,
      const std::map<std::string, std::string>& env,
      const std::filesystem::path& output_dir,
      std::string* error = nullptr,
      const ChildProcessIo& io = {});

  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  pid_t pid() const { return pid_; }

  // The exit code once the program has ended (128 + signal number when a
  // signal ended it), or nullopt if it is still running after |timeout|.
  std::optional<int> Wait(std::chrono::milliseconds timeout);

  // Sends |sig| to the program itself (not its group). False once it has
  // been reaped.
  bool Signal(int sig);

  const std::filesystem::path& stdout_path() const { return stdout_path_; }
  std::string ReadStdout() const;
  std::string ReadStderr() const;

  // The program's output, for failure messages.
  std::string Describe() const;

 private:
  ChildProcess(pid_t pid,
               std::filesystem::path stdout_path,
               std::filesystem::path stderr_path);

  bool Reap(int options);
  void KillGroupAndReap();

  const pid_t pid_;
  const std::filesystem::path stdout_path_;
  const std::filesystem::path stderr_path_;
  std::optional<int> exit_code_;
};

}  // namespace velto::e2e

#endif  // TESTS_E2E_CHILD_PROCESS_H_
