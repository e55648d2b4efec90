/*
 * Runs a small Python HTTPS server as a separate process and talks to it through files in a folder
 * both sides see. The constructor makes the folder, writes the script, starts a shell that creates
 * the certificate and then becomes the server, and polls for the file that holds the port.
 * Requests are read back from a log the script appends to. The destructor drops a stop file and
 * waits for the folder to vanish, which is the script's last act. If any step of the start fails,
 * the port stays 0.
 */
#include "tests/windows/tls_server_process.h"

#include <windows.h>

#include <fstream>
#include <sstream>

namespace velto::test {
namespace {

// Bounds on waits that end as soon as the server is up, or gone.
constexpr ULONGLONG kStartLimitMs = 30000;

// Polls for a "stop" file so that it ends with the test, and by itself
// after a minute in any case; takes its folder with it.
constexpr char kServerScript[] = R"py(
import os, shutil, socket, ssl, sys, time
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain("cert.pem", "key.pem")
listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen(8)
listener.settimeout(0.1)
with open("port.tmp", "w") as out:
    out.write(str(listener.getsockname()[1]))
os.rename("port.tmp", "port")
started = time.monotonic()
while not os.path.exists("stop") and time.monotonic() - started < 60:
    try:
        plain, _ = listener.accept()
    except socket.timeout:
        continue
    plain.settimeout(10)
    try:
        tls = context.wrap_socket(plain, server_side=True)
    except (ssl.SSLError, OSError):
        plain.close()
        continue
    try:
        data = b""
        while b"\r\n\r\n" not in data:
            chunk = tls.recv(4096)
            if not chunk:
                break
            data += chunk
        if b"\r\n\r\n" in data:
            with open("requests", "ab") as log:
                log.write(data.split(b"\r\n")[0] + b"\n")
            tls.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"
                        b"Content-Length: 6\r\nConnection: close\r\n\r\n"
                        b"secure")
    except (ssl.SSLError, OSError):
        pass
    finally:
        tls.close()
shutil.rmtree(os.getcwd(), ignore_errors=True)
)py";

// Widens byte by byte, which is right for ASCII only.
std::wstring Wide(const std::string& ascii) {
  return std::wstring(ascii.begin(), ascii.end());
}

bool WriteFile(const std::wstring& path, const std::string& data) {
  std::ofstream out(path.c_str(), std::ios::binary);
  out << data;
  return static_cast<bool>(out);
}

// A file that does not exist reads as an empty string; the wait for the port and requests() both
// rely on that.
std::string ReadFile(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  std::ostringstream data;
  data << in.rdbuf();
  return data.str();
}

}  // namespace

// Each early return leaves port_ at 0, which is what ok() reports.
TlsServerProcess::TlsServerProcess() {
  // Wine's process ids repeat from run to run, so a name may be taken.
  for (int attempt = 0; attempt < 100 && directory_.empty(); ++attempt) {
    const std::string name =
        "/tmp/velto-wine-tls-" + std::to_string(GetCurrentProcessId()) + "-" +
        std::to_string(GetTickCount64()) + "-" + std::to_string(attempt);
    // One folder under two names: /tmp/x for the shell, Z:\tmp\x for the Windows calls.
    std::wstring directory = L"Z:" + Wide(name);
    for (wchar_t& c : directory) {
      if (c == L'/')
        c = L'\\';
    }
    if (CreateDirectoryW(directory.c_str(), nullptr)) {
      unix_directory_ = name;
      directory_ = directory;
    }
  }
  if (directory_.empty() ||
      !WriteFile(directory_ + L"\\server.py", kServerScript)) {
    return;
  }
  // The cd comes first because the script opens its certificate, key, port and log by relative
  // names. The && chain starts Python only if openssl succeeded, and exec puts the server in the
  // shell's place.
  std::wstring command =
      L"Z:\\bin\\sh -c \"cd " + Wide(unix_directory_) +
      L" && openssl req -x509 -newkey ec -pkeyopt "
      L"ec_paramgen_curve:prime256v1 -nodes -keyout key.pem -out cert.pem "
      L"-days 2 -subj /CN=localhost -addext subjectAltName=DNS:localhost "
      L">/dev/null 2>&1 && exec python3 server.py >/dev/null 2>&1\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
  // constant.
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0,
                      nullptr, nullptr, &startup, &process)) {
    return;
  }
  // Closing the handles does not end the process; from here on it is steered by files alone.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // Written whole, then renamed: a port read is never half a number.
  const ULONGLONG deadline = GetTickCount64() + kStartLimitMs;
  while (GetTickCount64() < deadline) {
    // Empty until the script has renamed its file into place, which happens after it listens, so a
    // port found here already accepts connections.
    const std::string port = ReadFile(directory_ + L"\\port");
    if (!port.empty()) {
      port_ = std::stoi(port);
      return;
    }
    Sleep(10);
  }
}

// The stop file is empty since the script looks only at whether it exists. It looks between
// connections, and an accept gives up after 0.1 seconds, so an idle server ends soon.
TlsServerProcess::~TlsServerProcess() {
  if (directory_.empty())
    return;
  // The server removes its folder as it ends; without one it never began.
  if (!WriteFile(directory_ + L"\\stop", "") || !port_) {
    RemoveDirectoryW(directory_.c_str());
    return;
  }
  const ULONGLONG deadline = GetTickCount64() + kStartLimitMs;
  // The attributes become unreadable once the folder is gone; the deadline keeps a stuck server
  // from hanging the test.
  while (GetFileAttributesW(directory_.c_str()) != INVALID_FILE_ATTRIBUTES &&
         GetTickCount64() < deadline) {
    Sleep(10);
  }
}

// Uses the name the certificate was issued for, not the address the server listens on.
std::string TlsServerProcess::Url(const std::string& path) const {
  return "https://localhost:" + std::to_string(port_) + path;
}

// The script logs a request line before it sends the answer, so a client that has its response
// finds its request here. Empty when nothing was answered.
std::vector<std::string> TlsServerProcess::requests() const {
  std::vector<std::string> lines;
  std::istringstream log(ReadFile(directory_ + L"\\requests"));
  for (std::string line; std::getline(log, line);)
    lines.push_back(line);
  return lines;
}

}  // namespace velto::test
