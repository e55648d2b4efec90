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
#include <string_view>
#include <vector>

namespace velto::e2e {

// What a program gets besides its output files.
struct ChildProcessIo {
  // Opened for reading as standard input; empty: /dev/null.
  std::filesystem::path stdin_path;
  // Standard input is a pipe that WriteStdin() writes to (|stdin_path| is
  // then unused).
  bool stdin_pipe = false;
  // Standard output is a pipe that ReadStdoutLine() reads, instead of a
  // file, as a program driving this one would read it.
  bool stdout_pipe = false;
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
  const std::filesystem::path& stderr_path() const { return stderr_path_; }
  // With a stdout pipe: everything read from it so far, after reading what
  // it holds now.
  std::string ReadStdout() const;
  std::string ReadStderr() const;

  // With a stdin pipe: writes |text| whole; false once the program's end is
  // closed.
  bool WriteStdin(std::string_view text);
  // The program reads the end of its input.
  void CloseStdin();
  // With a stdout pipe: the next line, without its newline, waiting up to
  // |timeout| for it; nullopt at the end of the output or after |timeout|.
  std::optional<std::string> ReadStdoutLine(std::chrono::milliseconds timeout);

  // The program's output, for failure messages.
  std::string Describe() const;

 private:
  ChildProcess(pid_t pid,
               std::filesystem::path stdout_path,
               std::filesystem::path stderr_path,
               int stdin_fd,
               int stdout_fd);

  bool Reap(int options);
  void KillGroupAndReap();
  // Appends what the stdout pipe holds to |stdout_text_|, waiting up to
  // |timeout_ms| for the first of it; false at its end or on timeout.
  bool ReadStdoutPipe(int timeout_ms) const;

  const pid_t pid_;
  const std::filesystem::path stdout_path_;
  const std::filesystem::path stderr_path_;
  std::optional<int> exit_code_;
  const bool stdout_piped_;
  int stdin_fd_ = -1;
  // Reading it is no change to the program, so const readers may.
  mutable int stdout_fd_ = -1;
  mutable std::string stdout_text_;
  // Where ReadStdoutLine() goes on from in |stdout_text_|.
  size_t next_line_ = 0;
};

}  // namespace velto::e2e

#endif  // TESTS_E2E_CHILD_PROCESS_H_
