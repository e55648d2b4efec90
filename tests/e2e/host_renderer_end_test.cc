// velto-host's word on a renderer that did not end by its own exit with 0,
// and the status of such a run: a renderer's own fault (a crash, an exit
// with another code) makes it 4 unless bad input (2) or --timeout (3) came
// first; a kill, from outside or the platform's, is said and changes
// nothing (fault_kill_test, hung_page_test, fault_ipc_test and
// HostTimeoutTest show those). The harness then checks every test's log
// and its programs' standard error (renderer_ends.h), tested here too.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/renderer_ends.h"
#include "tests/e2e/typed_host_test.h"

namespace velto::e2e {
namespace {

// ThreadSanitizer's exit code in the tsan preset.
constexpr int kSanitizerExitCode = 66;
constexpr int kExitBadInput = 2;
constexpr int kExitTimedOut = 3;
constexpr int kExitRendererFailed = 4;

class HostRendererEndTest : public TypedHostTest {
 protected:
  // velto-host on a fake renderer that sends one call and exits with
  // kSanitizerExitCode.
  ChildProcess* StartWithFailingRenderer(std::vector<std::string> args) {
    args.push_back("--url=" + PagePath("host_idle.html").string());
    args.push_back("--renderer=" + FakeRendererPath().string());
    return StartTypedHost(
        args, FakeRendererEnv("exit:" + std::to_string(kSanitizerExitCode)));
  }

  static std::string ExitedLine(const Events& events) {
    return RendererLinePrefix(RendererPids(events).at(0)) +
           "exited with code " + std::to_string(kSanitizerExitCode) + "\n";
  }
};

TEST_F(HostRendererEndTest, AnExitWithAnotherCodeEndsTheRunWithFour) {
  ExpectRendererEnds(RendererEnd::kExitCode);
  ChildProcess* host = StartWithFailingRenderer({RunTimeoutSwitch()});
  ASSERT_TRUE(host);
  WaitForEvent("process.exit", host);
  Type(Command("close"));
  const HostRun run = Finish(host);
  EXPECT_EQ(run.exit_code, kExitRendererFailed) << run.description;
  EXPECT_EQ(run.stderr_text, ExitedLine(run.events));
  EXPECT_EQ(run.calls, (std::vector<Call>{{"getToken", "fake:before"}}));
}

TEST_F(HostRendererEndTest, TimeoutKeepsItsStatus) {
  ExpectRendererEnds(RendererEnd::kExitCode);
  ChildProcess* host = StartWithFailingRenderer({"--timeout=1"});
  ASSERT_TRUE(host);
  const HostRun run = Finish(host);
  EXPECT_EQ(run.exit_code, kExitTimedOut) << run.description;
  EXPECT_EQ(run.stderr_text,
            ExitedLine(run.events) + "velto-host: timed out after 1 s\n");
}

TEST_F(HostRendererEndTest, BadInputKeepsItsStatus) {
  ExpectRendererEnds(RendererEnd::kCrashed);
  ChildProcess* host = StartTypedHost({"--url=chrome://crash"});
  ASSERT_TRUE(host);
  WaitForEvent("renderer.terminated", host);
  Type(Command("jump"));
  const HostRun run = Finish(host);
  EXPECT_EQ(run.exit_code, kExitBadInput) << run.description;
  EXPECT_EQ(run.stderr_text,
            RendererLinePrefix(RendererPids(run.events).at(0)) +
                "crashed: signal 11 (SIGSEGV)\n"
                "velto-host: stdin line 1: unknown command \"jump\"\n");
}

// The harness's own reading of a log: each renderer's last word, whoever
// started it.
TEST(RendererEndsTest, ReadsEachRendererEndFromTheLog) {
  auto start = [](int browser_process, int child) {
    return nlohmann::json{{"event", "process.start"},
                          {"type", "renderer"},
                          {"pid", browser_process},
                          {"child", child}};
  };
  auto exit = [](int browser_process, int child, const char* status,
                 const char* platform_kill = nullptr) {
    nlohmann::json event = {{"event", "process.exit"},
                            {"type", "renderer"},
                            {"pid", browser_process},
                            {"child", child},
                            {"status", status}};
    if (platform_kill)
      event["platform_kill"] = platform_kill;
    return event;
  };
  const Events events = {
      start(1, 10),
      exit(1, 10, "normal"),
      start(1, 11),
      exit(1, 11, "crashed"),
      start(1, 12),
      exit(1, 12, "abnormal"),
      start(1, 13),
      exit(1, 13, "killed"),
      start(1, 14),
      exit(1, 14, "killed", "unload timeout"),
      start(1, 15),
      exit(1, 15, "killed", "protocol error"),
      start(1, 16),
      exit(1, 16, "killed", "exit timeout"),
      // Its end was recorded by another browser process: not its own.
      start(1, 17),
      exit(2, 17, "normal"),
      start(1, 18),
  };
  std::vector<std::pair<int, RendererEnd>> found;
  for (const AbnormalEnd& end : AbnormalRendererEnds(events))
    found.emplace_back(end.pid, end.end);
  EXPECT_EQ(found, (std::vector<std::pair<int, RendererEnd>>{
                       {11, RendererEnd::kCrashed},
                       {12, RendererEnd::kExitCode},
                       {13, RendererEnd::kKilled},
                       {14, RendererEnd::kUnloadTimeout},
                       {15, RendererEnd::kProtocolError},
                       {16, RendererEnd::kExitTimeout},
                       {17, RendererEnd::kUnrecorded},
                       {18, RendererEnd::kUnrecorded},
                   }));
}

TEST(RendererEndsTest, FindsEachSanitizersReport) {
  struct Case {
    const char* text;
    const char* report;  // null: none
  } cases[] = {
      {"==42==ERROR: AddressSanitizer: heap-use-after-free on address 0x1\n"
       "READ of size 8",
       "==42==ERROR: AddressSanitizer: heap-use-after-free on address 0x1"},
      // The report's first line, not its summary's.
      {"\n==42==ERROR: LeakSanitizer: detected memory leaks\n\n"
       "SUMMARY: AddressSanitizer: 16 byte(s) leaked in 1 allocation(s).\n",
       "==42==ERROR: LeakSanitizer: detected memory leaks"},
      {"velto-host: timed out after 1 s\n"
       "WARNING: ThreadSanitizer: data race (pid=42)\n",
       "WARNING: ThreadSanitizer: data race (pid=42)"},
      {"a.cc:3:7: runtime error: signed integer overflow",
       "a.cc:3:7: runtime error: signed integer overflow"},
      {"velto-host: renderer 42 crashed: signal 11 (SIGSEGV)\n", nullptr},
      // What a page writes to its console is the page's.
      {"velto-host: console error http://x.test/:3: runtime error: "
       "AddressSanitizer\n",
       nullptr},
      {"velto-host: console info http://x.test/:3: a\n"
       "==42==ERROR: AddressSanitizer: SEGV on unknown address\n",
       "==42==ERROR: AddressSanitizer: SEGV on unknown address"},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FindSanitizerReport(c.text),
              c.report ? std::optional<std::string>(c.report) : std::nullopt);
  }
}

}  // namespace
}  // namespace velto::e2e
