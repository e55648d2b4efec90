// What another local process could reach: the channel is an unnamed socket
// that only its renderer holds, and a page's content goes nowhere but the
// event log the user asked for. (The error page's escaping is covered by
// browser_network_test.cc and simple_handler_load_test.cc.)

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/typed_host_test.h"
#include "tests/support/regex.h"

namespace velto::e2e {
namespace {

constexpr char kSecret[] = "s3cr3t-7f41c2";
constexpr unsigned long kCloseOnExec = 02000000;  // O_CLOEXEC in fdinfo

// Unix socket inodes and the names they are bound to ("" for none).
std::map<std::string, std::string> UnixSocketNames() {
  std::map<std::string, std::string> names;
  std::ifstream in("/proc/net/unix");
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string num, refs, protocol, flags, type, state, inode, path;
    fields >> num >> refs >> protocol >> flags >> type >> state >> inode;
    fields >> path;
    names[inode] = path;
  }
  return names;
}

struct OpenFile {
  int fd;
  std::string target;  // what /proc/PID/fd/FD links to
  bool close_on_exec;
};

std::vector<OpenFile> OpenFiles(pid_t pid) {
  std::vector<OpenFile> files;
  const std::string dir = "/proc/" + std::to_string(pid);
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir + "/fd", ec), end;
       !ec && it != end; it.increment(ec)) {
    OpenFile file;
    file.fd = std::stoi(it->path().filename().string());
    file.target = std::filesystem::read_symlink(it->path(), ec).string();
    std::ifstream info(dir + "/fdinfo/" + std::to_string(file.fd));
    unsigned long flags = 0;
    for (std::string key; info >> key;) {
      if (key == "flags:") {
        info >> std::oct >> flags;
        break;
      }
    }
    file.close_on_exec = (flags & kCloseOnExec) != 0;
    files.push_back(file);
  }
  return files;
}

std::string SocketInode(const std::string& target) {
  static const std::regex kSocket(R"(socket:\[(\d+)\])");
  std::smatch match;
  return std::regex_match(target, match, kSocket) ? match[1].str() : "";
}

// No descriptor of |pid| is a socket or FIFO that has a name.
void ExpectNothingNamed(pid_t pid) {
  const std::map<std::string, std::string> names = UnixSocketNames();
  for (const OpenFile& file : OpenFiles(pid)) {
    SCOPED_TRACE("pid " + std::to_string(pid) + " fd " +
                 std::to_string(file.fd) + " -> " + file.target);
    const std::string inode = SocketInode(file.target);
    if (!inode.empty()) {
      auto it = names.find(inode);
      if (it != names.end()) {
        EXPECT_EQ(it->second, "") << "a socket anyone could connect to";
      }
      continue;
    }
    struct stat info {};
    if (file.target.starts_with("/") &&
        ::stat(file.target.c_str(), &info) == 0) {
      EXPECT_FALSE(S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode));
    }
  }
}

class ChannelTest : public TypedHostTest,
                    public ::testing::WithParamInterface<BrowserProgram> {};

// Each renderer holds one socket, its channel, as descriptor 3 and
// close-on-exec; whatever else it has is close-on-exec too, so nothing
// reaches a process it might start. Nothing either side holds has a name.
TEST_P(ChannelTest, IsAnUnnamedSocketThatOnlyItsRendererHolds) {
  ChildProcess* browser =
      GetParam().is_host
          ? StartTypedHost({"--url=" + PagePath("fault_opener.html").string()})
          : Start({"--url=file://" + PagePath("fault_opener.html").string()});
  ASSERT_TRUE(browser);
  // The popup's renderer starts after the opener's has used the network
  // stack, which opens descriptors of its own.
  const Events events = WaitForEvents(
      [](const Events& events) {
        return HasRendererMessage(events, 1) && HasRendererMessage(events, 2);
      },
      browser, "calls from both browsers");
  const std::vector<pid_t> renderers = RendererPids(events);
  ASSERT_EQ(renderers.size(), 2u);

  ExpectNothingNamed(browser->pid());
  for (pid_t renderer : renderers) {
    SCOPED_TRACE("renderer " + std::to_string(renderer));
    ExpectNothingNamed(renderer);
    int sockets = 0;
    for (const OpenFile& file : OpenFiles(renderer)) {
      if (!SocketInode(file.target).empty()) {
        ++sockets;
        EXPECT_EQ(file.fd, 3);
      }
      if (file.fd > STDERR_FILENO) {
        EXPECT_TRUE(file.close_on_exec)
            << "fd " << file.fd << " -> " << file.target;
      }
    }
    EXPECT_EQ(sockets, 1);
  }
  EXPECT_EQ(CloseAndWait(browser), 0) << browser->Describe();
}

INSTANTIATE_TEST_SUITE_P(,
                         ChannelTest,
                         ::testing::Values(BrowserProgram{"VeltoHost", true},
                                           BrowserProgram{"BrowserRole",
                                                          false}),
                         [](const auto& info) { return info.param.name; });

