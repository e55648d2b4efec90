/*
 * Holds the master side of a terminal pair: what a test writes there, the program under test reads
 * from the slave path. The constructor sets master_ last, after every step has succeeded, so a
 * failed setup leaves it at -1. Type() then returns false and HangUp() does nothing.
 */
#include "tests/e2e/pseudo_terminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace velto::e2e {

PseudoTerminal::PseudoTerminal() {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0)
    return;
  const char* name = ::ptsname(master);
  if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || !name) {
    ::close(master);
    return;
  }
  slave_path_ = name;
  // Without echo nothing comes back to the master, so nothing needs reading
  // there; lines still arrive whole.
  const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios mode{};
  if (slave < 0 || ::tcgetattr(slave, &mode) != 0) {
    if (slave >= 0)
      ::close(slave);
    ::close(master);
    return;
  }
  mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
  const bool set = ::tcsetattr(slave, TCSANOW, &mode) == 0;
  ::close(slave);
  if (!set) {
    ::close(master);
    return;
  }
  master_ = master;
}

PseudoTerminal::~PseudoTerminal() {
  HangUp();
}

bool PseudoTerminal::Type(std::string_view line) {
  if (master_ < 0)
    return false;
  std::string text(line);
  text.push_back('\n');
  size_t done = 0;
  // write() may take only part of the text; the next round continues at |done|.
  while (done < text.size()) {
    const ssize_t n = ::write(master_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

void PseudoTerminal::HangUp() {
  if (master_ >= 0)
    ::close(master_);
  // Keeps the destructor from closing the same number again, which might belong to another file by
  // then.
  master_ = -1;
}

}  // namespace velto::e2e
