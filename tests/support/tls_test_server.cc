/*
 * Makes a key and certificate in a temporary directory, then runs a Python script that serves them
 * and reports back through a pipe. The constructor blocks until the script's first line names the
 * port; when a step fails it returns early with port_ still 0, and the destructor clears up
 * whatever had been made. Later lines carry request heads, which requests() gathers without
 * blocking. Its buffers have no lock, so calls to requests() must not overlap.
 */
#include "tests/support/tls_test_server.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>

extern char** environ;

namespace velto::test {
namespace {

// Serves one connection at a time, and a failed handshake drops that client without ending the
// loop. The head is printed before the answer is sent, so its line is already in the pipe when the
// client has the response. Hex keeps the line breaks inside a head from splitting that line.
constexpr char kServerScript[] = R"py(
import socket, ssl, sys
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(sys.argv[1], sys.argv[2])
listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen(8)
print("PORT", listener.getsockname()[1], flush=True)
while True:
    plain, _ = listener.accept()
    try:
        tls = context.wrap_socket(plain, server_side=True)
    except (ssl.SSLError, OSError):
        plain.close()
        continue
    try:
        tls.settimeout(10)
        data = b""
        while b"\r\n\r\n" not in data:
            chunk = tls.recv(4096)
            if not chunk:
                break
            data += chunk
        if b"\r\n\r\n" in data:
            print("REQUEST", data.split(b"\r\n\r\n")[0].hex(), flush=True)
            tls.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"
                        b"Content-Length: 6\r\nConnection: close\r\n\r\n"
                        b"secure")
    except (ssl.SSLError, OSError):
        pass
    finally:
        tls.close()
)py";

// Runs |argv| without a shell, output to |out_fd| (or /dev/null), and
// returns its pid.
pid_t Spawn(const std::vector<std::string>& argv, int out_fd) {
  std::vector<char*> args;
  // Holds pointers into |argv|, which outlives the call, and the closing null that the spawn call
  // requires.
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) {
    args.push_back(const_cast<char*>(arg.c_str()));
  }
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (out_fd >= 0) {
    // The duplicate on descriptor 1 does not inherit close-on-exec, so the child keeps its output
    // while the original pipe end closes at exec.
    posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) !=
      0) {
    pid = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

bool RunToSuccess(const std::vector<std::string>& argv) {
  const pid_t pid = Spawn(argv, -1);
  int status = 0;
  // The pid is tested first because waitpid(-1) would wait for any child. A program ended by a
  // signal counts as a failure.
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

std::string FromHex(const std::string& hex) {
  std::string bytes;
  // Two digits make one byte: "474554" becomes "GET". A single digit left at the end is ignored.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return bytes;
}

}  // namespace

TlsTestServer::TlsTestServer() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "velto_tls_XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    return;
  }
  directory_ = pattern;
  const std::string key = directory_ + "/key.pem";
  const std::string cert = directory_ + "/cert.pem";
  if (!RunToSuccess({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                     "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key,
                     "-out", cert, "-days", "2", "-subj", "/CN=localhost",
                     "-addext", "subjectAltName=DNS:localhost"})) {
    return;
  }
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) {
    return;
  }
  pid_ = Spawn({"python3", "-c", kServerScript, cert, key}, out[1]);
  // While this process held the write end, the read below would never see the end of the pipe if
  // the script died before printing.
  close(out[1]);
  output_fd_ = out[0];
  if (pid_ <= 0) {
    return;
  }
  // The first line names the port.
  std::string line;
  char c;
  // Read byte by byte so that nothing after the first line is taken from the pipe. If the script
  // exits early, the loop ends with whatever came.
  while (read(output_fd_, &c, 1) == 1 && c != '\n') {
    line += c;
  }
  // "PORT 4711" gives 4711, the number starting after five characters; any other line leaves port_
  // at 0.
  if (line.rfind("PORT ", 0) == 0) {
    port_ = std::atoi(line.c_str() + 5);
  }
  // Switched only now: the read above had to block, while requests() must return once the pipe is
  // empty.
  fcntl(output_fd_, F_SETFL, fcntl(output_fd_, F_GETFL) | O_NONBLOCK);
}

TlsTestServer::~TlsTestServer() {
  if (pid_ > 0) {
    // The script loops forever, so it has to be killed; waitpid then reaps it so that no zombie
    // stays behind.
    kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (output_fd_ >= 0) {
    close(output_fd_);
  }
  if (!directory_.empty()) {
    // With an error code remove_all reports a failure there instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
}

std::string TlsTestServer::Url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> TlsTestServer::requests() {
  char buffer[4096];
  ssize_t n;
  // Drains the pipe until it is empty or the script has closed its end.
  while (output_fd_ >= 0 &&
         (n = read(output_fd_, buffer, sizeof(buffer))) > 0) {
    pending_.append(buffer, static_cast<size_t>(n));
  }
  size_t end;
  // Only whole lines are taken; a line cut off by the read stays in pending_ for the next call.
  // The decoded heads add up in requests_, so each call returns the full list.
  while ((end = pending_.find('\n')) != std::string::npos) {
    const std::string line = pending_.substr(0, end);
    pending_.erase(0, end + 1);
    if (line.rfind("REQUEST ", 0) == 0) {
      requests_.push_back(FromHex(line.substr(8)));
    }
  }
  return requests_;
}

}  // namespace velto::test
