// A pseudo-terminal for programs that take typed input, such as velto-host's
// commands: the test types a line once the event log shows it is time to.
#ifndef TESTS_E2E_PSEUDO_TERMINAL_H_
#define TESTS_E2E_PSEUDO_TERMINAL_H_

#include <filesystem>
#include <string_view>

namespace velto::e2e {

class PseudoTerminal {
 public:
  // Opens the pair without echo; valid() is false if that failed.
  PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;
  ~PseudoTerminal();

  bool valid() const { return master_ >= 0; }
  // What the program opens as its standard input.
  const std::filesystem::path& slave_path() const { return slave_path_; }

  // Types |line| and a newline; false if it could not be written.
  bool Type(std::string_view line);
  // Hangs up: the program reads the end of its input.
  void HangUp();

 private:
  int master_ = -1;
  std::filesystem::path slave_path_;
};

}  // namespace velto::e2e

#endif  // TESTS_E2E_PSEUDO_TERMINAL_H_
