// The ipc.error line a malformed frame leaves in the event log; Linux only,
// as it runs this binary again.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/common/ipc_channel.h"
#include "platform/common/trace_log.h"
#include "tests/unit/ipc_channel_fixture.h"

extern char** environ;

namespace velto::ipc {
namespace {

void WriteRaw(int fd, const std::string& bytes) {
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()),
            static_cast<ssize_t>(bytes.size()));
}

// The trace file is opened once per process, so the trace line is checked in
// a child run of this binary with VELTO_TRACE set from the start.
TEST(IpcChannelTraceChild, MalformedFrameTraces) {
  if (!std::getenv("VELTO_TEST_IPC_CHILD"))
    GTEST_SKIP() << "child only";
  ASSERT_TRUE(TraceEnabled());
  Pair p;
  Channel receiver(p.b, "renderer 7");
  Sink sink;
  receiver.Start(sink.OnMessage(), sink.OnClosed());
  Message m;
  m.args = {true};
  std::string frame = EncodeFrame(m);
  frame.back() = 2;  // a bool byte of 2
  WriteRaw(p.a, frame);
  ASSERT_TRUE(sink.WaitClosed());
  ::close(p.a);
}

TEST(IpcChannelTest, MalformedFrameWritesTraceLine) {
  char path[] = "/tmp/velto_ipc_trace_XXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  ::close(fd);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "VELTO_TRACE=", 12) != 0)
      env.emplace_back(*e);
  }
  env.push_back(std::string("VELTO_TRACE=") + path);
  env.push_back("VELTO_TEST_IPC_CHILD=1");
  std::vector<char*> envp;
  envp.reserve(env.size() + 1);
  for (auto& e : env)
    envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string exe = "/proc/self/exe";
  std::string filter = "--gtest_filter=IpcChannelTraceChild.*";
  char* argv[] = {exe.data(), filter.data(), nullptr};
  pid_t pid;
  ASSERT_EQ(
      ::posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, envp.data()), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream in(path);
  std::string line;
  int found = 0;
  while (std::getline(in, line)) {
    auto j = nlohmann::json::parse(line);
    if (j.value("event", "") != "ipc.error")
      continue;
    ++found;
    EXPECT_EQ(j["peer"], "renderer 7");
    EXPECT_EQ(j["error"], "bool byte 2 at argument 0 is neither 0 nor 1");
    EXPECT_EQ(j["pid"], pid);
  }
  EXPECT_EQ(found, 1);
  ::unlink(path);
}

}  // namespace
}  // namespace velto::ipc