// Paths a traced process wrote, created, renamed or bound, from strace's
// output: any open with a write flag, and every call that makes a name.
std::set<std::string> WrittenPaths(const std::filesystem::path& strace_log) {
  static const std::regex kCall(
      R"((open|openat|openat2|creat|mkdir|mkdirat|rename|renameat|renameat2|link|linkat|symlink|symlinkat|mknod|mknodat|truncate|unlink|unlinkat|bind)\((.*))");
  static const std::regex kPath(R"x("([^"]*)")x");
  std::set<std::string> paths;
  std::ifstream in(strace_log);
  for (std::string line; std::getline(in, line);) {
    std::smatch call;
    if (!std::regex_search(line, call, kCall) ||
        line.find("= -1 ") != std::string::npos)
      continue;
    const std::string name = call[1];
    const bool opens = name.starts_with("open") || name == "creat";
    if (opens && line.find("O_WRONLY") == std::string::npos &&
        line.find("O_RDWR") == std::string::npos &&
        line.find("O_CREAT") == std::string::npos && name != "creat")
      continue;
    const std::string rest = call[2];
    std::smatch path;
    if (std::regex_search(rest, path, kPath))
      paths.insert(path[1]);
    else
      paths.insert(name + " without a path: " + line);
  }
  return paths;
}

std::filesystem::path StracePath() {
  for (const char* path : {"/usr/bin/strace", "/bin/strace"}) {
    if (::access(path, X_OK) == 0)
      return path;
  }
  return {};
}

// ThreadSanitizer's runtime keeps scratch files of its own in TMPDIR; they
// are the test build's, not the product's.
bool IsSanitizerScratch(const std::filesystem::path& path) {
  return path.filename().string().starts_with("tsan.");
}

bool IsEmptyDir(const std::filesystem::path& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (!IsSanitizerScratch(entry.path()))
      return false;
  }
  return true;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class PageContentTest : public RendererTest,
                        public ::testing::WithParamInterface<bool> {};

// The browser role on a page that sends a secret through every channel it
// has (a call, the console, the title, a dialog), run in empty
// directories: with no event log nothing at all is written and nothing is
// printed; with one, the log is the only file written.
TEST_P(PageContentTest, GoesNowhereButTheEventLogAskedFor) {
  const bool traced = GetParam();
  const std::filesystem::path root = temp_dir() / "content";
  for (const char* dir : {"cwd", "home", "tmp", "log"})
    std::filesystem::create_directories(root / dir);
  const std::filesystem::path log = root / "log" / "events.jsonl";
  std::map<std::string, std::string> env = {
      {"VELTO_TRACE", traced ? log.string() : ""},
      {"HOME", (root / "home").string()},
      {"TMPDIR", (root / "tmp").string()},
      {"XDG_CACHE_HOME", (root / "home").string()},
      {"XDG_CONFIG_HOME", (root / "home").string()},
  };
  const std::filesystem::path strace = StracePath();
  ASSERT_FALSE(strace.empty())
      << "no strace to see what the browser writes: scripts/install-deps.sh "
         "installs it";
  // The leak checker stops the world with ptrace, which strace holds.
  const char* asan = std::getenv("ASAN_OPTIONS");
  env["ASAN_OPTIONS"] =
      std::string(asan ? asan : "") + (asan ? ":" : "") + "detect_leaks=0";
  const std::vector<std::string> browser_args = {
      "--url=file://" + PagePath("security_secret.html").string()};
  const std::filesystem::path strace_log = root / "strace.txt";
  std::vector<std::string> args = {
      "-f",
      "-qq",
      "-o",
      strace_log.string(),
      "-e",
      "trace=open,openat,openat2,creat,mkdir,mkdirat,rename,renameat,"
      "renameat2,link,linkat,symlink,symlinkat,mknod,mknodat,truncate,"
      "unlink,unlinkat,bind",
      RendererPath().string()};
  args.insert(args.end(), browser_args.begin(), browser_args.end());
  ChildProcessIo io;
  io.working_dir = root / "cwd";
  // Not Start(): that would turn the event log on.
  std::string error;
  std::unique_ptr<ChildProcess> browser =
      ChildProcess::Start(strace, args, env, temp_dir(), &error, io);
  ASSERT_TRUE(browser) << error;
  ASSERT_EQ(browser->Wait(kTimeout), 0) << browser->Describe();

  EXPECT_EQ(browser->ReadStdout(), "");
  EXPECT_EQ(browser->ReadStderr(), "");
  for (const char* dir : {"cwd", "home", "tmp"})
    EXPECT_TRUE(IsEmptyDir(root / dir)) << dir;
  if (traced) {
    EXPECT_NE(ReadFile(log).find(kSecret), std::string::npos)
        << "the page did not run";
    // The harness reads only its own log: this one is the test's.
    EXPECT_TRUE(AbnormalRendererEnds(TraceFile(log).Read()).empty())
        << ReadFile(log);
  } else {
    EXPECT_TRUE(IsEmptyDir(root / "log"));
  }
  // strace saw the browser at work: it opened the page.
  EXPECT_NE(
      ReadFile(strace_log).find(PagePath("security_secret.html").string()),
      std::string::npos);
  std::set<std::string> written = WrittenPaths(strace_log);
  written.erase("/dev/null");
  std::erase_if(written, [](const std::string& path) {
    return IsSanitizerScratch(path);
  });
  EXPECT_EQ(written, traced ? std::set<std::string>{log.string()}
                            : std::set<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(,
                         PageContentTest,
                         ::testing::Bool(),
                         [](const auto& info) {
                           return info.param ? "WithEventLog"
                                             : "WithoutEventLog";
                         });

}  // namespace
}  // namespace velto::e2e
